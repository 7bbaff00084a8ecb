// Benchmark of one whole workbench frame: the UI time (NewFrame to Render in the headless test host,
// real font atlas, no GL) of App::view with 50 tabs open and a 32 MiB Go document active, so the tab
// strip, its labels, the breadcrumb, the editor and the minimap are all in the frame. Times frames at
// rest, frames while the editor scrolls, and frames with the overflow list of every tab open.
// A plain timed program: prints median and p99 of each; the goal is under 3 ms.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench_app.h"
#include "app/docs/doc_read.h"
#include "app/docs/docs.h"
#include "app/messages.h"
#include "ui/probe.h"
#include "ui/testhost.h"

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct Stats {
  double median = 0, p99 = 0;
};

template <class F>
Stats timeFrames(ui::TestHost& host, int frames, F before) {
  std::vector<double> v;
  for (int i = 0; i < frames; ++i) {
    before(i);
    auto t0 = Clock::now();
    host.frame();
    v.push_back(msSince(t0));
  }
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)]};
}

void writeGo(const std::string& path, size_t bytes) {
  static const char* unit =
      "// Package server 提供一个小型的 HTTP 服务。\n"
      "func (s *Store) handle(w http.ResponseWriter, r *http.Request) {\n"
      "\tif err := json.NewDecoder(r.Body).Decode(&req); err != nil {\n"
      "\t\thttp.Error(w, fmt.Sprintf(\"decode: %v\", err), http.StatusBadRequest) // 出错了\n\t\treturn\n\t}\n"
      "\tfor i, item := range req.Items {\n\t\ttotal += item.Price * float64(item.Count)\n\t}\n}\n\n";
  std::string out;
  out.reserve(bytes + 512);
  while (out.size() + std::char_traits<char>::length(unit) < bytes) out += unit;
  std::ofstream(path, std::ios::binary) << out;
}

}  // namespace

int main() {
  ui::TestHost host;
  BenchApp fx("frame");
  auto& a = fx.a;
  const fs::path& work = fx.work;
  host.setView([&] { a->view(); });
  for (int i = 0; i < 50; ++i) {
    const fs::path d = work / ("pkg" + std::to_string(i % 25));
    fs::create_directories(d);
    const std::string p = (d / ("file" + std::to_string(i / 2) + ".go")).string();
    std::ofstream(p) << "package p\n";
    if (!app::loadDocMode(*a, p, app::OpenMode::Normal).ok()) return 1;
  }
  const std::string big = (work / "big" / "server.go").string();
  fs::create_directories(work / "big");
  writeGo(big, app::kMaxDocBytes - 4096);
  auto opened = app::loadDocMode(*a, big, app::OpenMode::Normal);
  if (!opened.ok() || (*opened)->truncated) return 1;
  app::Doc& doc = **opened;
  ui::probe::setRecording(false);
  host.frames(5);

  // The colouring of the big file settles on a worker first, so the rounds compare like with like;
  // rounds with the minimap on and off alternate.
  for (int i = 0; i < 200; ++i) host.frame();
  const Stats rest = timeFrames(host, 300, [](int) {});
  const float range = doc.st->contentHeight();
  auto scrolling = [&](int i) { doc.st->setScrollY(range * static_cast<float>(i % 300) / 300); };
  std::printf("workbench frame, 50 tabs + 32 MiB Go document (%lld lines):\n",
              static_cast<long long>(doc.st->buffer().lineCount()));
  std::printf("  at rest                    median %6.3f ms  p99 %6.3f ms\n", rest.median, rest.p99);
  for (int round = 0; round < 2; ++round)
    for (bool map : {true, false}) {
      a->services.workbench.minimapOn = map;
      host.frames(2);
      const Stats s = timeFrames(host, 300, scrolling);
      std::printf("  scrolling (%s pass), minimap %s median %6.3f ms  p99 %6.3f ms\n", round == 0 ? "first" : "second",
                  map ? "on " : "off", s.median, s.p99);
    }
  a->services.workbench.minimapOn = true;
  host.frames(2);
  ui::probe::setRecording(true);
  host.frame();
  const ui::probe::Item* more = ui::probe::findId("tabs.overflow");
  if (more) host.click(more->rect.centerX(), more->rect.centerY());
  ui::probe::setRecording(false);
  const Stats list = timeFrames(host, 300, [](int) {});
  std::printf("  overflow list open         median %6.3f ms  p99 %6.3f ms%s\n", list.median, list.p99,
              more ? "" : "  [no overflow button]");
  app::setMessageWindow({});
  a.reset();
  return 0;
}
