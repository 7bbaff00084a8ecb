// Draws the file-type icons of the project tree (model in file_icons.h): the vector glyphs, built
// once on first use, tinted per theme; monograms and letter marks from the pixel font. UI thread.
// Called by the tree's rows.
#pragma once
#include <string>
#include <string_view>

#include "app/file_icons/file_icons.h"
#include "ui/host_types.h"
#include "ui/layout.h"

struct ImDrawList;

namespace app::file_icons {

// Draws the icon into `box` (square; 14 pixels at scale 1) in the colours of the theme. A glyph whose
// artwork failed to parse draws nothing: an empty box.
void drawFileIcon(ImDrawList* dl, const FileIcon& icon, const ui::Rect& box, const ui::Theme& t);

// A 14 x 14 layout leaf with the icon of the entry, drawn in the current theme and recorded for the
// probe under `id` (role "fileicon", text the glyph name, plus ":" and the letters when it has some).
ui::Node fileIconNode(std::string_view name, EntryType type, std::string id);

}  // namespace app::file_icons
