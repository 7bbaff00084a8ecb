// Line-ending detection and conversion between the file's form and the buffer's "\n" form.
#include "text/line_ending.h"

#include <cstring>

namespace textbuf {

std::string_view lineEndingText(LineEnding ending) { return ending == LineEnding::CRLF ? "\r\n" : "\n"; }

LineEnding detectLineEnding(std::string_view text) {
  size_t nl = text.find('\n');
  // A "\n" at offset 0 has no byte before it to test, so the text counts as LF; for example,
  // "\nabc" gives LF.
  if (nl == std::string_view::npos || nl == 0) return LineEnding::LF;
  return text[nl - 1] == '\r' ? LineEnding::CRLF : LineEnding::LF;
}

std::string toBufferText(std::string_view text, LineEnding ending) {
  if (ending == LineEnding::LF) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // The loop copies each run up to the next "\r" found by memchr; when none is left, cr is the
    // text's size and the tail is copied before the loop ends.
    const void* hit = std::memchr(text.data() + i, '\r', text.size() - i);
    size_t cr = hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : text.size();
    out.append(text.data() + i, cr - i);
    if (cr == text.size()) break;
    // Only a "\r" directly followed by "\n" collapses: "a\r\nb" gives "a\nb", while "a\rb" and a
    // trailing "\r" keep their "\r".
    if (cr + 1 < text.size() && text[cr + 1] == '\n') {
      out.push_back('\n');
      i = cr + 2;
    } else {
      out.push_back('\r');
      i = cr + 1;
    }
  }
  return out;
}

std::string toFileText(std::string_view text, LineEnding ending) {
  if (ending == LineEnding::LF) return std::string(text);
  std::string out;
  // One spare byte per 16 is room for the added "\r" bytes; the string still grows if lines are
  // shorter.
  out.reserve(text.size() + text.size() / 16);
  size_t i = 0;
  while (i < text.size()) {
    const void* hit = std::memchr(text.data() + i, '\n', text.size() - i);
    size_t nl = hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : text.size();
    out.append(text.data() + i, nl - i);
    if (nl == text.size()) break;
    // A "\r\n" already in the text is written once, not as "\r\r\n".
    if (out.empty() || out.back() != '\r') out.push_back('\r');
    out.push_back('\n');
    i = nl + 1;
  }
  return out;
}

}  // namespace textbuf
