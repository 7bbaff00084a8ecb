#include "ui/editor/words.h"

#include <unicode/uchar.h>

#include "ui/editor/text_metrics.h"

namespace ui::editor {

CharClass classOf(char32_t cp) {
  if (cp == ' ' || cp == '\t' || cp == '\r' || cp == '\n' || cp == 0x3000) return CharClass::Space;
  if (cp < 0x80) {
    const bool alnum = (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    return alnum || cp == '_' ? CharClass::Word : CharClass::Punct;
  }
  if (u_isUWhiteSpace(static_cast<UChar32>(cp))) return CharClass::Space;
  return u_isalnum(static_cast<UChar32>(cp)) || u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_ALPHABETIC)
             ? CharClass::Word
             : CharClass::Punct;
}

namespace {

CharClass classAt(std::string_view s, size_t i) { return classOf(decodeAt(s, i).cp); }

}  // namespace

size_t wordRight(std::string_view line, size_t i) {
  while (i < line.size() && classAt(line, i) == CharClass::Space) i = nextCharBoundary(line, i);
  if (i >= line.size()) return line.size();
  const CharClass run = classAt(line, i);
  while (i < line.size() && classAt(line, i) == run) i = nextCharBoundary(line, i);
  return i;
}

size_t wordLeft(std::string_view line, size_t i) {
  if (i > line.size()) i = line.size();
  while (i > 0) {
    const size_t p = prevCharBoundary(line, i);
    if (classAt(line, p) != CharClass::Space) break;
    i = p;
  }
  if (i == 0) return 0;
  const CharClass run = classAt(line, prevCharBoundary(line, i));
  while (i > 0) {
    const size_t p = prevCharBoundary(line, i);
    if (classAt(line, p) != run) break;
    i = p;
  }
  return i;
}

ByteSpan runAt(std::string_view line, size_t i) {
  if (line.empty()) return {0, 0};
  if (i > line.size()) i = line.size();
  i = floorCharBoundary(line, i);
  size_t probe = i;
  if (probe == line.size()) probe = prevCharBoundary(line, probe);
  const CharClass run = classAt(line, probe);
  size_t b = probe;
  while (b > 0) {
    const size_t p = prevCharBoundary(line, b);
    if (classAt(line, p) != run) break;
    b = p;
  }
  size_t e = probe;
  while (e < line.size() && classAt(line, e) == run) e = nextCharBoundary(line, e);
  return {b, e};
}

std::optional<ByteSpan> findWordAt(std::string_view line, size_t i) {
  if (i > line.size()) return std::nullopt;
  size_t probe = i;
  if (probe == line.size() || classAt(line, probe) != CharClass::Word) {
    if (probe == 0) return std::nullopt;
    probe = prevCharBoundary(line, probe);
    if (classAt(line, probe) != CharClass::Word) return std::nullopt;
  }
  return runAt(line, probe);
}

bool isWholeWord(std::string_view text, size_t begin, size_t end) {
  if (begin > 0 && classAt(text, prevCharBoundary(text, begin)) == CharClass::Word) return false;
  if (end < text.size() && classAt(text, end) == CharClass::Word) return false;
  return true;
}

}  // namespace ui::editor
