// The 5 x 7 and 4 x 7 pixel letters (see pixel_font.h). Each glyph is seven rows of '#' and '.'.
#include "app/file_icons/pixel_font.h"

#include <array>
#include <span>

namespace app::file_icons {
namespace {

// Letters take rows 4 to 10 of the 14-row grid, since each glyph is seven rows high.
constexpr int kRows = 7;
constexpr int kTop = 4;

// One glyph: seven equal-length rows in which '#' marks a lit pixel and '.' an unlit one.
struct Letter {
  char c;
  std::array<std::string_view, kRows> rows;
};

constexpr Letter kRegular[] = {
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
};

// The narrow letters of three-letter monograms.
constexpr Letter kNarrow[] = {
    {'H', {"#..#", "#..#", "#..#", "####", "#..#", "#..#", "#..#"}},
    {'P', {"###.", "#..#", "#..#", "###.", "#...", "#...", "#..."}},
};

// Three or more letters switch to the narrow font as a whole. A three-letter text can then only
// use the letters kNarrow has, even where kRegular has them. hasLetters and letterPixels both pick
// the font through this function, so they always agree.
std::span<const Letter> fontFor(std::string_view letters) {
  if (letters.size() >= 3) return kNarrow;
  return kRegular;
}

// Takes the width from the first glyph's first row, so every row of every glyph in a font must
// have that same width.
int widthOf(std::span<const Letter> font) { return int(font.front().rows[0].size()); }

const Letter* find(std::span<const Letter> font, char c) {
  for (const Letter& l : font)
    if (l.c == c) return &l;
  return nullptr;
}

}  // namespace

// An empty text has no letters to set, so it counts as unprintable.
bool hasLetters(std::string_view letters) {
  if (letters.empty()) return false;
  const auto font = fontFor(letters);
  for (char c : letters)
    if (!find(font, c)) return false;
  return true;
}

std::vector<Pixel> letterPixels(std::string_view letters) {
  std::vector<Pixel> out;
  if (letters.empty()) return out;
  const auto font = fontFor(letters);
  const int w = widthOf(font);
  const int n = int(letters.size());
  // Letters are one pixel apart. Two regular letters span 2*5+1 = 11 pixels, so x starts at
  // (14-11)/2 = 1. Three narrow letters span 3*4+2 = 14 and start at 0. Four narrow letters span
  // 19, so x starts at -2, and the bounds check below drops the columns that fall outside the
  // grid.
  const int total = n * w + (n - 1);
  int x = (kIconGrid - total) / 2;
  for (char c : letters) {
    if (const Letter* l = find(font, c)) {
      for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < w; ++col)
          if (l->rows[size_t(row)][size_t(col)] == '#' && x + col >= 0 && x + col < kIconGrid)
            out.push_back({x + col, kTop + row});
    }
    // The advance also happens for a letter the font lacks, so that letter leaves a blank gap
    // instead of shifting the rest.
    x += w + 1;
  }
  return out;
}

}  // namespace app::file_icons
