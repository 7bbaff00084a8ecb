// Soft wrap of one logical line into visual rows at a width in cells. A row breaks after the last
// blank that fits, or between any two characters when a word is longer than the row; blanks that
// overflow hang at the end of their row. Continuation rows start at column 0 and expand tabs from
// there. Pure functions; any thread. The editor view caches the result per line.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace ui::editor {

// Byte offsets inside the line where each visual row starts; always begins with 0 and has one entry
// when the line fits (or when cols <= 0, meaning no wrap).
std::vector<uint32_t> wrapLine(std::string_view line, int tabWidth, int cols);

// Row count only; cheaper than wrapLine for long files since it allocates nothing.
uint32_t wrapRowCount(std::string_view line, int tabWidth, int cols);

}  // namespace ui::editor
