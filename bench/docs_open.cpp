// Benchmark of opening a 40 MiB log as a tab: loadDocMode end to end (query, 32 MiB capped read,
// classification, decoding, the text buffer and the editor, marked read-only and truncated), beside
// a plain read of the first 32 MiB as the baseline, measured in the same run. A plain timed program:
// prints the median of several runs and the ratio to the baseline.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/docs/doc_read.h"
#include "app/docs/docs.h"
#include "ui/testhost.h"

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

template <class F>
double median(int runs, F f) {
  std::vector<double> v;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    f();
    v.push_back(msSince(t0));
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/corvo-bench-docs-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  const std::string log = (dir / "big.log").string();
  {
    std::ofstream out(log, std::ios::binary);
    const std::string line = "2026-12-15 04:00:00.000000 INFO 服务已启动 request handled in 12 ms\n";
    for (size_t n = 0; n < (40u << 20); n += line.size()) out << line;
  }
  ui::TestHost host;  // an ImGui context for the editors
  auto a = app::New();

  size_t sink = 0;
  const double plain = median(7, [&] {
    std::ifstream in(log, std::ios::binary);
    std::string bytes(app::kMaxDocBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    sink += static_cast<size_t>(in.gcount());
  });
  bool ok = true;
  const double open = median(7, [&] {
    auto d = app::loadDocMode(*a, log, app::OpenMode::Normal);
    ok = ok && d.ok() && (*d)->truncated && (*d)->readOnly();
    app::removeDoc(*a, log);
  });
  std::printf("40 MiB log opened as a read-only, truncated tab: median %.1f ms (plain 32 MiB read %.1f ms, x%.1f)%s\n",
              open, plain, open / plain, ok ? "" : "  [FAILED: not opened read-only and truncated]");
  a.reset();
  fs::remove_all(dir);
  return ok && sink > 0 ? 0 : 1;
}
