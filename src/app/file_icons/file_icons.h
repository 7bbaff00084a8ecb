// File-type icons of the project tree: which glyph, monogram or letter mark a file or folder name
// gets (a table of whole names first, then a table of extensions), and its colours for the current
// window theme. Plain C++, no drawing; any thread. Called by the icon painter (file_icon_view.h)
// and tested without the test host.
#pragma once
#include <span>
#include <string_view>

#include "ui/style.h"

namespace app::file_icons {

enum class EntryType { File, Folder };

enum class Glyph {
  Folder,
  Page,          // page with a folded corner: the generic file
  CodeBrackets,  // angle brackets with a slash
  Picture,
  Archive,
  Gear,
  Database,
  Terminal,
  Hash,
  Braces,
  PageArrow,  // page with a downward arrow
  Branch,
  Padlock,
  Package,
  Monogram,    // one to three capitals in the pixel font, in the tint
  LetterMark,  // capitals of the pixel font on a rounded square
};

// A colour pair: `dark` on a dark background, `light` on a light one.
struct Tint {
  ui::Color dark{}, light{};
  ui::Color color(const ui::Theme& t) const;
};

// Where an icon's main colour comes from: its own tint or a theme role.
enum class TintRole { Own, Accent, TextMuted };

struct FileIcon {
  Glyph glyph = Glyph::Page;
  std::string_view letters{};  // Monogram and LetterMark only
  TintRole role = TintRole::Own;
  Tint tint{};  // the glyph's or monogram's colour; a letter mark's fill
  Tint ink{};   // a letter mark's letters
};

// The icon of a tree entry: a folder for a folder; for a file the entry of its lower-cased name in
// the name table, else of its extension (from the last ".", inclusive) in the extension table, else
// the generic page in the muted text colour.
FileIcon fileIcon(std::string_view name, EntryType type);

// The icon's colours for a theme: `main` is the glyph, monogram or fill colour, `ink` the letters of
// a letter mark (unused otherwise).
struct IconColours {
  ui::Color main{}, ink{};
};
IconColours colours(const FileIcon& icon, const ui::Theme& t);

// A background counts as light when its brightness exceeds 0.5.
bool lightBackground(const ui::Theme& t);

// A short stable word for the glyph ("gear", "monogram"), for the probe and logs.
std::string_view glyphName(Glyph g);

// The tables, for checks over every entry.
struct Entry {
  std::string_view key;
  FileIcon icon;
};
std::span<const Entry> nameTable();
std::span<const Entry> extensionTable();

}  // namespace app::file_icons
