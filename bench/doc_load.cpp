// Benchmark of reading a document from disk: a 40 MiB UTF-8 log (read up to the 32 MiB cap, classified
// and decoded, cut mid-character) and a 30 MiB GB18030 file (decoded through ICU), beside a plain read
// of the same bytes as the baseline, measured in the same run. Also the write back of 30 MiB. A plain
// timed program: prints the median of several runs and the ratio to the baseline.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/docs/doc_read.h"
#include "app/docs/doc_write.h"

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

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

// Reads the first `limit` bytes with a plain stream: the floor any loader stands on.
size_t plainRead(const std::string& path, size_t limit) {
  std::string buf(limit, '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(buf.data(), static_cast<std::streamsize>(limit));
  return static_cast<size_t>(in.gcount());
}

std::string makeLog(size_t bytes) {
  std::string s;
  s.reserve(bytes + 128);
  for (size_t i = 0; s.size() < bytes; ++i) {
    s += "2026-12-15 03:04:05.123456 INFO 请求完成 id=" + std::to_string(i) + " status=200 path=/api/v1/items\n";
  }
  return s;
}

}  // namespace

int main() {
  std::string dir = (fs::temp_directory_path() / "corvo-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  const std::string logPath = dir + "/big.log", gbPath = dir + "/gb.txt", outPath = dir + "/out.txt";
  std::ofstream(logPath, std::ios::binary) << makeLog(40u << 20);
  auto gbText = makeLog(20u << 20);
  std::ofstream(gbPath, std::ios::binary) << app::encodeFile(gbText, app::fileEncoding::encGBK);
  const int runs = 7;

  double base = median(runs, [&] { plainRead(logPath, app::kMaxDocBytes); });
  bool ok = true;
  double load = median(runs, [&] {
    auto f = app::readDocFile(logPath);
    ok = ok && f && f->truncated && app::decodeDocFile(std::move(*f)).ok();
  });
  std::printf("40 MiB UTF-8 log, read 32 MiB + classify + decode: %8.1f ms  (plain read %6.1f ms, x%.2f)%s\n",
              load, base, load / base, ok ? "" : "  FAILED");

  double gbBase = median(runs, [&] { plainRead(gbPath, app::kMaxDocBytes); });
  double gb = median(runs, [&] {
    auto f = app::readDocFile(gbPath);
    ok = ok && f && app::decodeDocFile(std::move(*f))->enc == app::fileEncoding::encGBK;
  });
  std::printf("%4.0f MiB GB18030 file, read + classify + decode:   %8.1f ms  (plain read %6.1f ms, x%.2f)%s\n",
              static_cast<double>(fs::file_size(gbPath)) / (1 << 20), gb, gbBase, gb / gbBase,
              ok ? "" : "  FAILED");

  const std::string text = makeLog(30u << 20);
  double plainWrite = median(runs, [&] { std::ofstream(outPath, std::ios::binary) << text; });
  double write = median(runs, [&] {
    ok = ok && app::writeDocFile(outPath, app::docText(text, app::fileEncoding::encUTF8, app::LineEnding::CRLF)).ok();
  });
  std::printf("30 MiB write back with CRLF, synced, by rename:     %8.1f ms  (plain unsynced write %6.1f ms, x%.2f)%s\n",
              write, plainWrite, write / plainWrite, ok ? "" : "  FAILED");
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
