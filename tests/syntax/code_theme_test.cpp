// The code-colour themes: the colours of a Go line as a user sees them, every token kind of both
// tables, and the chrome colours with their alpha bytes.
#include <gtest/gtest.h>

#include "syntax/support/lex_helpers.h"
#include "syntax/code_theme.h"

namespace syntax {
namespace {

// The colour of the first occurrence of a piece of the line.
uint32_t colourOf(const CodeTheme& theme, std::string_view line, std::string_view piece) {
  // The line is lexed as Go, chosen by a Go file name; as a single line, all its tokens are in
  // tokens[0].
  const auto lexed = testing::lexText(*languageForFile("main.go").lexer, line);
  // A piece that is not found gives npos, which no token contains, so the text colour comes back.
  const size_t at = line.find(piece);
  // The first token whose [begin, end) holds the piece's first byte gives the colour; bytes no
  // token covers, such as the spaces, fall through to the theme's text colour.
  for (const Token& t : lexed.tokens[0])
    if (t.begin <= at && at < t.end) return theme.colorOf(t.kind).rgb();
  return theme.text.rgb();
}

TEST(CodeTheme, GoLineColouredInBothThemes) {
  const std::string_view line = "func main() { return 42 }";
  struct Row {
    const CodeTheme& theme;
    uint32_t keyword, function, number, text;
  };
  // Each row gives a theme and the RGB it must show for a keyword, a function, a number and
  // untagged text.
  const Row rows[] = {{oneDarkVivid(), 0xD55FDE, 0x61AFEF, 0xD19A66, 0xBBBBBB},
                      {oneLight(), 0xA626A4, 0x4078F2, 0x986801, 0x383A42}};
  for (const Row& r : rows) {
    EXPECT_EQ(colourOf(r.theme, line, "func"), r.keyword);
    EXPECT_EQ(colourOf(r.theme, line, "return"), r.keyword);
    EXPECT_EQ(colourOf(r.theme, line, "main"), r.function);
    EXPECT_EQ(colourOf(r.theme, line, "42"), r.number);
    EXPECT_EQ(colourOf(r.theme, line, " "), r.text);
  }
  // The theme chooser hands out the same objects, so addresses are compared.
  EXPECT_EQ(&codeTheme(ThemeLight::Light), &oneLight());
  EXPECT_EQ(&codeTheme(ThemeLight::Dark), &oneDarkVivid());
}

TEST(CodeTheme, EveryTokenKind) {
  // Kind 1..24: dark, light; 0 means the text colour (emphasis and strong keep the text colour).
  const uint32_t dark[kTokenKindCount] = {0,        0xD55FDE, 0xE5C07B, 0x61AFEF, 0xEF596F, 0xEF596F, 0xD19A66,
                                          0xD19A66, 0x89CA78, 0x2BBAC5, 0x89CA78, 0x7F848E, 0x2BBAC5, 0xABB2BF,
                                          0xEF596F, 0xD19A66, 0xD55FDE, 0xEF596F, 0,        0,        0x61AFEF,
                                          0x89CA78, 0x89CA78, 0xEF596F, 0xEF596F};
  const uint32_t light[kTokenKindCount] = {0,        0xA626A4, 0xC18401, 0x4078F2, 0xE45649, 0xE45649, 0x986801,
                                           0x986801, 0x50A14F, 0x0184BC, 0x50A14F, 0xA0A1A7, 0x0184BC, 0x383A42,
                                           0xE45649, 0x986801, 0xA626A4, 0xE45649, 0,        0,        0x4078F2,
                                           0x50A14F, 0x50A14F, 0xE45649, 0xE45649};
  // k indexes both tables by the kind's numeric value.
  for (int k = 0; k < kTokenKindCount; ++k) {
    const auto kind = static_cast<TokenKind>(k);
    EXPECT_EQ(oneDarkVivid().colorOf(kind).rgb(), dark[k] ? dark[k] : oneDarkVivid().text.rgb()) << k;
    EXPECT_EQ(oneLight().colorOf(kind).rgb(), light[k] ? light[k] : oneLight().text.rgb()) << k;
    EXPECT_EQ(oneDarkVivid().colorOf(kind).a, 255) << k;
  }
  for (const CodeTheme* t : {&oneDarkVivid(), &oneLight()}) {
    // Heading and strong text are bold, emphasis italic, and a keyword keeps the regular face, in
    // both themes.
    EXPECT_EQ(t->fontOf(TokenKind::Heading), FontStyle::Bold);
    EXPECT_EQ(t->fontOf(TokenKind::Strong), FontStyle::Bold);
    EXPECT_EQ(t->fontOf(TokenKind::Emphasis), FontStyle::Italic);
    EXPECT_EQ(t->fontOf(TokenKind::Keyword), FontStyle::Regular);
  }
}

TEST(CodeTheme, ChromeColoursWithAlpha) {
  const CodeTheme& d = oneDarkVivid();
  const CodeTheme& l = oneLight();
  // Color::hex takes RGB and an alpha byte; the background's alpha of 0 makes it fully
  // transparent.
  EXPECT_EQ(d.background, Color::hex(0x282C34, 0x00));
  EXPECT_EQ(d.selection, Color::hex(0x61AFEF, 0x42));
  EXPECT_EQ(l.inactiveSelection, Color::hex(0x0969DA, 0x17));
  EXPECT_EQ(d.currentSearchMatch, Color::hex(0xE5C07B, 0x8C));
  EXPECT_EQ(l.activeIndentGuide, Color::hex(0x000000, 0x2E));
  EXPECT_EQ(d.cursor, Color::hex(0x528BFF));
  EXPECT_EQ(l.severityColor(Severity::Error), Color::hex(0xE45649));
  EXPECT_EQ(d.severityColor(Severity::Warning), Color::hex(0xE5C07B));
  EXPECT_EQ(d.severityColor(Severity::Hint), Color::hex(0x7F848E));
  EXPECT_EQ(l.severityColor(Severity::Information), Color::hex(0x4078F2));
  // ImGui's packed layout and alpha scaling (rounded).
  EXPECT_EQ(Color::hex(0x112233, 0x44).packed(), 0x44332211u);
  // The default alpha is 255: scaled by 0.2 it gives 255 × 0.2 = 51.
  EXPECT_EQ(Color::hex(0x89CA78).scaled(0.2f).a, 51);
}

}  // namespace
}  // namespace syntax
