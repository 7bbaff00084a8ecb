# Corvo: `make run` installs what is missing, builds a release and starts the IDE;
# `make test` installs the test tools too, builds everything and runs every test through CTest.
BUILD_RUN  ?= build/release
BUILD_TEST ?= build/test
BUILD_SAN  ?= build/sanitize
BUILD_TSAN ?= build/tsan
BUILD_FUZZ ?= build/libfuzzer
FUZZ_SECONDS ?= 60
# The tests that open real OpenGL windows: Mesa's software driver leaks inside itself and is unloaded
# (dlclose) before the leak check, so LeakSanitizer cannot name the library to suppress; these run
# under AddressSanitizer and UndefinedBehaviorSanitizer without the leak check.
GL_WINDOW_TESTS ?= ^(Host|HostTyping|HostWindow)\.
# The suites that start threads of their own (connections, watchers, processes, the log, the save
# and settings workers), run again under ThreadSanitizer.
TSAN_TESTS ?= test_util test_platform test_text test_lsp
TSAN_FILTER ?= ^(Log|Process|Watch|ShellOpen|Conn|Client|Framing)\.|^Differential\..*Thread|^InstanceChannel\.(OnePrimary|Busy)
# Left out there: two tests count the process's threads (ThreadSanitizer adds one of its own), and one
# orders its steps through the kernel (a file write seen by inotify), which it does not model.
TSAN_EXCLUDE ?= ^Watch\.(StoppingReleasesTheKernelWatchThreadAndDescriptors|StopAllEndsEveryWatchAndLeavesHandlesInert|CallbackMayStopItsOwnWatch)$$
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja
# ccache, where installed (make test installs it), for the test, sanitizer and fuzz builds. Paths are
# taken relative to the checkout, so a fresh clone elsewhere reuses what an earlier one compiled.
LAUNCHER   := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_MAXSIZE ?= 20G

.PHONY: run test build deps deps-test deps-fuzz bench sanitize fuzz screenshot clean

run: deps $(BUILD_RUN)/build.ninja
	cmake --build $(BUILD_RUN) --target corvo -j $(JOBS)
	./$(BUILD_RUN)/corvo $(ARGS)

build: deps $(BUILD_RUN)/build.ninja
	cmake --build $(BUILD_RUN) --target corvo -j $(JOBS)

test: deps-test $(BUILD_TEST)/build.ninja
	cmake --build $(BUILD_TEST) -j $(JOBS)
	cd $(BUILD_TEST) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: deps-test $(BUILD_RUN)/build.ninja
	cmake --build $(BUILD_RUN) --target benches -j $(JOBS)
	@echo "benchmarks are in $(BUILD_RUN)/bench; see bench/README.md"

# The test programs (no benchmarks) under AddressSanitizer + UndefinedBehaviorSanitizer, then the
# threaded suites under ThreadSanitizer; each in a build folder of its own.
sanitize: deps-test $(BUILD_SAN)/build.ninja $(BUILD_TSAN)/build.ninja
	cmake --build $(BUILD_SAN) -j $(JOBS)
	cd $(BUILD_SAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0 \
	  LSAN_OPTIONS=suppressions=$(abspath tools/sanitize/lsan.supp):print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900 -E '$(GL_WINDOW_TESTS)'
	cd $(BUILD_SAN) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900 -R '$(GL_WINDOW_TESTS)'
	cmake --build $(BUILD_TSAN) --target $(TSAN_TESTS) -j $(JOBS)
	cd $(BUILD_TSAN) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900 -R '$(TSAN_FILTER)' -E '$(TSAN_EXCLUDE)'

# Every fuzz target for FUZZ_SECONDS on its corpus (clang and libFuzzer; see fuzz/README.md).
fuzz: deps-fuzz $(BUILD_FUZZ)/build.ninja
	cmake --build $(BUILD_FUZZ) --target fuzz_targets -j $(JOBS)
	fuzz/run.sh $(BUILD_FUZZ)/fuzz $(FUZZ_SECONDS)

deps:
	@tools/install-deps.sh run

deps-fuzz:
	@tools/install-deps.sh fuzz

deps-test:
	@tools/install-deps.sh test
	@tools/install-servers.sh $(BUILD_TEST)/servers

$(BUILD_RUN)/build.ninja:
	cmake -S . -B $(BUILD_RUN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DCORVO_TESTS=OFF

$(BUILD_TEST)/build.ninja:
	cmake -S . -B $(BUILD_TEST) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVO_SERVERS_DIR=$(abspath $(BUILD_TEST))/servers \
	  $(LAUNCHER)

# -O1 with line tables only: stack traces keep file and line, and the build takes far less time.
SAN_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCORVO_BENCH=OFF -DCORVO_SERVERS_DIR=$(abspath $(BUILD_TEST))/servers

$(BUILD_SAN)/build.ninja:
	cmake -S . -B $(BUILD_SAN) $(CMAKE_GEN) $(SAN_FLAGS) -DCORVO_SANITIZE=address,undefined $(LAUNCHER)

$(BUILD_TSAN)/build.ninja:
	cmake -S . -B $(BUILD_TSAN) $(CMAKE_GEN) $(SAN_FLAGS) -DCORVO_SANITIZE=thread $(LAUNCHER)

$(BUILD_FUZZ)/build.ninja:
	cmake -S . -B $(BUILD_FUZZ) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVO_FUZZ=ON -DCORVO_TESTS=OFF \
	  -DCORVO_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $(LAUNCHER)

clean:
	rm -rf build
