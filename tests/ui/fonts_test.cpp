// Fonts: families found through fontconfig, CJK merged into both kinds, and a code point first met
// in drawn or typed text added to the atlas between frames, never inside one: in place when few, by
// a full build otherwise.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <utility>

#include "ui/fonts.h"
#include "ui/host.h"
#include "ui/input_tap.h"
#include "ui/testhost.h"

namespace ui {
namespace {

TEST(Fonts, FindsInstalledFamiliesAndRefusesOthers) {
  auto dejavu = fonts::findFontFile("DejaVu Sans");
  ASSERT_TRUE(dejavu.has_value());
  EXPECT_NE(dejavu->path.find("DejaVuSans"), std::string::npos);
  auto cjk = fonts::findFontFile("WenQuanYi Micro Hei");
  ASSERT_TRUE(cjk.has_value());
  // fontconfig always returns some font; a family we do not have must not pass for it.
  EXPECT_FALSE(fonts::findFontFile("No Such Family Corvo").has_value());
}

TEST(Fonts, BothKindsCarryLatinAndMergedChinese) {
  TestHost host;
  host.frame([] { fonts::noteText("中文"); });
  host.frame();
  for (FontKind kind : {FontKind::Ui, FontKind::Mono}) {
    ImFont* f = fonts::font(kind, 13);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->FindGlyphNoFallback(U'a'), nullptr);
    EXPECT_NE(f->FindGlyphNoFallback(U'中'), nullptr);  // from the merged CJK face
  }
  EXPECT_NE(fonts::font(FontKind::Mono, 13), fonts::font(FontKind::Ui, 13));
}

TEST(Fonts, NewCodePointInDrawnTextRebuildsBetweenFrames) {
  TestHost host;
  const char* greek = "Ωμέγα";  // not in the initial ranges
  bool drawGreek = false;
  int buildsSeenInFrame = -1;
  host.setView([&] {
    if (!drawGreek) return;
    fonts::noteText(greek);
    ImGui::TextUnformatted(greek);
    // Inside a frame the rebuild only gets scheduled.
    EXPECT_FALSE(fonts::rebuildIfNeeded());
    buildsSeenInFrame = fonts::buildCount();
  });
  host.frame();
  EXPECT_FALSE(fonts::rebuildPending());
  int before = fonts::buildCount();
  EXPECT_EQ(fonts::defaultFont()->FindGlyphNoFallback(U'Ω'), nullptr);

  drawGreek = true;
  host.frame();
  EXPECT_EQ(buildsSeenInFrame, before);
  EXPECT_TRUE(fonts::rebuildPending());
  host.frame();  // the rebuild runs before this frame starts
  EXPECT_EQ(fonts::buildCount(), before + 1);
  EXPECT_FALSE(fonts::rebuildPending());
  EXPECT_NE(fonts::defaultFont()->FindGlyphNoFallback(U'Ω'), nullptr);
  EXPECT_EQ(ImGui::GetFont(), fonts::defaultFont());

  // Known text, and code points above U+FFFF (drawn as the fallback glyph), rebuild nothing.
  fonts::noteText("Ωμέγα abc");
  fonts::noteText("\xF0\x9F\x98\x80 emoji");  // U+1F600
  fonts::noteText("\xFF\xFE broken UTF-8");
  EXPECT_FALSE(fonts::rebuildPending());
  host.frame([] { ImGui::TextUnformatted("\xF0\x9F\x98\x80"); });
  EXPECT_EQ(fonts::buildCount(), before + 1);
}

TEST(Fonts, CatalogTextAddedLateIsBuiltAtOnceBeforeTheNextFrame) {
  TestHost host;
  fonts::addText("Ђ");  // Cyrillic, outside the initial ranges
  EXPECT_TRUE(fonts::rebuildPending());
  int before = fonts::buildCount();
  EXPECT_TRUE(fonts::buildMissingEssentials());
  EXPECT_EQ(fonts::buildCount(), before + 1);
  EXPECT_NE(fonts::defaultFont()->FindGlyphNoFallback(U'Ђ'), nullptr);
  EXPECT_FALSE(fonts::buildMissingEssentials());  // nothing missing now
  host.frame([] { ImGui::TextUnformatted("Ђ"); });
  EXPECT_EQ(ImGui::GetFont(), fonts::defaultFont());
}

// A character typed for the first time (an input method's commit) has its glyph before the first
// frame that shows it: never the fallback "�".
TEST(Fonts, TypedCharacterIsInTheAtlasInTheFirstFrameThatShowsIt) {
  TestHost host;
  const ImWchar zhe = 0x0416;  // Ж, outside the initial ranges
  std::string typed;
  int framesShown = 0, framesWithoutGlyph = 0;
  host.setView([&] {
    for (const SDL_Event& e : input_tap::events(currentWindow()))
      if (e.type == SDL_TEXTINPUT) typed += e.text.text;
    if (typed.empty()) return;
    ImGui::TextUnformatted(typed.c_str());
    ++framesShown;
    if (!fonts::defaultFont()->FindGlyphNoFallback(zhe)) ++framesWithoutGlyph;
  });
  host.sendText("Ж");
  host.flushInput();
  EXPECT_GT(framesShown, 0);
  EXPECT_EQ(framesWithoutGlyph, 0);
}

// A few new code points are added to the atlas in place at once, while thousands of others wait for
// a full build on a worker; the finished build keeps them.
TEST(Fonts, FewCodePointsAreAddedInPlaceWhileAFullBuildRuns) {
  TestHost host;
  host.frame();
  std::string many;
  for (char32_t cp = 0x9F00; cp < 0x9F00 + 200; ++cp) {  // rare Chinese characters
    many += static_cast<char>(0xE0 | (cp >> 12));
    many += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    many += static_cast<char>(0x80 | (cp & 0x3F));
  }
  fonts::noteText(many);
  (void)fonts::rebuildIfNeeded();  // too many to add in place: a full build starts
  EXPECT_TRUE(fonts::rebuildPending());
  const ImWchar psi = 0x046E;  // Ѯ
  fonts::noteText("Ѯ");
  EXPECT_TRUE(fonts::rebuildIfNeeded());  // whatever the worker's progress
  EXPECT_NE(fonts::font(FontKind::Mono, 13)->FindGlyphNoFallback(psi), nullptr);
  EXPECT_NE(fonts::defaultFont()->FindGlyphNoFallback(psi), nullptr);
  fonts::rebuildIfNeeded(fonts::RebuildWait::UntilDone);
  EXPECT_FALSE(fonts::rebuildPending());
  EXPECT_NE(fonts::defaultFont()->FindGlyphNoFallback(psi), nullptr);
  EXPECT_NE(fonts::defaultFont()->FindGlyphNoFallback(0x9F00), nullptr);
  // The glyphs added in place have the metrics a full build gives them.
  const ImFontGlyph addedUi = *fonts::font(FontKind::Ui, 13)->FindGlyphNoFallback(psi);
  const ImFontGlyph addedMono = *fonts::font(FontKind::Mono, 13)->FindGlyphNoFallback(psi);
  fonts::addText("Ѱ");  // forces a full build of everything covered
  ASSERT_TRUE(fonts::buildMissingEssentials());
  for (const auto& [kind, added] : {std::pair{FontKind::Ui, addedUi}, std::pair{FontKind::Mono, addedMono}}) {
    const ImFontGlyph* built = fonts::font(kind, 13)->FindGlyphNoFallback(psi);
    ASSERT_NE(built, nullptr);
    EXPECT_FLOAT_EQ(added.AdvanceX, built->AdvanceX);
    EXPECT_FLOAT_EQ(added.X0, built->X0);
    EXPECT_FLOAT_EQ(added.Y0, built->Y0);
    EXPECT_FLOAT_EQ(added.X1, built->X1);
    EXPECT_FLOAT_EQ(added.Y1, built->Y1);
  }
}

}  // namespace
}  // namespace ui
