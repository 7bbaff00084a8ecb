// The formatter follows the verbs of the texts it renders: %s %d %v %q %x %X %c %t %f %e %g, the flags
// "-+ 0#", a width and a precision. Wrong or missing arguments are written into the result, in the
// same shapes that the system's existing texts use ("%!d(string=abc)", "%!v(MISSING)",
// "%!(EXTRA int=1)"), so a broken message is visible and never a crash.
#include <charconv>
#include <cmath>
#include <cstring>

#include "util/char_class.h"
#include "util/format.h"
#include "util/utf8.h"

namespace util {

namespace {

// Parsed flags, width and precision of one verb. A width or prec of -1 means it was not given, and
// formatArgs caps any given value at 100000.
struct Spec {
  bool minus = false, plus = false, space = false, zero = false, sharp = false;
  int width = -1;
  int prec = -1;
};

// Type names shown inside the error shapes, e.g. the "string" in "%!d(string=abc)"; a Float shows
// as "float64".
const char* kindName(FmtArg::Kind k) {
  switch (k) {
    case FmtArg::Kind::Int: return "int";
    case FmtArg::Kind::Uint: return "uint";
    case FmtArg::Kind::Float: return "float64";
    case FmtArg::Kind::Str: return "string";
    case FmtArg::Kind::Bool: return "bool";
  }
  return "?";
}

// Plain decimal of an Int or Uint with no flags applied; natural() uses it for %v-style output
// inside error shapes.
std::string toDecimal(const FmtArg& a) {
  char buf[32];
  auto r = a.kind == FmtArg::Kind::Int ? std::to_chars(buf, buf + sizeof buf, a.i)
                                       : std::to_chars(buf, buf + sizeof buf, a.u);
  return std::string(buf, r.ptr);
}

// Applies width padding; the width counts characters, not bytes.
void pad(std::string& out, std::string_view body, const Spec& sp, bool numeric) {
  // Count code points, not bytes, so "é" fills one column. A body already as wide as the width, or
  // wider, is appended untouched.
  size_t len = utf8::countCodePoints(body);
  if (sp.width < 0 || len >= static_cast<size_t>(sp.width)) {
    out.append(body);
    return;
  }
  size_t fill = static_cast<size_t>(sp.width) - len;
  // '-' pads on the right and wins over '0'. Zero fill is only used for numeric bodies, so "%05s"
  // still pads a string with spaces.
  if (sp.minus) {
    out.append(body);
    out.append(fill, ' ');
  } else if (sp.zero && numeric) {
    // Zeros go after the sign and a "0x" prefix.
    size_t signLen = (!body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' ')) ? 1 : 0;
    // Example "%#08x" of 255: the body is "0xff" with no sign, the prefix moves signLen to 2, and
    // the fill goes after it, giving "0x0000ff". "%06d" of -42 gives "-00042".
    if (body.size() >= signLen + 2 && body[signLen] == '0' && (body[signLen + 1] == 'x' || body[signLen + 1] == 'X')) {
      signLen += 2;
    }
    out.append(body.substr(0, signLen));
    out.append(fill, '0');
    out.append(body.substr(signLen));
  } else {
    out.append(fill, ' ');
    out.append(body);
  }
}

// Digits arrive as a magnitude. A minus sign wins over '+', and '+' wins over ' ' when both flags
// are set.
std::string withSign(std::string digits, bool negative, const Spec& sp) {
  if (negative) return "-" + digits;
  if (sp.plus) return "+" + digits;
  if (sp.space) return " " + digits;
  return digits;
}

std::string formatInt(const FmtArg& a, int base, bool upper, const Spec& sp) {
  bool neg = a.kind == FmtArg::Kind::Int && a.i < 0;
  // The magnitude is taken in unsigned arithmetic (0 - value), so the most negative Int is negated
  // without overflow.
  uint64_t mag = a.kind == FmtArg::Kind::Int ? (neg ? 0 - static_cast<uint64_t>(a.i) : static_cast<uint64_t>(a.i))
                                             : a.u;
  // 72 bytes hold the longest case, base 2.
  char buf[72];
  auto r = std::to_chars(buf, buf + sizeof buf, mag, base);
  std::string digits(buf, r.ptr);
  // Only a–f exist as letters in these digits, so only they are raised for %X.
  if (upper) {
    for (char& c : digits) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c);
  }
  // A precision is a minimum digit count, zero-filled before the "0x" prefix and sign are added.
  // "%#.5x" of 255 gives "0x000ff".
  if (sp.prec >= 0 && digits.size() < static_cast<size_t>(sp.prec)) {
    digits.insert(0, static_cast<size_t>(sp.prec) - digits.size(), '0');
  }
  if (sp.sharp && base == 16) digits.insert(0, upper ? "0X" : "0x");
  return withSign(std::move(digits), neg, sp);
}

