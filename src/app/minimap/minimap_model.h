// The minimap's geometry, without drawing: whether there is one, its height, the visible part, the
// bars of the lines it draws and where a pointer on it scrolls the editor. All sizes are pixels.
// Pure functions; any thread. Called by the minimap view and its tests.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace app::minimap {

inline constexpr float kWidth = 88;  // the minimap's row, its left rule included

// The editor the minimap stands for: line count, total content height, its own height, its scroll.
struct EditorView {
  int64_t lines = 0;
  float content = 0;  // T: the top of the row after the last
  float height = 0;   // E
  float scroll = 0;
};

struct Geometry {
  float drawHeight = 0;    // D
  float visible = 1;       // F: the part of the text the editor shows (1 when it all fits)
  float start = 0;         // S: where the shown part starts, as a fraction of the text
  float markerHeight = 3;  // the viewport marker's height for the pointer
};

// Nothing without lines, without an editor height or content height (a text not laid out yet), when
// the whole text fits, and when the map would be under 10 pixels high.
std::optional<Geometry> geometry(const EditorView& v);

// Lines a..b-1 drawn into height h: the pitch and which lines are drawn (every `every`-th).
struct Cells {
  float pitch = 0;
  int64_t every = 1;
};
Cells cells(int64_t a, int64_t b, float h);

// A line's bar inside the box starting at x, y with width w; nullopt for a blank line.
struct Bar {
  float x = 0, y = 0, w = 0, h = 0;
  bool comment = false;  // drawn fainter
};
std::optional<Bar> bar(std::string_view text, int64_t line, int64_t a, float x, float y, float w, const Cells& c);

// The trimmed text starts with "//", "/*", "*", "#" or "--".
bool isCommentLine(std::string_view text);

// The grip of a press at `y` (from the map's top): inside the viewport marker the pointer keeps its
// place in it; elsewhere the marker's middle comes to the pointer.
float gripAt(const EditorView& v, const Geometry& g, float y);
// The editor's scroll for a pointer at `y` held at `grip`: nullopt when nothing scrolls.
std::optional<float> scrollTo(const EditorView& v, const Geometry& g, float y, float grip);

}  // namespace app::minimap
