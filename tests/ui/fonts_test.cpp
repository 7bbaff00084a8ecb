// Fonts: families found through fontconfig, CJK merged into both kinds, and a code point first met
// in drawn text added by an atlas rebuild between frames, never inside one.
#include <gtest/gtest.h>
#include <imgui.h>

#include "ui/fonts.h"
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

}  // namespace
}  // namespace ui