std::string specialFloat(double v, const Spec& sp) {
  // Infinities and NaN ignore precision. NaN never carries a sign, and +Inf always shows '+'
  // unless the space flag asks for " Inf".
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Inf" : (sp.space ? " Inf" : "+Inf");
}

// Shortest representation that reads back exactly, in %e form when the exponent is below -4 or
// at least 6 (so 1e6 prints as "1e+06" and 123456 as "123456").
std::string shortestFloat(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string sci(buf, r.ptr);
  size_t e = sci.find('e');
  // The exponent is read back from the shortest scientific form. 0.0001 has exponent -4 and prints
  // fixed as "0.0001"; 0.00001 has -5 and stays "1e-05".
  int exp = std::atoi(sci.c_str() + e + 1);
  if (exp < -4 || exp >= 6) return sci;
  r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

std::string formatFloat(double v, char verb, const Spec& sp) {
  if (std::isnan(v) || std::isinf(v)) return specialFloat(v, sp);
  // Work on the magnitude and add the sign last through withSign; signbit makes -0.0 print as
  // "-0".
  bool neg = std::signbit(v);
  double mag = std::fabs(v);
  // Precision is capped at 400. The 1100-byte buffer then holds the widest fixed output: about 309
  // integer digits of the largest double plus 400 decimals.
  int prec = sp.prec < 0 ? -1 : (sp.prec > 400 ? 400 : sp.prec);
  std::string body;
  std::string buf(1100, '\0');
  char* b = buf.data();
  char* end = b + buf.size();
  std::to_chars_result r{};
  switch (verb) {
    case 'f':
    case 'F':
      // %f without a precision shows 6 decimals.
      r = std::to_chars(b, end, mag, std::chars_format::fixed, prec < 0 ? 6 : prec);
      body.assign(b, r.ptr);
      break;
    case 'e':
    case 'E':
      r = prec < 0 ? std::to_chars(b, end, mag, std::chars_format::scientific, 6)
                   : std::to_chars(b, end, mag, std::chars_format::scientific, prec);
      body.assign(b, r.ptr);
      break;
    case 'x':
    case 'X': {
      // to_chars writes hex floats without "0x" and with a one-digit exponent, e.g. "1.8p+1". The
      // text is split at 'p' and rebuilt as "0x1.8p+01".
      r = prec < 0 ? std::to_chars(b, end, mag, std::chars_format::hex)
                   : std::to_chars(b, end, mag, std::chars_format::hex, prec);
      std::string h(b, r.ptr);
      size_t p = h.find('p');
      // Two exponent digits at least, as in "0x1.8p+01".
      std::string mant = h.substr(0, p);
      std::string ex = h.substr(p + 1);
      char sign = '+';
      if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) sign = ex[0], ex.erase(0, 1);
      if (ex.size() < 2) ex.insert(0, 2 - ex.size(), '0');
      body = "0x" + mant + "p" + sign + ex;
      if (verb == 'X') {
        // %X raises every letter, so the prefix and exponent mark become "0X" and "P" too.
        for (char& c : body) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      }
      break;
    }
    default:  // g, G, v
      // %g, %G and %v without a precision give the shortest exact form. A precision of 0 counts as
      // one significant digit.
      if (prec < 0) {
        body = shortestFloat(mag);
      } else {
        r = std::to_chars(b, end, mag, std::chars_format::general, prec == 0 ? 1 : prec);
        body.assign(b, r.ptr);
      }
      break;
  }
  // Only the exponent letter is raised for %E and %G; digits and "Inf" are already final.
  if (verb == 'E' || verb == 'G') {
    for (char& c : body) c = static_cast<char>(c == 'e' ? 'E' : c);
  }
  return withSign(std::move(body), neg, sp);
}

bool printable(char32_t cp) {
  if (cp == ' ') return true;
  // Space counts as printable, while C0 controls and DEL never do. Everything else follows the
  // Unicode graphic class.
  if (cp < 0x20 || cp == 0x7F) return false;
  return isGraphicChar(cp);
}

// Writes the low `digits` nibbles of v, most significant first, in lowercase: (7, "\\x", 2) gives
// "\x07".
void hexByte(std::string& out, const char* prefix, unsigned v, int digits) {
  static const char* hx = "0123456789abcdef";
  out += prefix;
  for (int i = digits - 1; i >= 0; --i) out.push_back(hx[(v >> (4 * i)) & 0xF]);
}

