#include "app/docs/doc_codec.h"

#include <unicode/ucnv.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "util/utf8.h"

namespace app {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isCont(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// Eight ASCII bytes per step, and multi-byte forms checked in place without decoding them.
bool validUTF8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      if ((w & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
    } else if (c >= 0xC2 && c <= 0xDF) {
      if (i + 1 >= n || !isCont(p[i + 1])) return false;
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      if (i + 2 >= n || !isCont(p[i + 1]) || !isCont(p[i + 2])) return false;
      if ((c == 0xE0 && p[i + 1] < 0xA0) || (c == 0xED && p[i + 1] > 0x9F)) return false;
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      if (i + 3 >= n || !isCont(p[i + 1]) || !isCont(p[i + 2]) || !isCont(p[i + 3])) return false;
      if ((c == 0xF0 && p[i + 1] < 0x90) || (c == 0xF4 && p[i + 1] > 0x8F)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

namespace {

enum class Replacement { Allowed, Refused };

// UTF-16 units to UTF-8, written straight into a buffer sized for the worst case. A surrogate without
// its partner becomes U+FFFD; with Refused, any U+FFFD (read or produced) fails the conversion.
std::optional<std::string> fromUTF16(const char16_t* u, size_t n, Replacement rep) {
  std::string out(n * 3, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  for (size_t i = 0; i < n; ++i) {
    char32_t c = u[i];
    if (c < 0x80) {
      *o++ = static_cast<unsigned char>(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
        ++i;
      } else {
        c = kReplacement;
      }
    }
    if (c == kReplacement && rep == Replacement::Refused) return std::nullopt;
    if (c < 0x800) {
      *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
      *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
      *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
      *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
  }
  out.resize(static_cast<size_t>(o - reinterpret_cast<unsigned char*>(out.data())));
  return out;
}

struct ConverterClose {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// A GB18030 converter that stops at the first unmappable or malformed sequence.
Converter openGB18030() {
  UErrorCode err = U_ZERO_ERROR;
  Converter c(ucnv_open("GB18030", &err));
  if (U_FAILURE(err)) return nullptr;
  ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  if (U_FAILURE(err)) return nullptr;
  return c;
}

// GB18030 to UTF-8. For a cut file the converter is not flushed, so a character split by the cut
// stays pending in it and is dropped rather than reported as an error.
std::optional<std::string> decodeGB18030(std::string_view bytes, ByteSpan span) {
  Converter cnv = openGB18030();
  if (!cnv) return std::nullopt;
  // Every GB18030 byte sequence yields at most one UTF-16 unit per byte.
  std::u16string units(bytes.size() + 1, u'\0');
  UChar* target = reinterpret_cast<UChar*>(units.data());
  UChar* const begin = target;
  const char* source = bytes.data();
  UErrorCode err = U_ZERO_ERROR;
  ucnv_toUnicode(cnv.get(), &target, begin + units.size(), &source, bytes.data() + bytes.size(), nullptr,
                 span == ByteSpan::Whole, &err);
  if (U_FAILURE(err)) return std::nullopt;
  return fromUTF16(units.data(), static_cast<size_t>(target - begin), Replacement::Refused);
}

std::optional<std::string> encodeGB18030(std::string_view text) {
  if (!validUTF8(text)) return std::nullopt;
  Converter cnv = openGB18030();
  if (!cnv) return std::nullopt;
  std::u16string units = util::utf8::toUtf16(text);
  // At most four bytes per UTF-16 unit.
  std::string out(units.size() * 4 + 4, '\0');
  char* target = out.data();
  const UChar* source = reinterpret_cast<const UChar*>(units.data());
  UErrorCode err = U_ZERO_ERROR;
  ucnv_fromUnicode(cnv.get(), &target, out.data() + out.size(), &source, source + units.size(), nullptr, true, &err);
  if (U_FAILURE(err)) return std::nullopt;
  out.resize(static_cast<size_t>(target - out.data()));
  return out;
}

std::string encodeUTF16(std::string_view text, ByteOrder order) {
  std::u16string units = util::utf8::toUtf16(text);
  std::string out;
  out.reserve(2 + units.size() * 2);
  out += order == ByteOrder::LittleEndian ? "\xff\xfe" : "\xfe\xff";
  for (char16_t u : units) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    if (order == ByteOrder::LittleEndian) {
      out += lo;
      out += hi;
    } else {
      out += hi;
      out += lo;
    }
  }
  return out;
}

}  // namespace

size_t incompleteUTF8Tail(std::string_view s) {
  // Look back over at most three bytes for the lead byte of the last sequence.
  for (size_t back = 1; back <= 3 && back <= s.size(); ++back) {
    auto c = static_cast<unsigned char>(s[s.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: keep looking
    size_t need = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (need == 0 || need <= back) return 0;  // ASCII, a malformed lead, or a complete sequence
    if (back >= 2) {
      // The second byte must be one that can follow this lead, or the tail is simply malformed.
      auto c1 = static_cast<unsigned char>(s[s.size() - back + 1]);
      unsigned char lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
      unsigned char hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
      if (c1 < lo || c1 > hi) return 0;
    }
    return back;
  }
  return 0;
}

namespace {

// Where the text lies in the bytes when they can be used as they are: after a UTF-8 mark (kept as it
// is), or valid UTF-8 throughout. A cut file loses the character split by the cut.
struct Slice {
  fileEncoding enc;
  size_t off, len;
};

std::optional<Slice> utf8Slice(std::string_view bytes, ByteSpan span) {
  const bool cut = span == ByteSpan::Cut;
  if (bytes.starts_with("\xef\xbb\xbf")) {
    std::string_view rest = bytes.substr(3);
    if (cut) rest.remove_suffix(incompleteUTF8Tail(rest));
    return Slice{fileEncoding::encUTF8BOM, 3, rest.size()};
  }
  std::string_view body = bytes;
  if (cut) body.remove_suffix(incompleteUTF8Tail(body));
  if (validUTF8(body)) return Slice{fileEncoding::encUTF8, 0, body.size()};
  return std::nullopt;
}

std::optional<Decoded> decodeOther(std::string_view bytes, ByteSpan span) {
  if (bytes.starts_with("\xff\xfe") || bytes.starts_with("\xfe\xff")) {
    const bool le = bytes[0] == '\xff';
    std::string_view rest = bytes.substr(2);
    if (span == ByteSpan::Cut) {
      rest.remove_suffix(rest.size() % 2);
      // A high surrogate as the last unit lost its partner to the cut.
      if (rest.size() >= 2) {
        auto hi = static_cast<unsigned char>(rest[rest.size() - (le ? 1 : 2)]);
        if (hi >= 0xD8 && hi <= 0xDB) rest.remove_suffix(2);
      }
    }
    return Decoded{decodeUTF16(rest, le ? ByteOrder::LittleEndian : ByteOrder::BigEndian),
                   le ? fileEncoding::encUTF16LE : fileEncoding::encUTF16BE};
  }
  if (auto gb = decodeGB18030(bytes, span)) return Decoded{std::move(*gb), fileEncoding::encGBK};
  return std::nullopt;
}

}  // namespace

std::optional<Decoded> decodeFile(std::string_view bytes, ByteSpan span) {
  if (auto s = utf8Slice(bytes, span)) return Decoded{std::string(bytes.substr(s->off, s->len)), s->enc};
  return decodeOther(bytes, span);
}

std::optional<Decoded> decodeOwnedFile(std::string&& bytes, ByteSpan span) {
  if (auto s = utf8Slice(bytes, span)) {
    bytes.resize(s->off + s->len);
    bytes.erase(0, s->off);
    return Decoded{std::move(bytes), s->enc};
  }
  return decodeOther(bytes, span);
}

std::string decodeUTF16(std::string_view bytes, ByteOrder order) {
  size_t n = bytes.size() / 2;
  std::u16string units(n, u'\0');
  for (size_t i = 0; i < n; ++i) {
    auto b0 = static_cast<unsigned char>(bytes[2 * i]), b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(order == ByteOrder::LittleEndian ? (b1 << 8) | b0 : (b0 << 8) | b1);
  }
  return *fromUTF16(units.data(), n, Replacement::Allowed);
}

std::string encodeFile(std::string_view text, fileEncoding enc) {
  switch (enc) {
    case fileEncoding::encUTF8BOM: return "\xef\xbb\xbf" + std::string(text);
    case fileEncoding::encUTF16LE: return encodeUTF16(text, ByteOrder::LittleEndian);
    case fileEncoding::encUTF16BE: return encodeUTF16(text, ByteOrder::BigEndian);
    case fileEncoding::encGBK:
      if (auto gb = encodeGB18030(text)) return std::move(*gb);
      return std::string(text);
    default: return std::string(text);
  }
}

std::string withLineEnding(std::string_view text, LineEnding eol) {
  if (eol == LineEnding::LF) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // taken with its '\n'
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// ---- Piecewise encoding ---------------------------------------------------------------------------

namespace {

// Re-cuts pieces of UTF-8 text so that none ends inside a character: an incomplete sequence at the
// end of a piece is held back in `held` (at most three bytes) and joined with the start of the next.
// The cuts fall where a decoder reading the whole text steps too, so the pieces decode as the whole
// text does. What is still held at the end of the text is the caller's to hand on.
template <class F>
void wholeChars(std::string& held, std::string_view s, F&& emit) {
  if (!held.empty()) {
    const size_t before = held.size();
    held.append(s.substr(0, std::min<size_t>(s.size(), 3)));
    if (incompleteUTF8Tail(held) == held.size()) return;  // still incomplete: the piece was tiny
    size_t pos = 0;
    while (pos < before) pos += util::utf8::decode(held, pos).len;
    emit(std::string_view(held).substr(0, pos));
    s.remove_prefix(pos - before);
    held.clear();
  }
  const size_t tail = incompleteUTF8Tail(s);
  emit(s.substr(0, s.size() - tail));
  held.assign(s.substr(s.size() - tail));
}

}  // namespace

struct FileEncoder::Impl {
  fileEncoding enc;
  LineEnding eol;
  bool started = false;
  bool lastCR = false;  // the last byte handed over was "\r" (a "\n" right after it gets none)
  std::string pending;  // UTF-16 and GB18030: text gathered for the next conversion
  std::string held;     // an incomplete character at the end of what was converted (see wholeChars)
  Converter gb;
  std::u16string units;
  std::string staging;

  // Text is converted in batches of this size, so the converters' cost per call does not count.
  static constexpr size_t kBatch = size_t{64} << 10;

  bool passesThrough() const {
    return enc != fileEncoding::encUTF16LE && enc != fileEncoding::encUTF16BE && enc != fileEncoding::encGBK;
  }

  void start(std::string& out) {
    if (started) return;
    started = true;
    switch (enc) {
      case fileEncoding::encUTF8BOM: out += "\xef\xbb\xbf"; break;
      case fileEncoding::encUTF16LE: out += "\xff\xfe"; break;
      case fileEncoding::encUTF16BE: out += "\xfe\xff"; break;
      case fileEncoding::encGBK: gb = openGB18030(); break;
      default: break;
    }
  }

  // Appends the piece to `to` with every "\n" written as the file's line ending.
  void appendWithEol(std::string_view piece, std::string& to) {
    if (eol == LineEnding::LF || piece.empty()) {
      to.append(piece);
      return;
    }
    const char* p = piece.data();
    const char* const end = p + piece.size();
    bool afterCR = lastCR;
    while (p < end) {
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      if (!nl) {
        to.append(p, static_cast<size_t>(end - p));
        break;
      }
      to.append(p, static_cast<size_t>(nl - p));
      if (!(nl > p ? nl[-1] == '\r' : afterCR)) to += '\r';
      to += '\n';
      afterCR = false;
      p = nl + 1;
    }
    lastCR = piece.back() == '\r';
  }

  void utf16(std::string_view text, std::string& out) {
    units = util::utf8::toUtf16(text);
    const size_t at = out.size();
    out.resize(at + units.size() * 2);
    char* o = out.data() + at;
    const bool le = enc == fileEncoding::encUTF16LE;
    for (char16_t u : units) {
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      *o++ = le ? lo : hi;
      *o++ = le ? hi : lo;
    }
  }

  void gb18030(std::string_view text, std::string& out, bool flush) {
    if (!gb) {
      out.append(text);  // no converter: the UTF-8 bytes, as encodeFile falls back
      return;
    }
    units = util::utf8::toUtf16(text);
    staging.resize(units.size() * 4 + 16);
    char* target = staging.data();
    const UChar* source = reinterpret_cast<const UChar*>(units.data());
    UErrorCode err = U_ZERO_ERROR;
    ucnv_fromUnicode(gb.get(), &target, staging.data() + staging.size(), &source, source + units.size(), nullptr, flush,
                     &err);
    if (U_FAILURE(err)) {
      out.append(text);  // not reached for valid UTF-8, which GB18030 holds in full
      return;
    }
    out.append(staging.data(), static_cast<size_t>(target - staging.data()));
  }

  // Converts the gathered text, whole characters only; an incomplete one at its end waits in `held`.
  void convertPending(std::string& out) {
    wholeChars(held, pending, [&](std::string_view chars) {
      if (enc == fileEncoding::encGBK) {
        gb18030(chars, out, false);
      } else {
        utf16(chars, out);
      }
    });
    pending.clear();
  }
};

FileEncoder::FileEncoder(fileEncoding enc, LineEnding eol) : impl_(std::make_unique<Impl>()) {
  impl_->enc = enc;
  impl_->eol = eol;
}

FileEncoder::~FileEncoder() = default;

void FileEncoder::feed(std::string_view piece, std::string& out) {
  Impl& m = *impl_;
  m.start(out);
  if (m.passesThrough()) {
    m.appendWithEol(piece, out);
    return;
  }
  m.appendWithEol(piece, m.pending);
  if (m.pending.size() >= Impl::kBatch) m.convertPending(out);
}

void FileEncoder::finish(std::string& out) {
  Impl& m = *impl_;
  m.start(out);
  if (m.passesThrough()) return;
  m.convertPending(out);
  // Bytes still held are an incomplete character at the very end: encoded as the whole text would.
  if (m.enc == fileEncoding::encGBK) {
    m.gb18030(m.held, out, true);
  } else {
    m.utf16(m.held, out);
  }
  m.held.clear();
}

bool UTF8Check::feed(std::string_view piece) {
  if (valid_) wholeChars(held_, piece, [this](std::string_view chars) { valid_ = valid_ && validUTF8(chars); });
  return valid_;
}

bool UTF8Check::valid() const { return valid_ && held_.empty(); }

}  // namespace app
