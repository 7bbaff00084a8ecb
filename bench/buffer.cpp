// Benchmark of the code editor's text buffer on a generated 32 MiB source-like file (about 800,000
// lines): loading with the line index, one-character edits, snapshots, position lookups, undo of a
// large transaction, whole-text extraction and memory, each beside a plain baseline measured in the
// same run. A plain timed program: prints medians and p99 per operation and the ratios.
#if defined(__linux__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "text/buffer.h"

using namespace textbuf;
using Clock = std::chrono::steady_clock;

namespace {

// Elapsed nanoseconds as a double; callers pass a scale to row, 1e3 for microseconds and 1e6 for
// milliseconds.
double nsSince(Clock::time_point t0) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
}

struct Stats {
  double median = 0;
  double p99 = 0;
};

// Sorts its own copy of the samples and needs at least one of them. For 15 samples the median is
// v[7] and p99 is v[min(14, 1485/100 = 14)], the largest; for 200,000 samples p99 is v[198000].
// With an even count the median is the upper of the two middle values.
Stats stats(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  Stats s;
  s.median = v[v.size() / 2];
  s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
  return s;
}

// Divides both figures by scale, so the same raw nanoseconds print in the unit given; the label is
// padded to 44 columns so rows line up.
void row(const char* what, Stats s, const char* unit, double scale) {
  std::printf("%-44s median %10.3f %s   p99 %10.3f %s\n", what, s.median / scale, unit, s.p99 / scale, unit);
}

