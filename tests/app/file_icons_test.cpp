// File-type icons: the lookup order (whole name before extension, last-dot extension, letter case),
// folders and unknown files, the colours in the dark and light themes, the table's own consistency,
// and the pixel letters' placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/file_icons/file_icons.h"
#include "app/file_icons/pixel_font.h"
#include "app/theme.h"
#include "util/strings.h"

namespace {

using app::file_icons::EntryType;
using app::file_icons::Glyph;
using ui::rgb;

struct Case {
  std::string_view name;
  EntryType type;
  Glyph glyph;
  std::string_view letters;
  ui::Color dark, light;  // main colour in the dark and the light theme
};

TEST(FileIcons, LookupAndTintsPerTheme) {
  const ui::Theme dark = app::theme(false, ""), light = app::theme(true, "");
  const Case cases[] = {
      // Extensions, any letter case.
      {"main.go", EntryType::File, Glyph::Monogram, "GO", rgb(0x3FC5DE), rgb(0x0F8CA8)},
      {"MAIN.GO", EntryType::File, Glyph::Monogram, "GO", rgb(0x3FC5DE), rgb(0x0F8CA8)},
      {"index.php", EntryType::File, Glyph::Monogram, "PHP", rgb(0x8892BF), rgb(0x6A73A6)},
      {"style.Less", EntryType::File, Glyph::Hash, "", rgb(0xD07CA8), rgb(0xA0457A)},
      // The extension is taken from the last dot.
      {"backup.TAR.GZ", EntryType::File, Glyph::Archive, "", rgb(0xC9A86A), rgb(0x8A6A2A)},
      {"x_test.go", EntryType::File, Glyph::Monogram, "GO", rgb(0x3FC5DE), rgb(0x0F8CA8)},
      {"types.d.ts", EntryType::File, Glyph::LetterMark, "TS", rgb(0x3178C6), rgb(0x2F74C0)},
      {"app.min.js", EntryType::File, Glyph::LetterMark, "JS", rgb(0xF7DF1E), rgb(0xE8C81E)},
      // Whole names win over their extension and match in any letter case.
      {"Makefile", EntryType::File, Glyph::Gear, "", rgb(0x9AA7B4), rgb(0x4A5560)},
      {"MAKEFILE", EntryType::File, Glyph::Gear, "", rgb(0x9AA7B4), rgb(0x4A5560)},
      {"Dockerfile", EntryType::File, Glyph::Gear, "", rgb(0x4FA3E3), rgb(0x2496ED)},
      {"package-lock.json", EntryType::File, Glyph::Padlock, "", rgb(0xC9A227), rgb(0x7A5F00)},
      {"LICENSE.txt", EntryType::File, Glyph::Padlock, "", rgb(0xC9A227), rgb(0x7A5F00)},
      {"notes.txt", EntryType::File, Glyph::PageArrow, "", rgb(0x9FB3C8), rgb(0x4A5A6A)},
      {"go.mod", EntryType::File, Glyph::CodeBrackets, "", rgb(0x61AFEF), rgb(0x0969DA)},
      {".gitignore", EntryType::File, Glyph::Branch, "", rgb(0xF14E32), rgb(0xC0392B)},
      // A dot file that is only an extension.
      {".env", EntryType::File, Glyph::Gear, "", rgb(0xB3B9C4), rgb(0x5A6270)},
      // Unknown: the generic page in the muted text colour.
      {"README", EntryType::File, Glyph::Page, "", dark.TextMuted, light.TextMuted},
      {"notes.", EntryType::File, Glyph::Page, "", dark.TextMuted, light.TextMuted},
      {"data.parquet", EntryType::File, Glyph::Page, "", dark.TextMuted, light.TextMuted},
      {"", EntryType::File, Glyph::Page, "", dark.TextMuted, light.TextMuted},
      // Folders are folders whatever their name, in the accent colour.
      {"src", EntryType::Folder, Glyph::Folder, "", dark.Accent, light.Accent},
      {"main.go", EntryType::Folder, Glyph::Folder, "", dark.Accent, light.Accent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const auto icon = app::file_icons::fileIcon(c.name, c.type);
    EXPECT_EQ(icon.glyph, c.glyph);
    EXPECT_EQ(icon.letters, c.letters);
    EXPECT_EQ(app::file_icons::colours(icon, dark).main, c.dark);
    EXPECT_EQ(app::file_icons::colours(icon, light).main, c.light);
  }
}

TEST(FileIcons, LetterMarksInkAndAccentFollowTheTheme) {
  const ui::Theme dark = app::theme(false, ""), light = app::theme(true, "");
  const auto ts = app::file_icons::fileIcon("a.tsx", EntryType::File);
  EXPECT_EQ(app::file_icons::colours(ts, dark).ink, rgb(0xFFFFFF));
  EXPECT_EQ(app::file_icons::colours(ts, light).ink, rgb(0xFFFFFF));
  const auto js = app::file_icons::fileIcon("a.mjs", EntryType::File);
  EXPECT_EQ(app::file_icons::colours(js, dark).ink, rgb(0x1B1E24));
  EXPECT_EQ(app::file_icons::colours(js, light).ink, rgb(0x1B1E24));
  // The folder takes the chosen accent.
  const auto folder = app::file_icons::fileIcon("src", EntryType::Folder);
  EXPECT_EQ(app::file_icons::colours(folder, app::theme(false, "violet")).main, rgb(0xB083F0));
  EXPECT_EQ(app::file_icons::colours(folder, app::theme(true, "green")).main, rgb(0x1A7F37));
}

TEST(FileIcons, TablesAreLowerCaseUniqueAndTheirLettersExist) {
  for (const auto table : {app::file_icons::nameTable(), app::file_icons::extensionTable()}) {
    std::set<std::string_view> seen;
    for (const auto& e : table) {
      SCOPED_TRACE(std::string(e.key));
      EXPECT_EQ(util::toLowerAscii(e.key), e.key);
      EXPECT_TRUE(seen.insert(e.key).second) << "listed twice";
      const bool lettered = e.icon.glyph == Glyph::Monogram || e.icon.glyph == Glyph::LetterMark;
      EXPECT_EQ(lettered, !e.icon.letters.empty());
      if (lettered) {
        EXPECT_TRUE(app::file_icons::hasLetters(e.icon.letters));
      }
    }
  }
  for (const auto& e : app::file_icons::extensionTable()) EXPECT_EQ(e.key.front(), '.') << e.key;
}

TEST(FileIcons, LettersAreCentredFromRowFour) {
  using app::file_icons::kIconGrid;
  using app::file_icons::letterPixels;
  for (std::string_view letters : {"GO", "V", "PHP", "TS", "KT"}) {
    SCOPED_TRACE(std::string(letters));
    const auto px = letterPixels(letters);
    ASSERT_FALSE(px.empty());
    int minX = kIconGrid, maxX = -1, minY = kIconGrid, maxY = -1;
    for (const auto& p : px) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_EQ(minY, 4);
    EXPECT_EQ(maxY, 10);
    EXPECT_GE(minX, 0);
    EXPECT_LT(maxX, kIconGrid);
    EXPECT_LE(std::abs(minX - (kIconGrid - 1 - maxX)), 1) << "not centred";
  }
  // Three letters use the narrow font and fill the width exactly.
  const auto php = letterPixels("PHP");
  EXPECT_TRUE(std::any_of(php.begin(), php.end(), [](auto p) { return p.x == 0; }));
  EXPECT_TRUE(std::any_of(php.begin(), php.end(), [](auto p) { return p.x == kIconGrid - 1; }));
  // A letter the font lacks leaves its place empty, the others keep theirs.
  EXPECT_FALSE(app::file_icons::hasLetters("GQ"));
  EXPECT_EQ(letterPixels("GQ").size(), letterPixels("GO").size() - letterPixels("O").size());
}

}  // namespace