// Appends one character in quoted form: named escapes, printable characters as they are, the rest
// as \u or \U escapes.
void quoteRune(std::string& out, char32_t cp, char quote) {
  switch (cp) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
    case '\\': out += "\\\\"; return;
    default: break;
  }
  if (cp == static_cast<char32_t>(quote)) {
    out.push_back('\\');
    out.push_back(quote);
  } else if (printable(cp)) {
    utf8::append(out, cp);
  } else if (cp < 0x80) {
    hexByte(out, "\\x", cp, 2);
  } else if (cp < 0x10000) {
    hexByte(out, "\\u", cp, 4);
  } else {
    hexByte(out, "\\U", cp, 8);
  }
}

std::string quoteString(std::string_view s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    // An undecodable sequence is shown as \x of its first byte, and the loop moves on by d.len.
    utf8::Decoded d = utf8::decode(s, i);
    if (!d.valid) {
      hexByte(out, "\\x", static_cast<unsigned char>(s[i]), 2);
    } else {
      quoteRune(out, d.cp, '"');
    }
    i += d.len;
  }
  out += "\"";
  return out;
}

std::string quoteChar(char32_t cp) {
  // Values past the Unicode range, and surrogates, are quoted as the replacement character.
  if (cp > utf8::kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF)) cp = utf8::kReplacement;
  std::string out = "'";
  quoteRune(out, cp, '\'');
  out += "'";
  return out;
}

// Two hex digits per byte with no separators, so "hi" gives "6869".
std::string hexString(std::string_view s, bool upper) {
  static const char* lo = "0123456789abcdef";
  static const char* up = "0123456789ABCDEF";
  const char* hx = upper ? up : lo;
  std::string out;
  out.reserve(s.size() * 2);
  for (unsigned char c : s) {
    out.push_back(hx[c >> 4]);
    out.push_back(hx[c & 0xF]);
  }
  return out;
}

// The natural form of an argument, as %v prints it.
std::string natural(const FmtArg& a) {
  switch (a.kind) {
    case FmtArg::Kind::Int:
    case FmtArg::Kind::Uint: return toDecimal(a);
    // An empty Spec gives floats their shortest exact form, with no flags or width.
    case FmtArg::Kind::Float: return formatFloat(a.f, 'g', Spec{});
    case FmtArg::Kind::Str: return std::string(a.s);
    case FmtArg::Kind::Bool: return a.b ? "true" : "false";
  }
  return {};
}

// Flags and width are ignored here. "%d" given the string "abc" yields "%!d(string=abc)".
void badVerb(std::string& out, char verb, const FmtArg& a) {
  out += "%!";
  out.push_back(verb);
  out += "(";
  out += kindName(a.kind);
  out += "=";
  out += natural(a);
  out += ")";
}

bool isInt(const FmtArg& a) { return a.kind == FmtArg::Kind::Int || a.kind == FmtArg::Kind::Uint; }

// Formats one argument; false when the verb does not fit the argument.
bool formatOne(std::string& out, char verb, const Spec& sp, const FmtArg& a) {
  using K = FmtArg::Kind;
  switch (verb) {
    case 'v':
      // %v picks the form by kind: floats as %g and integers as decimal, both keeping the flags.
      // With '#' a string is quoted; a bool prints true/false.
      if (a.kind == K::Float) return pad(out, formatFloat(a.f, 'g', sp), sp, true), true;
      if (isInt(a)) return pad(out, formatInt(a, 10, false, sp), sp, true), true;
      if (a.kind == K::Str && sp.sharp) return pad(out, quoteString(a.s), sp, false), true;
      return pad(out, natural(a), sp, false), true;
    case 's':
      if (a.kind != K::Str) return false;
      if (sp.prec >= 0) {
        std::string_view s = a.s;
        size_t i = 0;
        // The precision counts characters, so a multi-byte character is never cut. "%.2s" of
        // "héllo" gives "hé", and "%.s" gives an empty string.
        for (int n = 0; n < sp.prec && i < s.size(); ++n) i = utf8::next(s, i);
        return pad(out, s.substr(0, i), sp, false), true;
      }
      return pad(out, a.s, sp, false), true;
    case 'q':
      if (a.kind == K::Str) return pad(out, quoteString(a.s), sp, false), true;
      if (isInt(a)) {
        // A negative Int becomes 0xFFFFFFFF, past the Unicode range, so it quotes as the
        // replacement character, as any value over 32 bits does. 65 gives "'A'".
        uint64_t v = a.kind == K::Int ? (a.i < 0 ? 0xFFFFFFFFull : static_cast<uint64_t>(a.i)) : a.u;
        return pad(out, quoteChar(v > 0xFFFFFFFFull ? utf8::kReplacement : static_cast<char32_t>(v)), sp,
                   false),
               true;
      }
      return false;
    case 'd':
      if (!isInt(a)) return false;
      return pad(out, formatInt(a, 10, false, sp), sp, true), true;
    case 'b':
    case 'o':
      if (!isInt(a)) return false;
      return pad(out, formatInt(a, verb == 'b' ? 2 : 8, false, sp), sp, true), true;
    case 'x':
    case 'X':
      if (isInt(a)) return pad(out, formatInt(a, 16, verb == 'X', sp), sp, true), true;
      // %x of a string hex-dumps its bytes; %x of a float gives a hex float.
      if (a.kind == K::Str) return pad(out, hexString(a.s, verb == 'X'), sp, false), true;
      if (a.kind == K::Float) return pad(out, formatFloat(a.f, verb, sp), sp, true), true;
      return false;
    case 'c':
      if (!isInt(a)) return false;
      {
        // As with %q, negative or out-of-range values print the replacement character.
        uint64_t v = a.kind == K::Int ? (a.i < 0 ? 0xFFFFFFFFull : static_cast<uint64_t>(a.i)) : a.u;
        return pad(out, utf8::encode(v > utf8::kMaxCodePoint ? utf8::kReplacement : static_cast<char32_t>(v)),
                   sp, false),
               true;
      }
    case 't':
      if (a.kind != K::Bool) return false;
      return pad(out, a.b ? "true" : "false", sp, false), true;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      if (a.kind != K::Float) return false;
      return pad(out, formatFloat(a.f, verb, sp), sp, true), true;
    default:
      return false;
  }
}

}  // namespace