// Go-like source: functions, indented statements, comments, some non-ASCII text.
std::string generateSource(size_t target) {
  // A fixed seed makes the generated file identical on every run, so results are comparable
  // between runs.
  std::mt19937 rng(42);
  const char* idents[] = {"value", "count", "result", "buffer", "index", "name", "err", "ctx", "item", "offset"};
  std::string s;
  s.reserve(target + 256);
  int fn = 0;
  while (s.size() < target) {
    // The dash and the Chinese text are multi-byte UTF-8, so byte columns and UTF-16 columns
    // differ on these lines in the position lookups below.
    s += "// process" + std::to_string(fn) + " handles one batch of items — 处理一批\n";
    s += "func process" + std::to_string(fn++) + "(ctx context.Context, items []Item) (int, error) {\n";
    int body = std::uniform_int_distribution<int>(6, 30)(rng);
    for (int i = 0; i < body; ++i) {
      int depth = 1 + std::uniform_int_distribution<int>(0, 2)(rng);
      s.append(static_cast<size_t>(depth), '\t');
      const char* a = idents[rng() % 10];
      const char* b = idents[rng() % 10];
      switch (rng() % 5) {
        case 0: s += std::string(a) + " := " + b + " + " + std::to_string(rng() % 1000) + " // adjust the total\n"; break;
        case 1: s += std::string("if ") + a + " != nil && " + b + " > 0 {\n"; break;
        case 2: s += std::string("return ") + a + ", fmt.Errorf(\"bad %v: %w\", " + b + ", err)\n"; break;
        case 3: s += std::string(a) + ", err = client.Fetch(ctx, " + b + ", opts)\n"; break;
        default: s += std::string(a) + " = append(" + a + ", " + b + ")\n"; break;
      }
    }
    s += "}\n\n";
  }
  // Cuts the text back to just after the last newline at or before target, so the file ends with a
  // newline and is at most target bytes.
  s.resize(s.rfind('\n', target) + 1);
  return s;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  std::string s(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(s.data(), static_cast<std::streamsize>(s.size()));
  return s;
}

// The machine's load average, printed beside the numbers because other work skews them.
std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

// Heap bytes in use as the allocator reports them (0 where that report is not available).
size_t heapInUse() {
#if defined(__linux__)
  // uordblks counts bytes in allocated chunks and hblkhd counts bytes in mmapped blocks, so large
  // allocations served by mmap are included in the sum.
  struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
#else
  return 0;
#endif
}

// Bytes of the tree's own nodes (chunk text, headers, child links and counts), without allocator
// overhead. Shared nodes are counted once per reference, which is exact for a freshly loaded tree.
size_t treeBytes(const rope::Node* n) {
  // A leaf counts its full chunk capacity, not only the bytes in use.
  if (n->leaf) return sizeof(rope::Leaf) + static_cast<size_t>(static_cast<const rope::Leaf*>(n)->capacity);
  const auto* in = static_cast<const rope::Inner*>(n);
  size_t total = sizeof(rope::Inner);
  for (int i = 0; i < in->count; ++i) total += treeBytes(in->child[i].get());
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  // The file at this path is overwritten with freshly generated text and removed at the end.
  std::string path = argc > 1 ? argv[1] : "/tmp/corvo_bench_buffer.go";
  const size_t target = 32u << 20;
  {
    std::string src = generateSource(target);
    std::ofstream(path, std::ios::binary).write(src.data(), static_cast<std::streamsize>(src.size()));
  }
  std::string file = readFile(path);
  // The buffer is expected to report lines + 1: the empty text after the final newline counts as a
  // line, and the loop below checks this.
  int64_t lines = std::count(file.begin(), file.end(), '\n');
  std::printf("file: %s, %.1f MiB, %lld lines; load average %s\n", path.c_str(),
              static_cast<double>(file.size()) / (1 << 20), static_cast<long long>(lines), loadAverage().c_str());
  std::mt19937_64 rng(7);

  // ---- loading ----
  std::vector<double> readNs, loadNs;
  // Each round times a plain read on its own, then a second read plus construction, so the load
  // figure includes its own read and the ratio compares like with like.
  for (int i = 0; i < 15; ++i) {
    auto t0 = Clock::now();
    std::string s = readFile(path);
    readNs.push_back(nsSince(t0));
    t0 = Clock::now();
    std::string again = readFile(path);
    Buffer b(again);
    loadNs.push_back(nsSince(t0));
    if (b.lineCount() != lines + 1) std::printf("line count mismatch\n");
  }
  std::vector<double> buildNs;
  for (int i = 0; i < 15; ++i) {
    auto t0 = Clock::now();
    Buffer b(file);
    buildNs.push_back(nsSince(t0));
  }
  Stats read = stats(readNs), load = stats(loadNs), build = stats(buildNs);
  row("baseline: read file into memory", read, "ms", 1e6);
  row("read file + load into buffer", load, "ms", 1e6);
  row("load text already in memory into buffer", build, "ms", 1e6);
  std::printf("%-44s %.2fx\n\n", "ratio read+load / read (median)", load.median / read.median);

  // ---- memory ----
  size_t heap0 = heapInUse();
  // The heap difference taken around this one construction is the buffer's cost; buf then stays
  // alive and every later section works on it, so the edits accumulate.
  auto* buf = new Buffer(file);
  size_t heap1 = heapInUse();
  size_t tree = treeBytes(buf->current().root().get());
  std::printf("%-44s %.1f MiB heap for %.1f MiB of text: %.3fx (nodes alone %.3fx)\n\n", "memory of a loaded buffer",
              static_cast<double>(heap1 - heap0) / (1 << 20), static_cast<double>(file.size()) / (1 << 20),
              static_cast<double>(heap1 - heap0) / static_cast<double>(file.size()),
              static_cast<double>(tree) / static_cast<double>(file.size()));

  // ---- one-character edits ----
  {
    std::vector<double> ins, del;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
      // Offset in [0, size); the following delete picks from [0, size - 1) so that [at, at + 1)
      // stays in range, and each insert/delete pair keeps the size unchanged.
      int64_t at = static_cast<int64_t>(rng() % static_cast<uint64_t>(buf->size()));
      auto t0 = Clock::now();
      buf->insert(ByteOffset{at}, "x");
      ins.push_back(nsSince(t0));
      at = static_cast<int64_t>(rng() % static_cast<uint64_t>(buf->size() - 1));
      t0 = Clock::now();
      buf->erase(ByteOffset{at}, ByteOffset{at + 1});
      del.push_back(nsSince(t0));
    }
    std::vector<double> base;
    std::string s = file;
    // Only 60 baseline inserts: each one moves about half of the 32 MiB string.
    for (int i = 0; i < 60; ++i) {
      auto t0 = Clock::now();
      s.insert(s.size() / 2, 1, 'x');
      base.push_back(nsSince(t0));
    }
    Stats si = stats(ins), sd = stats(del), sb = stats(base);
    row("one-character insert at a random offset", si, "us", 1e3);
    row("one-character delete at a random offset", sd, "us", 1e3);
    row("baseline: std::string::insert in the middle", sb, "us", 1e3);
    std::printf("%-44s %.5fx (buffer insert / string insert, medians)\n\n", "ratio", si.median / sb.median);
  }

  // ---- snapshots ----
  {
    std::vector<double> per;
    const int batch = 1000;
    // The batch of snapshots is held until the timed loop ends; resetting them with assign happens
    // outside the timing, so releasing them is not counted.
    std::vector<Snapshot> keep(batch);
    for (int r = 0; r < 500; ++r) {
      auto t0 = Clock::now();
      for (int i = 0; i < batch; ++i) keep[static_cast<size_t>(i)] = buf->snapshot();
      // Cost per snapshot is the batch time divided by 1000.
      per.push_back(nsSince(t0) / batch);
      keep.assign(batch, Snapshot());
    }
    row("take a snapshot (per snapshot, batches of 1000)", stats(per), "ns", 1);
    std::printf("\n");
  }

  // ---- positions ----
  // Each lookup gets its own random offsets, so every one starts from a cold walk down the tree.
  {
    // Nothing edits buf in this block, so all the lookups below run on the same text.
    const Snapshot& s = buf->current();
    const int n = 200000;
    // Each call draws n fresh offsets from rng, so every timed loop uses different positions than
    // the one before it.
    auto randomOffsets = [&] {
      std::vector<ByteOffset> v;
      for (int i = 0; i < n; ++i) v.push_back(ByteOffset{static_cast<int64_t>(rng() % static_cast<uint64_t>(s.size()))});
      return v;
    };
    std::vector<double> toPos, fromPos, toU16, fromU16;
    std::vector<LineByteColumn> bytePos;
    std::vector<LineUtf16Column> u16Pos;
    // Results are summed and the sum is printed, so the lookups have a visible use; only the value
    // mod 10 is shown.
    int64_t sink = 0;
    for (ByteOffset o : randomOffsets()) {
      auto t0 = Clock::now();
      LineByteColumn p = s.toLineByteColumn(o);
      toPos.push_back(nsSince(t0));
      sink += p.column.value;
    }
    // Positions for the reverse lookups are prepared untimed, from their own random offsets.
    for (ByteOffset o : randomOffsets()) bytePos.push_back(s.toLineByteColumn(o));
    for (ByteOffset o : randomOffsets()) u16Pos.push_back(s.toLineUtf16Column(o));
    for (const LineByteColumn& p : bytePos) {
      auto t0 = Clock::now();
      sink += s.fromLineByteColumn(p).value;
      fromPos.push_back(nsSince(t0));
    }
    for (ByteOffset o : randomOffsets()) {
      auto t0 = Clock::now();
      LineUtf16Column u = s.toLineUtf16Column(o);
      toU16.push_back(nsSince(t0));
      sink += u.column.value;
    }
    for (const LineUtf16Column& u : u16Pos) {
      auto t0 = Clock::now();
      sink += s.fromLineUtf16Column(u).value;
      fromU16.push_back(nsSince(t0));
    }
    row("offset -> (line, byte column)", stats(toPos), "us", 1e3);
    row("(line, byte column) -> offset", stats(fromPos), "us", 1e3);
    row("offset -> (line, UTF-16 column)", stats(toU16), "us", 1e3);
    row("(line, UTF-16 column) -> offset", stats(fromU16), "us", 1e3);
    std::printf("(checksum %lld)\n\n", static_cast<long long>(sink % 10));
  }

  // ---- undo of a 1,000-range transaction ----
  {
    std::vector<double> undo, apply;
    for (int r = 0; r < 40; ++r) {
      std::vector<Edit> edits;
      // Spreads 1000 edits evenly: for about 33,554,432 bytes the step is 33,520, so the last edit
      // starts at 33,520,000, below the end. Each edit replaces 3 bytes with the 7 bytes of
      // "renamed".
      int64_t step = buf->size() / 1001;
      for (int i = 0; i < 1000; ++i) edits.push_back(Edit{ByteOffset{step * (i + 1)}, ByteOffset{step * (i + 1) + 3}, "renamed"});
      auto t0 = Clock::now();
      if (!buf->apply(edits).ok()) std::printf("apply failed\n");
      apply.push_back(nsSince(t0));
      t0 = Clock::now();
      // Undoing the whole transaction restores the text, so every one of the 40 rounds starts from
      // the same size and step.
      buf->undo();
      undo.push_back(nsSince(t0));
    }
    row("apply a 1,000-range transaction", stats(apply), "ms", 1e6);
    row("undo a 1,000-range transaction", stats(undo), "ms", 1e6);
    std::printf("\n");
  }

  // ---- whole text ----
  {
    const Snapshot& s = buf->current();
    // The flattened text is both the memcpy source and the source of the plain string-copy
    // baseline.
    std::string flat = s.text();
    std::string dst(flat.size(), '\0');
    std::vector<double> mem, copy, text, fresh;
    for (int r = 0; r < 20; ++r) {
      auto t0 = Clock::now();
      std::memcpy(dst.data(), flat.data(), flat.size());
      mem.push_back(nsSince(t0));
      t0 = Clock::now();
      // Copies the whole tree into dst, which is exactly the size of the text, so this compares
      // directly with the memcpy above.
      rope::copyOut(s.root(), 0, s.size(), dst.data());
      copy.push_back(nsSince(t0));
      t0 = Clock::now();
      std::string whole = s.text();
      text.push_back(nsSince(t0));
      t0 = Clock::now();
      std::string plain = flat;
      fresh.push_back(nsSince(t0));
    }
    Stats sm = stats(mem), sc = stats(copy), st = stats(text), sn = stats(fresh);
    row("baseline: memcpy of the same bytes", sm, "ms", 1e6);
    row("baseline: copy into a new std::string", sn, "ms", 1e6);
    row("copy the whole text out of the tree", sc, "ms", 1e6);
    row("whole text as a new std::string", st, "ms", 1e6);
    std::printf("%-44s %.2fx (copy out / memcpy), %.2fx (new string / memcpy), %.2fx (new string / new string "
                "from flat text)\n",
                "ratio", sc.median / sm.median, st.median / sm.median, st.median / sn.median);
  }
  // The buffer is freed before the generated file is removed.
  delete buf;
  std::printf("\nload average at the end: %s\n", loadAverage().c_str());
  std::remove(path.c_str());
  return 0;
}
