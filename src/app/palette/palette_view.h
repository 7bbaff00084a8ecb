// The palette box drawn over the window while the palette is open: the query field, the rows (or the
// mode's empty text) and the footer with the keys, the index's truncation notice and the count. Its
// keys: Ctrl+N and Down move the selection down, Up moves it up (Ctrl+P comes through the Quick Open
// command), Enter activates, Escape or a click outside closes. UI thread, once per frame, from the
// palette's Dialog slot.
#pragma once
#include "app/palette/palette.h"
#include "ui/layout.h"

namespace app::palette {

// Draws the box when the palette is open; refreshes the items when the query changed.
void paletteView(Palette& p);

// The muted text shown instead of rows (empty when there are rows).
std::string emptyText(const PaletteState& p);

}  // namespace app::palette
