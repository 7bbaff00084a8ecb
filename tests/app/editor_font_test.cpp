// The editor's text face and size through the test host: the configured size and family are what the
// editor draws with (the row height it records, the face of the atlas font at its size), and the
// session zoom keys grow, shrink and reset it without typing or touching the stored settings.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>

#include "app/docs/doc.h"
#include "docs_harness.h"
#include "ui/editor/editor.h"
#include "ui/fonts.h"

namespace docs_test {
namespace {

// The atlas is shared by the whole test process: each test puts back the setup it found (the first
// test host of the process makes it).
ui::FontSetup processFonts() {
  if (!ui::fonts::atlas()) ui::TestHost configures;
  return ui::fonts::setup();
}

struct EditorFont : ::testing::Test {
  ui::FontSetup before = processFonts();
  void TearDown() override {
    if (auto st = ui::fonts::configure(before); !st) ADD_FAILURE() << st.error();
  }
};

// The height of the first row the editor drew in the last frame.
float rowHeight() {
  const ui::probe::Item* row = ui::probe::findId("line:0:0");
  EXPECT_NE(row, nullptr);
  return row ? row->rect.h : 0;
}

// Marks of the face the editor draws with at its size: ascent and the boxes of a few glyphs.
std::vector<float> faceMarks(const app::Doc& d) {
  const ImFont* f = ui::fonts::font(ui::FontKind::Mono, d.st->options().fontSize);
  std::vector<float> out{f->FontSize, f->Ascent, f->Descent};
  for (ImWchar c : {'0', 'g', 'M', '@', 'i'}) {
    const ImFontGlyph* g = f->FindGlyphNoFallback(c);
    if (!g) continue;
    for (float v : {g->X0, g->Y0, g->X1, g->Y1, g->AdvanceX}) out.push_back(v);
  }
  return out;
}

TEST_F(EditorFont, DrawsAtTheConfiguredSize) {
  Harness h;
  app::Doc& d = h.open(h.file("a.txt", "hello\nworld\n"));
  h.host.frame();
  const float at13 = rowHeight();
  ASSERT_GT(at13, 0);

  app::settings s = h.a->set;
  s.FontSize = 18;
  h.a->applySettings(s);
  h.host.frame();
  h.host.frame();
  const float at18 = rowHeight();
  EXPECT_GT(at18, at13);
  EXPECT_NEAR(at18, at13 * 18 / 13, 1.5);
  EXPECT_NEAR(d.st->lineHeight(), at18, 0.01);
  // The glyphs themselves are of the new size, not the 13 px face scaled by the row height.
  EXPECT_FLOAT_EQ(ui::fonts::font(ui::FontKind::Mono, d.st->options().fontSize)->FontSize, 18);
}

TEST_F(EditorFont, FamilyChangesTheFace) {
  Harness h;
  app::Doc& d = h.open(h.file("a.txt", "0gM@i\n"));
  h.host.frame();
  const std::vector<float> jetbrains = faceMarks(d);

  app::settings s = h.a->set;
  s.FontFamily = "DejaVu Sans Mono";
  h.a->applySettings(s);
  h.host.frame();
  h.host.frame();
  EXPECT_EQ(ui::fonts::font(ui::FontKind::Mono, d.st->options().fontSize)->FontSize, 13);
  EXPECT_NE(faceMarks(d), jetbrains);
  // The interface text keeps its own face.
  EXPECT_EQ(ui::fonts::setup().uiFamily, before.uiFamily);
}

TEST_F(EditorFont, ZoomKeysChangeTheSessionSizeOnly) {
  Harness h;
  h.host.setView([&h] { h.a->view(); });
  app::Doc& d = h.open(h.file("a.txt", "hello\nworld\n"));
  h.host.frame();
  const float base = rowHeight();
  ASSERT_GT(base, 0);

  // As X11 delivers them, in one batch (keys pressed faster than frames): each key with the text
  // that must not be typed.
  ASSERT_TRUE(h.host.sendKey("Ctrl+="));
  ASSERT_TRUE(h.host.sendKey("Ctrl+="));
  ASSERT_TRUE(h.host.sendKey("Ctrl+Shift+="));  // Ctrl++ on a US layout
  h.host.flushInput();
  h.host.frame();
  const float zoomed = rowHeight();
  EXPECT_FLOAT_EQ(d.st->options().fontSize, 16);
  EXPECT_NEAR(zoomed, base * 16 / 13, 1.5);
  ASSERT_TRUE(h.host.press("Ctrl+-"));
  h.host.frame();
  EXPECT_FLOAT_EQ(d.st->options().fontSize, 15);
  EXPECT_LT(rowHeight(), zoomed);
  ASSERT_TRUE(h.host.press("Ctrl+0"));
  h.host.frame();
  EXPECT_FLOAT_EQ(rowHeight(), base);

  EXPECT_EQ(d.buf()->text(), "hello\nworld\n");
  EXPECT_FLOAT_EQ(h.a->set.FontSize, 13);
  EXPECT_FALSE(std::filesystem::exists(app::settingsPath()));
}

TEST_F(EditorFont, ZoomStaysWithinTheSizeRange) {
  Harness h;
  app::Doc& d = h.open(h.file("a.txt", "x\n"));
  for (int i = 0; i < 80; ++i) h.a->ZoomIn();
  EXPECT_FLOAT_EQ(d.st->options().fontSize, 72);
  h.a->ZoomOut();  // one step back from the top, however often it was pressed
  EXPECT_FLOAT_EQ(d.st->options().fontSize, 71);
  for (int i = 0; i < 80; ++i) h.a->ZoomOut();
  EXPECT_FLOAT_EQ(d.st->options().fontSize, 6);
  h.a->ZoomReset();
  EXPECT_FLOAT_EQ(d.st->options().fontSize, 13);
  // A size from the settings keeps the session's zoom on top of it.
  h.a->ZoomIn();
  app::settings s = h.a->set;
  s.FontSize = 20;
  h.a->applySettings(s);
  EXPECT_FLOAT_EQ(d.st->options().fontSize, 21);
  h.host.frame();
  EXPECT_FLOAT_EQ(ui::fonts::font(ui::FontKind::Mono, 21)->FontSize, 21);
}

}  // namespace
}  // namespace docs_test
