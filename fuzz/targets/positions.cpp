// UTF-8 offsets and protocol positions (UTF-16 columns): offset -> position -> offset gives back every
// character start (callers never ask for an offset inside a character); the change computed
// between two texts, applied the way a server applies it (to the text as sent, each invalid byte a
// U+FFFD, at the positions resolved in its old text), gives the new text as the server sees it.
#include "fuzz_target.h"
#include "lsp/positions.h"
#include "util/utf8.h"

FUZZ_TARGET(positions) {
  fuzz::Input in(input);
  const uint32_t pick = in.below(1u << 16);
  const std::string_view both = in.rest();
  const size_t split = pick % (both.size() + 1);
  const std::string_view oldText = both.substr(0, split), newText = both.substr(split);

  // Every character start (an invalid byte is a character of its own) survives the round trip; an
  // offset inside a character reads its cut bytes as invalid ones, so it only stays inside the text.
  size_t next = 0;
  for (int64_t off = 0; off <= static_cast<int64_t>(oldText.size()); ++off) {
    const bool start = static_cast<size_t>(off) == next;
    if (start && next < oldText.size()) next += util::utf8::decode(oldText, next).len;
    const lsp::Position p = lsp::OffsetToPosition(oldText, {off});
    const lsp::ByteOffset back = lsp::PositionToOffset(oldText, p);
    if (start) FUZZ_CHECK(back.v == off);
    FUZZ_CHECK(0 <= back.v && back.v <= static_cast<int64_t>(oldText.size()));
  }
  // The server holds the text as sent: each invalid byte as U+FFFD. It resolves the change's
  // positions in its old text and puts the change's text (sent the same way) between them.
  const lsp::TextChange c = lsp::DiffChange(oldText, newText);
  const std::string serverOld = util::utf8::sanitize(oldText), serverNew = util::utf8::sanitize(newText);
  FUZZ_CHECK(c.Changed == (oldText != newText));
  if (!c.Changed) return;
  const int64_t from = lsp::PositionToOffset(serverOld, c.Start).v, to = lsp::PositionToOffset(serverOld, c.End).v;
  FUZZ_CHECK(0 <= from && from <= to && to <= static_cast<int64_t>(serverOld.size()));
  std::string applied = serverOld.substr(0, static_cast<size_t>(from));
  applied += util::utf8::sanitize(c.Text);
  applied += serverOld.substr(static_cast<size_t>(to));
  FUZZ_CHECK(applied == serverNew);
}