std::string formatArgs(std::string_view fmt, std::span<const FmtArg> args) {
  std::string out;
  // The reserve is a size estimate only: the text plus 16 bytes per argument.
  out.reserve(fmt.size() + 16 * args.size());
  size_t argi = 0;
  size_t i = 0;
  while (i < fmt.size()) {
    size_t pct = fmt.find('%', i);
    if (pct == std::string_view::npos) {
      out.append(fmt.substr(i));
      break;
    }
    out.append(fmt.substr(i, pct - i));
    i = pct + 1;
    Spec sp;
    // Flags may repeat and come in any order, and each only sets its bit.
    for (; i < fmt.size(); ++i) {
      char c = fmt[i];
      if (c == '-') sp.minus = true;
      else if (c == '+') sp.plus = true;
      else if (c == ' ') sp.space = true;
      else if (c == '0') sp.zero = true;
      else if (c == '#') sp.sharp = true;
      else break;
    }
    auto number = [&](int& dst) {
      int v = 0;
      bool any = false;
      while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
        // Digits past 100000 are still consumed so the verb is found, but the value stops growing.
        // It is then capped, so "%9999999d" has width 100000.
        if (v < 100000) v = v * 10 + (fmt[i] - '0');
        ++i;
        any = true;
      }
      if (any) dst = v > 100000 ? 100000 : v;
      return any;
    };
    number(sp.width);
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      // A '.' with no digits means precision 0.
      if (!number(sp.prec)) sp.prec = 0;
    }
    // A text ending right after '%', its flags or its width gives "%!(NOVERB)" and stops there,
    // with no argument used.
    if (i >= fmt.size()) {
      out += "%!(NOVERB)";
      break;
    }
    // The verb is one character; a non-ASCII byte here takes its whole character with it.
    utf8::Decoded vd = utf8::decode(fmt, i);
    std::string_view verbText = fmt.substr(i, vd.len);
    i += vd.len;
    // "%%" uses no argument, and any flags before it are dropped.
    if (verbText == "%") {
      out.push_back('%');
      continue;
    }
    // A multi-byte verb gets the placeholder '?'; it is reported below by its full text.
    char verb = verbText.size() == 1 ? verbText[0] : '?';
    if (verb == 'w') verb = 'v';  // an error value prints as its text
    // The argument list runs out: "%d %d" with one argument gives "1 %!d(MISSING)".
    if (argi >= args.size()) {
      out += "%!";
      out.append(verbText);
      out += "(MISSING)";
      continue;
    }
    const FmtArg& a = args[argi++];
    // A non-ASCII verb still uses up its argument and shows it in the bad-verb shape, with the
    // verb's own text.
    if (verbText.size() != 1) {
      out += "%!";
      out.append(verbText);
      out += "(";
      out += kindName(a.kind);
      out += "=";
      out += natural(a);
      out += ")";
      continue;
    }
    if (!formatOne(out, verb, sp, a)) badVerb(out, verb, a);
  }
  // Unused arguments are listed once at the end, e.g. "%!(EXTRA int=1, string=x)".
  if (argi < args.size()) {
    out += "%!(EXTRA ";
    for (size_t k = argi; k < args.size(); ++k) {
      if (k > argi) out += ", ";
      out += kindName(args[k].kind);
      out += "=";
      out += natural(args[k]);
    }
    out += ")";
  }
  return out;
}

}  // namespace util
