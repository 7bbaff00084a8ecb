// Benchmark of the code editor view: the UI time of a frame (NewFrame to Render in the headless test
// host, with the real font atlas) while scrolling the middle of the file and typing at its start and
// end, for a 1 MiB and a 32 MiB generated Go-like file, so that the two sizes can be compared; plus
// opening, a find of a word that appears 100,000 times in the large file, replace all and its undo;
// and jumps in a coloured 32 MiB Go file (the frame right after Ctrl+End or a jump to the middle, and
// how long the colouring takes to settle behind it).
// A plain timed program: prints medians and p99 per operation and the 32 MiB / 1 MiB ratios.
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/editor/editor.h"
#include "ui/editor/language_layer.h"
#include "ui/testhost.h"

using Clock = std::chrono::steady_clock;
using ui::editor::Editor;

namespace {

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Stats {
  double median = 0;
  double p99 = 0;
};

Stats stats(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)]};
}

// Go-like text of about `bytes` bytes in which "needle" appears `needles` times.
std::string makeText(size_t bytes, size_t needles) {
  static const char* lines[] = {
      "func handle(w http.ResponseWriter, r *http.Request) {\n",
      "\tif err := decode(r.Body, &req); err != nil {\n",
      "\t\treturn fmt.Errorf(\"decode: %w\", err) // 出错了\n",
      "\t}\n",
      "\tfor i, item := range req.Items {\n",
      "\t\ttotal += item.Price * float64(item.Count)\n",
      "}\n",
      "\n",
  };
  std::string out;
  out.reserve(bytes + 256);
  size_t i = 0;
  const size_t approxLines = bytes / 40;
  const size_t every = std::max<size_t>(1, approxLines / std::max<size_t>(1, needles));
  size_t placed = 0;
  for (size_t n = 0; out.size() < bytes; ++n) {
    if (n % every == 0 && placed < needles) {
      out += "\tneedle := lookup(key)\n";
      ++placed;
    } else {
      out += lines[i++ % 8];
    }
  }
  return out;
}

// A realistic Go source (comments, Chinese text, a block comment and a raw string over several lines)
// repeated to about `bytes` bytes.
std::string makeGoFile(size_t bytes) {
  static const char* unit =
      "// Package server 提供一个小型的 HTTP 服务，用于演示。\n"
      "package server\n\n"
      "import (\n\t\"encoding/json\"\n\t\"fmt\"\n\t\"net/http\"\n\t\"strings\"\n\t\"sync\"\n)\n\n"
      "/*\nStore keeps items in memory.\nIt is safe for concurrent use.\n*/\n"
      "type Store struct {\n\tmu    sync.RWMutex\n\titems map[string]Item\n\thits  int64\n}\n\n"
      "// Item is one stored value. 条目\n"
      "type Item struct {\n\tName  string  `json:\"name\"`\n\tPrice float64 `json:\"price\"`\n\tCount int     `json:\"count\"`\n}\n\n"
      "const usage = `usage: server [flags]\n  -addr string  listen address\n  -v            verbose`\n\n"
      "func (s *Store) Get(name string) (Item, bool) {\n\ts.mu.RLock()\n\tdefer s.mu.RUnlock()\n"
      "\tit, ok := s.items[strings.ToLower(name)]\n\treturn it, ok\n}\n\n"
      "func (s *Store) handle(w http.ResponseWriter, r *http.Request) {\n"
      "\tvar req struct {\n\t\tItems []Item `json:\"items\"`\n\t}\n"
      "\tif err := json.NewDecoder(r.Body).Decode(&req); err != nil {\n"
      "\t\thttp.Error(w, fmt.Sprintf(\"decode: %v\", err), http.StatusBadRequest) // 出错了\n\t\treturn\n\t}\n"
      "\ttotal := 0.0\n\tfor i, item := range req.Items {\n\t\ttotal += item.Price * float64(item.Count)\n"
      "\t\tif i%100 == 0x1F {\n\t\t\tfmt.Printf(\"item %d: %q\\n\", i, item.Name)\n\t\t}\n\t}\n"
      "\t_ = json.NewEncoder(w).Encode(map[string]any{\"total\": total, \"n\": len(req.Items)})\n}\n\n";
  std::string out;
  out.reserve(bytes + 4096);
  while (out.size() < bytes) out += unit;
  return out;
}

