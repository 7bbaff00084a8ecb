/*
 * Classifies code points as space, word or punctuation and finds runs of one class by stepping
 * over UTF-8 boundaries with util::utf8::next and prev. wordRight and wordLeft skip blanks and
 * then one run; runAt grows a run both ways from one probe character, and findWordAt narrows it to
 * word characters.
 */
#include "ui/editor/words.h"

#include <unicode/uchar.h>

#include "util/utf8.h"

namespace ui::editor {

CharClass classOf(char32_t cp) {
  if (cp == ' ' || cp == '\t' || cp == '\r' || cp == '\n' || cp == 0x3000) return CharClass::Space;
  if (cp < 0x80) {
    const bool alnum = (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    return alnum || cp == '_' ? CharClass::Word : CharClass::Punct;
  }
  // Above ASCII, ICU decides: Unicode white space is space, alphanumeric or alphabetic code points
  // are words, the rest punctuation.
  if (u_isUWhiteSpace(static_cast<UChar32>(cp))) return CharClass::Space;
  return u_isalnum(static_cast<UChar32>(cp)) || u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_ALPHABETIC)
             ? CharClass::Word
             : CharClass::Punct;
}

namespace {

CharClass classAt(std::string_view s, size_t i) { return classOf(util::utf8::decode(s, i).cp); }

}  // namespace

size_t wordRight(std::string_view line, size_t i) {
  while (i < line.size() && classAt(line, i) == CharClass::Space) i = util::utf8::next(line, i);
  if (i >= line.size()) return line.size();
  const CharClass run = classAt(line, i);
  while (i < line.size() && classAt(line, i) == run) i = util::utf8::next(line, i);
  return i;
}

size_t wordLeft(std::string_view line, size_t i) {
  if (i > line.size()) i = line.size();
  while (i > 0) {
    const size_t p = util::utf8::prev(line, i);
    if (classAt(line, p) != CharClass::Space) break;
    i = p;
  }
  if (i == 0) return 0;
  // The character before i fixes the class: in "a+b  " from offset 5 the two spaces are skipped,
  // then the run "b" gives 2.
  const CharClass run = classAt(line, util::utf8::prev(line, i));
  while (i > 0) {
    const size_t p = util::utf8::prev(line, i);
    if (classAt(line, p) != run) break;
    i = p;
  }
  return i;
}

ByteSpan runAt(std::string_view line, size_t i) {
  if (line.empty()) return {0, 0};
  if (i > line.size()) i = line.size();
  // i is snapped back to a character start; at the line's end the last character is probed
  // instead.
  i = util::utf8::floor(line, i);
  size_t probe = i;
  if (probe == line.size()) probe = util::utf8::prev(line, probe);
  const CharClass run = classAt(line, probe);
  size_t b = probe;
  while (b > 0) {
    const size_t p = util::utf8::prev(line, b);
    if (classAt(line, p) != run) break;
    b = p;
  }
  size_t e = probe;
  while (e < line.size() && classAt(line, e) == run) e = util::utf8::next(line, e);
  return {b, e};
}

std::optional<ByteSpan> findWordAt(std::string_view line, size_t i) {
  if (i > line.size()) return std::nullopt;
  size_t probe = i;
  // A word starting at i wins; otherwise the character before i is tried, so a caret right after a
  // word still finds it.
  if (probe == line.size() || classAt(line, probe) != CharClass::Word) {
    if (probe == 0) return std::nullopt;
    probe = util::utf8::prev(line, probe);
    if (classAt(line, probe) != CharClass::Word) return std::nullopt;
  }
  return runAt(line, probe);
}

bool isWholeWord(std::string_view text, size_t begin, size_t end) {
  // In "foo_bar", [0,3) is not whole because "_" is a word character.
  if (begin > 0 && classAt(text, util::utf8::prev(text, begin)) == CharClass::Word) return false;
  if (end < text.size() && classAt(text, end) == CharClass::Word) return false;
  return true;
}

}  // namespace ui::editor
