/*
 * Builds the two code themes once each and answers colour and font lookups on them. makeDark and
 * makeLight set every chrome colour and then pass a token colour table to fillTokens, which also
 * sets the plain-text entry and the bold and italic kinds. oneDarkVivid and oneLight each keep
 * their theme in a function-local static and hand out a reference to it, and codeTheme picks
 * between the two. colorOf and fontOf read the tokens array by the kind's numeric value.
 */
#include "syntax/code_theme.h"

#include <algorithm>
#include <cmath>

namespace syntax {

Color Color::scaled(float f) const {
  Color c = *this;
  // Only alpha changes. lround returns a long, so the clamp bounds are long literals. For example
  // a = 0x42 (66) with f = 0.5 gives 33, and f = 4 gives 264, which is clamped to 255; a negative
  // f clamps to 0.
  c.a = static_cast<uint8_t>(std::clamp(std::lround(static_cast<float>(a) * f), 0L, 255L));
  return c;
}

Color CodeTheme::colorOf(TokenKind kind) const {
  const TokenStyle& s = tokens[static_cast<size_t>(kind)];
  // Text always takes the theme's text colour, whatever its table entry holds. Any kind whose
  // entry has ownColor false also falls back to it; fillTokens sets that flag for Emphasis and
  // Strong.
  return kind == TokenKind::Text || !s.ownColor ? text : s.color;
}

Color CodeTheme::severityColor(Severity severity) const {
  // Error, and any value outside the three named cases, falls to default and gets the error
  // colour.
  switch (severity) {
    case Severity::Warning: return warning;
    case Severity::Information: return info;
    case Severity::Hint: return hint;
    default: return error;
  }
}

namespace {

// Token colours by kind 1..24, then the kinds drawn bold or italic.
void fillTokens(CodeTheme& t, const std::array<uint32_t, kTokenKindCount>& rgb) {
  // Starts at 1 because entry 0 is set separately on the next line. The caller must already have
  // set t.text, as makeDark and makeLight do before calling, because entry 0 and the emphasis
  // entries copy it.
  for (int k = 1; k < kTokenKindCount; ++k) t.tokens[static_cast<size_t>(k)] = {Color::hex(rgb[static_cast<size_t>(k)])};
  t.tokens[0] = {t.text, false};
  // Heading keeps the colour it got from the table and only gains bold. Emphasis and Strong are
  // replaced whole, so their table values are not used.
  t.tokens[static_cast<size_t>(TokenKind::Heading)].font = FontStyle::Bold;
  t.tokens[static_cast<size_t>(TokenKind::Emphasis)] = {t.text, false, FontStyle::Italic};
  t.tokens[static_cast<size_t>(TokenKind::Strong)] = {t.text, false, FontStyle::Bold};
}

CodeTheme makeDark() {
  CodeTheme t;
  t.light = false;
  t.background = Color::hex(0x282C34, 0x00);
  t.text = Color::hex(0xBBBBBB);
  t.lineNumber = Color::hex(0x4B5263);
  t.activeLineNumber = Color::hex(0xABB2BF);
  t.activeLine = Color::hex(0xFFFFFF, 0x0B);
  t.selection = Color::hex(0x61AFEF, 0x42);
  t.inactiveSelection = Color::hex(0x61AFEF, 0x26);
  t.cursor = Color::hex(0x528BFF);
  t.matchingBracket = Color::hex(0x61AFEF, 0x8C);
  t.searchMatch = Color::hex(0xE5C07B, 0x42);
  t.currentSearchMatch = Color::hex(0xE5C07B, 0x8C);
  t.occurrence = Color::hex(0x61AFEF, 0x21);
  t.indentGuide = Color::hex(0xFFFFFF, 0x14);
  t.activeIndentGuide = Color::hex(0xFFFFFF, 0x33);
  t.wrapGuide = Color::hex(0xFFFFFF, 0x12);
  t.whitespace = Color::hex(0xFFFFFF, 0x24);
  t.error = Color::hex(0xEF596F);
  t.warning = Color::hex(0xE5C07B);
  t.info = Color::hex(0x61AFEF);
  t.hint = Color::hex(0x7F848E);
  t.addedLine = Color::hex(0x89CA78);
  t.deletedLine = Color::hex(0xEF596F);
  t.modifiedLine = Color::hex(0x61AFEF);
  // Indexed by numeric token kind; fillTokens never reads entry 0. The std::array parameter needs
  // kTokenKindCount values or fewer, and any values not written are zero.
  fillTokens(t, {0,        0xD55FDE, 0xE5C07B, 0x61AFEF, 0xEF596F, 0xEF596F, 0xD19A66, 0xD19A66, 0x89CA78,
                 0x2BBAC5, 0x89CA78, 0x7F848E, 0x2BBAC5, 0xABB2BF, 0xEF596F, 0xD19A66, 0xD55FDE, 0xEF596F,
                 0,        0,        0x61AFEF, 0x89CA78, 0x89CA78, 0xEF596F, 0xEF596F});
  return t;
}

CodeTheme makeLight() {
  CodeTheme t;
  t.light = true;
  t.background = Color::hex(0xFFFFFF, 0x00);
  t.text = Color::hex(0x383A42);
  t.lineNumber = Color::hex(0x9D9D9F);
  t.activeLineNumber = Color::hex(0x383A42);
  t.activeLine = Color::hex(0x000000, 0x0A);
  t.selection = Color::hex(0x0969DA, 0x29);
  t.inactiveSelection = Color::hex(0x0969DA, 0x17);
  t.cursor = Color::hex(0x526FFF);
  t.matchingBracket = Color::hex(0x0969DA, 0x73);
  t.searchMatch = Color::hex(0xC18401, 0x38);
  t.currentSearchMatch = Color::hex(0xC18401, 0x73);
  t.occurrence = Color::hex(0x0969DA, 0x1A);
  t.indentGuide = Color::hex(0x000000, 0x14);
  t.activeIndentGuide = Color::hex(0x000000, 0x2E);
  t.wrapGuide = Color::hex(0x000000, 0x0F);
  t.whitespace = Color::hex(0x000000, 0x1F);
  t.error = Color::hex(0xE45649);
  t.warning = Color::hex(0xC18401);
  t.info = Color::hex(0x4078F2);
  t.hint = Color::hex(0xA0A1A7);
  t.addedLine = Color::hex(0x50A14F);
  t.deletedLine = Color::hex(0xE45649);
  t.modifiedLine = Color::hex(0x4078F2);
  fillTokens(t, {0,        0xA626A4, 0xC18401, 0x4078F2, 0xE45649, 0xE45649, 0x986801, 0x986801, 0x50A14F,
                 0x0184BC, 0x50A14F, 0xA0A1A7, 0x0184BC, 0x383A42, 0xE45649, 0x986801, 0xA626A4, 0xE45649,
                 0,        0,        0x4078F2, 0x50A14F, 0x50A14F, 0xE45649, 0xE45649});
  return t;
}

}  // namespace

const CodeTheme& oneDarkVivid() {
  // Built on the first call. Initialization of a function-local static is thread-safe in C++11 and
  // later, and the reference stays valid until the program exits.
  static const CodeTheme theme = makeDark();
  return theme;
}

const CodeTheme& oneLight() {
  static const CodeTheme theme = makeLight();
  return theme;
}

// Any value other than Light gives the dark theme.
const CodeTheme& codeTheme(ThemeLight light) { return light == ThemeLight::Light ? oneLight() : oneDarkVivid(); }

}  // namespace syntax
