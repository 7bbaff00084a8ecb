// The pixel letters of file-icon monograms and letter marks: capitals 7 pixels high, 5 wide (4 wide
// for three-letter monograms), laid out in a 14 x 14 grid one pixel apart, centred horizontally, top
// at row 4. Plain data and arithmetic; any thread. Called by the icon painter.
#pragma once
#include <string_view>
#include <vector>

namespace app::file_icons {

inline constexpr int kIconGrid = 14;

struct Pixel {
  int x = 0, y = 0;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

// Whether every letter has a pixel glyph in the font the text would be set in.
bool hasLetters(std::string_view letters);

// The lit pixels of the letters in the 14 x 14 grid, row by row within each letter; a letter the
// font lacks leaves its place empty.
std::vector<Pixel> letterPixels(std::string_view letters);

}  // namespace app::file_icons
