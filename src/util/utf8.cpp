#include "util/utf8.h"

#include <algorithm>

namespace util::utf8 {

namespace {

bool isCont(unsigned char c) { return (c & 0xC0) == 0x80; }

bool isSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

}  // namespace

Decoded decode(std::string_view s, size_t pos) {
  if (pos >= s.size()) return {kReplacement, 0, false};
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
  const size_t avail = s.size() - pos;
  const unsigned char c0 = p[0];
  if (c0 < 0x80) return {c0, 1, true};
  const Decoded bad{kReplacement, 1, false};
  size_t need;
  char32_t cp;
  char32_t min;
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    need = 2, cp = c0 & 0x1F, min = 0x80;
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    need = 3, cp = c0 & 0x0F, min = 0x800;
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    need = 4, cp = c0 & 0x07, min = 0x10000;
  } else {
    return bad;
  }
  if (avail < need) return bad;
  for (size_t i = 1; i < need; ++i) {
    if (!isCont(p[i])) return bad;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if (cp < min || cp > kMaxCodePoint || isSurrogate(cp)) return bad;
  return {cp, need, true};
}

void append(std::string& out, char32_t cp) {
  if (cp > kMaxCodePoint || isSurrogate(cp)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string encode(char32_t cp) {
  std::string out;
  append(out, cp);
  return out;
}

bool isValid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    Decoded d = decode(s, i);
    if (!d.valid) return false;
    i += d.len;
  }
  return true;
}

std::string sanitize(std::string_view s) {
  if (isValid(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size();) {
    Decoded d = decode(s, i);
    if (d.valid) {
      out.append(s.substr(i, d.len));
    } else {
      append(out, kReplacement);
    }
    i += d.len;
  }
  return out;
}

size_t countCodePoints(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += decode(s, i).len) ++n;
  return n;
}

size_t utf16Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    Decoded d = decode(s, i);
    n += utf16Units(d);
    i += d.len;
  }
  return n;
}

size_t byteAtUtf16(std::string_view line, size_t units) {
  size_t count = 0;
  for (size_t i = 0; i < line.size();) {
    if (count >= units) return i;
    Decoded d = decode(line, i);
    count += utf16Units(d);
    if (count > units) return i;  // the column is inside this character's surrogate pair
    i += d.len;
  }
  return line.size();
}

void Utf16Counter::feed(std::string_view piece) {
  if (!held_.empty()) {
    // Finish the characters that start in the held bytes with the first bytes of this piece.
    const size_t heldLen = held_.size();
    const size_t take = std::min<size_t>(piece.size(), 3);
    held_.append(piece.substr(0, take));
    size_t j = 0;
    while (j < heldLen) {
      Decoded d = decode(held_, j);
      if (!d.valid && held_.size() - j < 4 && take == piece.size()) {
        held_.erase(0, j);  // still too short to tell: wait for the next piece
        return;
      }
      units_ += utf16Units(d);
      j += d.len;
    }
    held_.clear();
    piece.remove_prefix(j - heldLen);
  }
  for (size_t i = 0; i < piece.size();) {
    if (static_cast<unsigned char>(piece[i]) < 0x80) {
      ++units_;
      ++i;
      continue;
    }
    Decoded d = decode(piece, i);
    // An invalid read near the end may be a character the next piece completes.
    if (!d.valid && piece.size() - i < 4) {
      held_.assign(piece.substr(i));
      return;
    }
    units_ += utf16Units(d);
    i += d.len;
  }
}

size_t Utf16Counter::total() const { return units_ + utf16Length(held_); }

std::u16string toUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    Decoded d = decode(s, i);
    if (d.cp >= 0x10000) {
      char32_t v = d.cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(d.cp));
    }
    i += d.len;
  }
  return out;
}

std::string fromUtf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    append(out, c);  // a lone surrogate becomes U+FFFD here
  }
  return out;
}

size_t next(std::string_view s, size_t pos) {
  if (pos >= s.size()) return s.size();
  return pos + decode(s, pos).len;
}

size_t prev(std::string_view s, size_t pos) {
  if (pos == 0) return 0;
  return floor(s, std::min(pos, s.size()) - 1);
}

size_t floor(std::string_view s, size_t pos) {
  if (pos >= s.size()) return s.size();
  // A character covering pos starts at the nearest byte before it that is not a continuation byte,
  // at most three bytes back; every such byte starts a character of its own.
  for (size_t back = 1; back <= 3 && back <= pos; ++back) {
    const size_t start = pos - back;
    if (isCont(static_cast<unsigned char>(s[start]))) continue;
    return start + decode(s, start).len > pos ? start : pos;
  }
  return pos;
}

std::string_view truncate(std::string_view s, size_t maxBytes) {
  if (s.size() <= maxBytes) return s;
  // A valid character that the cut would split starts at most three bytes before the cut; lead
  // bytes are never inside another valid character, so the first one found that spans is it.
  for (size_t back = 1; back <= 3 && back <= maxBytes; ++back) {
    size_t start = maxBytes - back;
    if (isCont(static_cast<unsigned char>(s[start]))) continue;
    Decoded d = decode(s, start);
    if (d.valid && start + d.len > maxBytes) return s.substr(0, start);
    break;
  }
  return s.substr(0, maxBytes);
}

}  // namespace util::utf8