// Jumps in a coloured 32 MiB Go file: the frame drawn right after the caret moved to the end (or the
// middle), then the frames until the colouring has settled (posted work drained as the loop would).
void measureJumps(ui::TestHost& host) {
  const std::string text = makeGoFile(32u << 20);
  Editor ed(text);
  ui::editor::LanguageLayer layer(ed);
  layer.setFileName("main.go");
  host.setView([&] { ed.draw("bench"); });
  ed.focus();
  host.frames(3);
  std::printf("jumps in a coloured Go file of %zu bytes, %lld lines\n", text.size(),
              static_cast<long long>(ed.buffer().lineCount()));
  auto jump = [&](const char* what, textbuf::ByteOffset to) {
    ed.setCaret(to);
    auto t0 = Clock::now();
    host.frame();
    const double first = msSince(t0);
    int frames = 1;
    const auto settleStart = Clock::now();
    while (!layer.coloursSettled() && msSince(settleStart) < 60000) {
      host.frame();
      ++frames;
    }
    std::printf("  %-34s next frame %8.2f ms | settled after %8.1f ms, %d frames\n", what, first,
                msSince(t0), frames);
  };
  const textbuf::Snapshot& s = ed.buffer().current();
  jump("Ctrl+End (first)", s.end());
  jump("Ctrl+Home", textbuf::ByteOffset{0});
  jump("Ctrl+End (again)", s.end());
  jump("middle", s.lineStart(textbuf::LineIndex{s.lineCount() / 2}));
  // An edit at the top, then back to the end: the states below the edit are checked again. A block
  // comment opened there closes at the next "*/"; a raw string opened there never meets the old
  // states again (every later backtick swaps), so the whole file below is lexed again.
  for (const char* typed : {"/*", "`"}) {
    ed.setCaret(textbuf::ByteOffset{0});
    host.frame();
    ImGui::GetIO().AddInputCharactersUTF8(typed);
    host.frame();
    jump(typed[0] == '/' ? "Ctrl+End after typing /* at the top" : "Ctrl+End after typing ` at the top",
         ed.buffer().current().end());
  }
  host.setView({});

  // Soft wrap: the first frame lays out every line once (row counts for the scroll range); jumps
  // then find rows through the row map.
  Editor wrapped(text);
  ui::editor::LanguageLayer wrappedLayer(wrapped);
  wrappedLayer.setFileName("main.go");
  ui::editor::EditorOptions o = wrapped.options();
  o.softWrap = ui::editor::SoftWrap::On;
  wrapped.setOptions(o);
  host.setView([&] { wrapped.draw("bench"); });
  auto t0 = Clock::now();
  host.frame();
  std::printf("  %-34s %8.2f ms\n", "soft wrap: first frame", msSince(t0));
  wrapped.setCaret(wrapped.buffer().current().end());
  t0 = Clock::now();
  host.frame();
  std::printf("  %-34s %8.2f ms\n", "soft wrap: Ctrl+End, next frame", msSince(t0));
  host.setView({});

  // A file ending in a long stretch of blank lines inside a block (a statement every 150 lines):
  // the indent guides of every blank line on screen come from its neighbours.
  std::string blanks = text;
  blanks += "func tail() {\n\tif x {\n";
  for (int k = 0; k < 3000; ++k) blanks += k % 150 == 0 ? "\t\tz()\n" : "\n";
  blanks += "\t}\n}\n";
  Editor blank(blanks);
  ui::editor::LanguageLayer blankLayer(blank);
  blankLayer.setFileName("main.go");
  host.setView([&] { blank.draw("bench"); });
  host.frames(2);
  const textbuf::Snapshot& bs = blank.buffer().current();
  blank.setCaret(bs.lineStart(textbuf::LineIndex{bs.lineCount() - 80}));
  t0 = Clock::now();
  host.frame();
  const double jumpMs = msSince(t0);
  t0 = Clock::now();
  host.frame();
  std::printf("  %-34s next frame %8.2f ms | the frame after %6.2f ms\n", "into 3,000 blank lines at the end", jumpMs,
              msSince(t0));
  host.setView({});
}

