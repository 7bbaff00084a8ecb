// The window's own chrome in the current language: the title bar's close button turns red under the
// pointer (the other window buttons keep the quiet hover), the folder picker speaks the interface
// language, and the view with a folder open and no file promises nothing that is not there.
#include "docs_harness.h"
#include "ui/picker.h"

namespace docs_test {
namespace {

using namespace std::chrono_literals;

TEST(WindowChrome, CloseButtonTurnsRedUnderThePointer) {
  Harness h("en");
  h.host.setView([&] { h.a->view(); });
  h.host.frame();
  const ui::probe::Item* close = ui::probe::findId("##winClose");
  ASSERT_NE(close, nullptr);
  const ui::Rect r = close->rect;
  EXPECT_EQ(close->bg, 0u);  // nothing behind it at rest
  h.host.moveMouse(r.centerX(), r.centerY());
  h.host.advance(300ms);
  close = ui::probe::findId("##winClose");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->bg, ui::packed(app::kCloseHover)) << std::hex << close->bg;
  EXPECT_EQ(close->fg, ui::packed(ui::rgb(0xFFFFFF))) << std::hex << close->fg;
  // Minimise keeps the theme's hover.
  const ui::probe::Item* min = ui::probe::findId("##winMin");
  ASSERT_NE(min, nullptr);
  h.host.moveMouse(min->rect.centerX(), min->rect.centerY());
  h.host.advance(300ms);
  min = ui::probe::findId("##winMin");
  EXPECT_EQ(min->bg, ui::packed(ui::theme().SurfaceHover));
  close = ui::probe::findId("##winClose");
  EXPECT_EQ(close->bg, 0u);
}

TEST(WindowChrome, FolderPickerSpeaksTheInterfaceLanguage) {
  // No display: the in-window browser, whose texts the test can read.
  spine_test::ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
  struct Case {
    const char* lang;
    std::vector<std::string> shown, absent;
  } cases[] = {
      {"en", {"Open Folder", "Open", "Cancel"}, {"打开文件夹", "打开", "取消", "OK"}},
      {"zh-CN", {"打开文件夹", "打开", "取消"}, {"Open Folder", "Cancel", "OK"}},
  };
  for (const Case& c : cases) {
    Harness h(c.lang);
    h.host.setView([] { ui::pickerLayer(); });
    h.a->OpenFolderDialog();
    h.host.frame();
    ASSERT_TRUE(ui::pickerOpen()) << c.lang;
    // The browser's own texts: its title and its buttons.
    std::vector<std::string> texts;
    for (const auto& item : ui::probe::lastFrame())
      if (!item.text.empty()) texts.push_back(item.text);
    auto has = [&](const std::string& s) { return std::find(texts.begin(), texts.end(), s) != texts.end(); };
    for (const auto& s : c.shown) EXPECT_TRUE(has(s)) << c.lang << ": " << s;
    for (const auto& s : c.absent) EXPECT_FALSE(has(s)) << c.lang << ": " << s;
    // The navigation buttons' tooltips too.
    const ui::probe::Item* up = ui::probe::findId("up");
    ASSERT_NE(up, nullptr);
    h.host.moveMouse(up->rect.centerX(), up->rect.centerY());
    h.host.advance(1500ms);
    EXPECT_NE(ui::probe::findText(i18n::T("picker.up")), nullptr) << c.lang;
    h.host.press("Escape");
    EXPECT_FALSE(ui::pickerOpen());
  }
}

TEST(WindowChrome, FolderWithoutFilePointsToTheTree) {
  for (const char* lang : {"en", "zh-CN"}) {
    Harness h(lang);
    h.host.frame();
    EXPECT_TRUE(Harness::shown(i18n::T("view.noFile"))) << lang;
    EXPECT_TRUE(Harness::shown(i18n::T("view.noFileHint"))) << lang;
    EXPECT_FALSE(Harness::shown(i18n::T("view.noFileHintNoTree"))) << lang;
  }
}

}  // namespace
}  // namespace docs_test
