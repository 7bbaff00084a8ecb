// The text buffer against a plain string: inserts, erases, replaces, multi-range edits, undo and redo
// in the order the input picks; after each step the buffer's text, size and line count equal the
// model's, undo and redo walk the model's history exactly, and a snapshot taken before an edit keeps
// the text it had.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "text/buffer.h"

namespace {

int64_t lines(const std::string& s) { return 1 + static_cast<int64_t>(std::count(s.begin(), s.end(), '\n')); }

}  // namespace

FUZZ_TARGET(text_buffer) {
  fuzz::Input in(input);
  textbuf::Buffer b;
  std::string model;
  std::vector<std::string> undo, redo;
  for (int step = 0; step < 64 && !in.empty(); ++step) {
    const uint8_t op = in.byte() % 6;
    const auto size = static_cast<uint32_t>(model.size());
    uint32_t from = in.below(size + 1), to = in.below(size + 1);
    if (from > to) std::swap(from, to);
    std::string text(in.take(in.byte() % 12));
    std::replace(text.begin(), text.end(), '\r', '.');  // the buffer holds "\n" line ends only
    const textbuf::Snapshot before = b.snapshot();
    const std::string old = model;
    b.breakUndoGroup();
    if (op <= 2) {
      if (op == 0) to = from;
      if (op == 1) text.clear();
      if (from == to && text.empty()) continue;
      b.replace(textbuf::ByteOffset{from}, textbuf::ByteOffset{to}, text);
      model.replace(from, to - from, text);
      undo.push_back(old);
      redo.clear();
    } else if (op == 3) {
      // Two ranges apart from each other, as one step.
      const uint32_t mid = in.below(to - from + 1) + from;
      std::vector<textbuf::Edit> edits{{textbuf::ByteOffset{from}, textbuf::ByteOffset{mid}, text},
                                       {textbuf::ByteOffset{to}, textbuf::ByteOffset{to}, text}};
      if (from == mid && text.empty()) continue;
      FUZZ_CHECK(b.apply(edits).ok());
      model.insert(to, text);
      model.replace(from, mid - from, text);
      undo.push_back(old);
      redo.clear();
    } else if (op == 4) {
      FUZZ_CHECK(b.undo() == !undo.empty());
      if (!undo.empty()) {
        redo.push_back(model);
        model = undo.back();
        undo.pop_back();
      }
    } else {
      FUZZ_CHECK(b.redo() == !redo.empty());
      if (!redo.empty()) {
        undo.push_back(model);
        model = redo.back();
        redo.pop_back();
      }
    }
    FUZZ_CHECK(b.text() == model);
    FUZZ_CHECK(b.size() == static_cast<int64_t>(model.size()));
    FUZZ_CHECK(b.lineCount() == lines(model));
    FUZZ_CHECK(before.text() == old);
  }
}
