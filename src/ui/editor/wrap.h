// Soft wrap of one logical line into visual rows at a width in cells. A row breaks after the last
// blank that fits, or between any two characters when a word is longer than the row; blanks that
// overflow hang at the end of their row. Continuation rows start at column 0 and expand tabs from
// there. Inline gaps (inlay hints) take their cells in the row that holds the character after them;
// one at the line's end hangs like a blank. Pure functions; any thread. The editor view caches the
// result per line.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ui/editor/inline_gaps.h"

namespace ui::editor {

// Byte offsets inside the line where each visual row starts; always begins with 0 and has one entry
// when the line fits (or when cols <= 0, meaning no wrap).
std::vector<uint32_t> wrapLine(std::string_view line, int tabWidth, int cols, std::span<const InlineGap> gaps = {});

// Row count only; cheaper than wrapLine for long files since it allocates nothing.
uint32_t wrapRowCount(std::string_view line, int tabWidth, int cols, std::span<const InlineGap> gaps = {});

}  // namespace ui::editor
