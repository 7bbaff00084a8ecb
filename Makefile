# Corvo: `make run` installs what is missing, builds a release and starts the IDE;
# `make test` installs the test tools too, builds everything and runs every test through CTest.
BUILD_RUN  ?= build/release
BUILD_TEST ?= build/test
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: run test build deps deps-test bench screenshot clean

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

deps:
	@tools/install-deps.sh run

deps-test:
	@tools/install-deps.sh test
	@tools/install-servers.sh $(BUILD_TEST)/servers

$(BUILD_RUN)/build.ninja:
	cmake -S . -B $(BUILD_RUN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DCORVO_TESTS=OFF

$(BUILD_TEST)/build.ninja:
	cmake -S . -B $(BUILD_TEST) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVO_SERVERS_DIR=$(abspath $(BUILD_TEST))/servers

clean:
	rm -rf build
