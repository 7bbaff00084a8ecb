// The real program as a user starts it: with no usable display it says so on standard error and exits
// with a failure status instead of running with no window; under X the window's title (with its
// em dash and modified dot) reaches the window manager's properties whatever the user's locale.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "i18n/catalog.h"
#include "platform/process.h"
#include "support/spine_env.h"
#include "ui/support/host_display.h"

namespace {

using namespace std::chrono_literals;
using spine_test::ScopedEnv;
using spine_test::TempDir;
using spine_test::writeAll;

const std::string kProgram = CORVO_BINARY_DIR "/corvo";

// A private configuration with the interface language set, so the expected texts are known.
void writeSettings(const TempDir& cfg, const std::string& lang) {
  std::filesystem::create_directories(cfg.str("corvo"));
  writeAll(cfg.str("corvo/settings.json"), R"({"language":")" + lang + R"("})");
}

std::string run(const std::vector<std::string>& argv) {
  platform::ProcessOptions po;
  po.argv = argv;
  po.in = platform::Stdio::Null;
  po.env = {"LC_ALL=C.UTF-8"};
  auto r = platform::runCapture(po, 20s);
  if (!r) return "";
  return r->out;
}

TEST(Program, NoDisplayEndsWithAnErrorOnStandardError) {
  for (const char* lang : {"en", "zh-CN"}) {
    TempDir cfg, runtime;
    writeSettings(cfg, lang);
    // Nothing to connect to: an X display number nobody serves, no Wayland socket anywhere.
    ScopedEnv display("DISPLAY", ":987"), wayland("WAYLAND_DISPLAY", nullptr),
        xdgRuntime("XDG_RUNTIME_DIR", runtime.str().c_str()), driver("SDL_VIDEODRIVER", nullptr);
    platform::ProcessOptions po;
    po.argv = {kProgram};
    po.in = platform::Stdio::Null;
    po.env = {"XDG_CONFIG_HOME=" + cfg.str(), "XDG_CACHE_HOME=" + cfg.str("cache")};
    // The deadline only keeps a hanging program from hanging the test run.
    auto r = platform::runCapture(po, 120s);
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_FALSE(r->timedOut) << lang << ": still running without a window";
    EXPECT_NE(r->status.code, 0) << lang;
    EXPECT_EQ(r->status.signal, 0) << lang;
    ASSERT_TRUE(i18n::SetLang(lang));
    const std::string want = i18n::T("start.noDisplay");
    EXPECT_NE(r->err.find(want), std::string::npos) << lang << ": " << r->err;
  }
  (void)i18n::SetLang("zh-CN");
}

// Polls until `cond` holds; the deadline is a safety net, not a measurement.
template <class F>
bool eventually(F cond) {
  for (auto end = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(100ms))
    if (cond()) return true;
  return false;
}

TEST(Program, WindowTitleReachesTheWindowManagerInAnyLocale) {
  uitest::HostDisplay x;
  auto st = x.start(1280, 800);
  ASSERT_TRUE(st.ok()) << st.error();
  for (const char* lang : {"C.UTF-8", "C"}) {
    TempDir cfg, work, runtime;
    writeSettings(cfg, "en");
    std::filesystem::create_directories(work.str("ws"));
    writeAll(work.str("ws/a.go"), "package a\n");
    platform::ProcessOptions po;
    po.argv = {kProgram, work.str("ws/a.go")};
    po.in = platform::Stdio::Null;
    po.out = platform::Stdio::Null;
    po.env = {"XDG_CONFIG_HOME=" + cfg.str(), "XDG_CACHE_HOME=" + cfg.str("cache"), "XDG_RUNTIME_DIR=" + runtime.str(),
              std::string("LANG=") + lang,
              "LC_ALL=", "LC_CTYPE=", "CORVO_WINDOW_SIZE=1280x800"};
    auto proc = platform::spawn(po);
    ASSERT_TRUE(proc.ok()) << proc.error();
    // The program's standard error is kept so a start that never shows a window says why.
    std::string err;
    std::thread drain([&] {
      char buf[4096];
      for (long n; (n = (*proc)->readErr(buf, sizeof buf)) > 0;) err.append(buf, static_cast<size_t>(n));
    });
    std::string win;
    bool shown = eventually([&] {
      win = run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string((*proc)->pid())});
      win = win.substr(0, win.find('\n'));
      return !win.empty();
    });
    if (!shown) {
      auto status = (*proc)->wait(0ms);
      std::string any = run({"xdotool", "search", "--pid", std::to_string((*proc)->pid())});
      (*proc)->killTree(2000ms);
      drain.join();
      FAIL() << lang << ": no window; "
             << (status ? "exited with " + std::to_string(status->code) + " signal " + std::to_string(status->signal)
                        : std::string("still running"))
             << "; unmapped windows: [" << any << "]; stderr: " << err;
    }
    auto props = [&] { return run({"xprop", "-id", win, "-notype", "_NET_WM_NAME", "WM_NAME"}); };
    const std::string clean = "_NET_WM_NAME = \"a.go — ws\"\nWM_NAME = \"a.go — ws\"\n";
    EXPECT_TRUE(eventually([&] { return props() == clean; })) << lang << ": " << props();
    // A key typed into the editor modifies the document; the title gains its dot.
    run({"xdotool", "windowfocus", "--sync", win});
    run({"xdotool", "type", "--delay", "100", "x"});
    const std::string modified = "_NET_WM_NAME = \"● a.go — ws\"\nWM_NAME = \"● a.go — ws\"\n";
    EXPECT_TRUE(eventually([&] { return props() == modified; })) << lang << ": " << props();
    (*proc)->killTree(2000ms);
    drain.join();
  }
}

}  // namespace

