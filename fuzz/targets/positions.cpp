// UTF-8 offsets and protocol positions (UTF-16 columns): offset -> position -> offset gives back every
// character start, and a boundary of the character for an offset inside one; the change computed between two
// texts, applied the way a server applies it (positions resolved in the old text), gives the new text.
#include "fuzz_target.h"
#include "lsp/positions.h"
#include "util/utf8.h"

FUZZ_TARGET(positions) {
  fuzz::Input in(input);
  const size_t split = in.below(static_cast<uint32_t>(in.rest().size() + 1));
  const std::string_view both = in.rest();
  const std::string_view oldText = both.substr(0, split), newText = both.substr(split);

  // Every character start (an invalid byte is a character of its own) survives the round trip; an
  // offset inside a character comes back to a neighbouring boundary of that character.
  size_t next = 0;
  for (int64_t off = 0; off <= static_cast<int64_t>(oldText.size()); ++off) {
    const bool start = static_cast<size_t>(off) == next;
    if (start && next < oldText.size()) next += util::utf8::decode(oldText, next).len;
    const lsp::Position p = lsp::OffsetToPosition(oldText, {off});
    const lsp::ByteOffset back = lsp::PositionToOffset(oldText, p);
    if (start) FUZZ_CHECK(back.v == off);
    FUZZ_CHECK(back.v - off < 4 && off - back.v < 4);
  }
  const lsp::TextChange c = lsp::DiffChange(oldText, newText);
  FUZZ_CHECK(c.Changed == (oldText != newText));
  const int64_t from = lsp::PositionToOffset(oldText, c.Start).v, to = lsp::PositionToOffset(oldText, c.End).v;
  FUZZ_CHECK(0 <= from && from <= to && to <= static_cast<int64_t>(oldText.size()));
  std::string applied(oldText.substr(0, from));
  applied += c.Text;
  applied += oldText.substr(to);
  FUZZ_CHECK(applied == newText);
}