struct Result {
  double openMs = 0;
  Stats scroll, typeEnd, typeStart;
};

Result measure(ui::TestHost& host, const std::string& text, const char* label) {
  Result r;
  auto t0 = Clock::now();
  Editor ed(text);
  r.openMs = msSince(t0);
  host.setView([&] { ed.draw("bench"); });
  ed.focus();
  host.frames(3);

  auto frameTimes = [&](int n, auto&& step) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
      step(i);
      const auto s = Clock::now();
      host.frame();
      v.push_back(msSince(s));
    }
    return stats(v);
  };
  // Scrolling around the middle, a few lines per frame.
  ed.setScrollY(ed.contentHeight() / 2);
  const float mid = ed.scrollY();
  r.scroll = frameTimes(300, [&](int i) { ed.setScrollY(mid + static_cast<float>(i % 50) * ed.lineHeight() * 3); });
  // Typing at the end, then at the start (one character per frame).
  ed.setCaret(ed.buffer().current().end());
  host.frame();
  r.typeEnd = frameTimes(200, [&](int) { ImGui::GetIO().AddInputCharacter('x'); });
  ed.setCaret(textbuf::ByteOffset{0});
  host.frame();
  r.typeStart = frameTimes(200, [&](int) { ImGui::GetIO().AddInputCharacter('y'); });
  std::printf("%-7s open %8.1f ms | frame ms median/p99: scroll %.3f/%.3f  type@end %.3f/%.3f  type@start %.3f/%.3f\n",
              label, r.openMs, r.scroll.median, r.scroll.p99, r.typeEnd.median, r.typeEnd.p99, r.typeStart.median,
              r.typeStart.p99);
  host.setView({});
  return r;
}

}  // namespace

int main() {
  ui::TestHost host;
  const std::string small = makeText(1u << 20, 3200);
  const std::string large = makeText(32u << 20, 100000);
  std::printf("editor view benchmark: 1 MiB (%zu bytes) and 32 MiB (%zu bytes) Go-like text\n", small.size(),
              large.size());
  const Result a = measure(host, small, "1 MiB");
  const Result b = measure(host, large, "32 MiB");
  std::printf("ratio 32/1 MiB (median frame): scroll %.2f  type@end %.2f  type@start %.2f\n",
              b.scroll.median / a.scroll.median, b.typeEnd.median / a.typeEnd.median,
              b.typeStart.median / a.typeStart.median);

  // Find and replace all on the large file.
  Editor ed(large);
  host.setView([&] { ed.draw("bench"); });
  host.frames(2);
  auto t0 = Clock::now();
  ed.setFindQuery({.text = "needle", .matchCase = true, .wholeWord = true, .regex = false});
  const size_t found = ed.findMatches().size();
  const double findMs = msSince(t0);
  ed.setReplaceText("pin");
  t0 = Clock::now();
  const size_t replaced = ed.replaceAll();
  const double replaceMs = msSince(t0);
  t0 = Clock::now();
  ed.run(ui::editor::EditorCommand::Undo);
  const double undoMs = msSince(t0);
  ed.run(ui::editor::EditorCommand::Find);
  std::vector<double> v;
  for (int i = 0; i < 100; ++i) {
    ed.setScrollY(ed.contentHeight() * 0.5f + static_cast<float>(i) * ed.lineHeight());
    const auto s = Clock::now();
    host.frame();
    v.push_back(msSince(s));
  }
  const Stats withMatches = stats(v);
  std::printf("32 MiB: find %zu matches %.1f ms | replace all %zu %.1f ms | undo %.1f ms | frame with matches shown "
              "%.3f/%.3f ms\n",
              found, findMs, replaced, replaceMs, undoMs, withMatches.median, withMatches.p99);
  host.setView({});

  measureJumps(host);
  return 0;
}
