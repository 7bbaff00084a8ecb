// The project tree draws each entry's file-type icon in the colours of the current theme.
#include "app/theme.h"
#include "docs_harness.h"

namespace docs_test {
namespace {

TEST(FileIconView, TreeRowsShowTheIconOfTheirNameInTheThemeColours) {
  Harness h("en");
  h.file("src/x.go", "package x\n");
  h.file("Makefile", "all:\n");
  h.file("app.ts", "");
  h.file("README", "");
  h.a->Refresh();
  // Polls frames until README's icon is on screen, so the tree has loaded the new files before any
  // theme is set.
  ASSERT_TRUE(h.until([&] { return ui::probe::findId("fileicon:" + h.path("README")) != nullptr; }));
  // Kept so the theme found at the start can be put back at the end for later tests in this
  // process.
  const ui::Theme before = ui::theme();

  struct Row {
    std::string rel, text;
    ui::Color dark, light;
  };
  // Both themes with no chosen accent; folder and unknown rows take these themes' own Accent and
  // TextMuted.
  const ui::Theme dark = app::theme(false, ""), light = app::theme(true, "");
  const Row rows[] = {
      {"src", "folder", dark.Accent, light.Accent},
      {"Makefile", "gear", ui::rgb(0x9AA7B4), ui::rgb(0x4A5560)},
      {"app.ts", "letter-mark:TS", ui::rgb(0x3178C6), ui::rgb(0x2F74C0)},
      {"README", "page", dark.TextMuted, light.TextMuted},
  };
  for (const ui::Theme* t : {&dark, &light}) {
    ui::setTheme(*t);
    // One frame after the switch, so the probes hold items drawn in the new theme.
    h.host.frame();
    for (const Row& r : rows) {
      SCOPED_TRACE(r.rel + (t->light ? " light" : " dark"));
      const ui::probe::Item* icon = ui::probe::findId("fileicon:" + h.path(r.rel));
      const ui::probe::Item* row = ui::probe::findId("treerow:" + h.path(r.rel));
      ASSERT_NE(icon, nullptr);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(icon->text, r.text);
      // The probe stores packed colours, so the expected colour is packed before comparing.
      EXPECT_EQ(icon->fg, ui::packed(t->light ? r.light : r.dark));
      EXPECT_EQ(icon->rect.w, 14);
      // Inside its row, before the name.
      EXPECT_GE(icon->rect.y, row->rect.y);
      EXPECT_LE(icon->rect.y + icon->rect.h, row->rect.y + row->rect.h);
    }
  }
  ui::setTheme(before);
}

}  // namespace
}  // namespace docs_test