namespace {

// A second start with the same runtime folder hands its command line to the first window and ends
// without a window of its own: with nothing named it only raises the window, with a file of the
// workspace that file opens in a tab of the first window.
TEST(Program, SecondStartHandsItsCommandLineToTheRunningWindow) {
  uitest::HostDisplay x;
  auto st = x.start(1280, 800);
  ASSERT_TRUE(st.ok()) << st.error();
  TempDir cfg, work, runtime;
  writeSettings(cfg, "en");
  std::filesystem::create_directories(work.str("ws"));
  writeAll(work.str("ws/a.go"), "package a\n");
  writeAll(work.str("ws/b.go"), "package a\n");
  auto start = [&](std::vector<std::string> args, platform::Stdio out) {
    platform::ProcessOptions po;
    po.argv = {kProgram};
    po.argv.insert(po.argv.end(), args.begin(), args.end());
    po.cwd = work.str("ws");
    po.in = platform::Stdio::Null;
    po.out = out;
    po.err = platform::Stdio::Null;
    po.env = {"XDG_CONFIG_HOME=" + cfg.str(), "XDG_CACHE_HOME=" + cfg.str("cache"), "XDG_RUNTIME_DIR=" + runtime.str(),
              "CORVO_WINDOW_SIZE=1280x800"};
    return platform::spawn(po);
  };
  auto first = start({work.str("ws/a.go")}, platform::Stdio::Null);
  ASSERT_TRUE(first.ok()) << first.error();
  std::string win;
  ASSERT_TRUE(eventually([&] {
    win = run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string((*first)->pid())});
    win = win.substr(0, win.find('\n'));
    return !win.empty();
  })) << "no window";
  auto title = [&] { return run({"xprop", "-id", win, "-notype", "WM_NAME"}); };
  EXPECT_TRUE(eventually([&] { return title() == "WM_NAME = \"a.go — ws\"\n"; })) << title();

  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"b.go"}}) {
    auto second = start(args, platform::Stdio::Null);
    ASSERT_TRUE(second.ok()) << second.error();
    auto status = (*second)->wait(60s);
    ASSERT_TRUE(status) << "the second start kept running";
    EXPECT_TRUE(status->ok()) << status->code << " " << status->signal;
  }
  EXPECT_TRUE(eventually([&] { return title() == "WM_NAME = \"b.go — ws\"\n"; })) << title();
  (*first)->killTree(2000ms);
}

}  // namespace
