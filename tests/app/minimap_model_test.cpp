// The minimap's geometry without the test host: when there is one, its size, the lines it draws and
// where a pointer on it scrolls the editor.
#include <gtest/gtest.h>

#include "app/minimap/minimap_model.h"

namespace {

using app::minimap::EditorView;

TEST(MinimapGeometry, NoneWhenTheTextFitsIsTooShortOrNotLaidOut) {
  struct Case {
    const char* what;
    EditorView v;
  };
  const Case none[] = {
      {"5 lines that fit", {.lines = 5, .content = 100, .height = 600, .scroll = 0}},
      {"2 lines never (6 px)", {.lines = 2, .content = 4000, .height = 600, .scroll = 0}},
      {"content height 0", {.lines = 2400, .content = 0, .height = 600, .scroll = 0}},
      {"no editor height", {.lines = 2400, .content = 48000, .height = 0, .scroll = 0}},
      {"no lines", {.lines = 0, .content = 48000, .height = 600, .scroll = 0}},
  };
  for (const Case& c : none) EXPECT_FALSE(app::minimap::geometry(c.v).has_value()) << c.what;
}

TEST(MinimapGeometry, LongFileFillsTheEditorAndDrawsEveryFewLines) {
  const EditorView v{.lines = 2400, .content = 48000, .height = 600, .scroll = 12000};
  auto g = app::minimap::geometry(v);
  ASSERT_TRUE(g.has_value());
  EXPECT_FLOAT_EQ(g->drawHeight, 600);
  EXPECT_FLOAT_EQ(g->visible, 600.0f / 48000);
  EXPECT_FLOAT_EQ(g->start, 0.25f);
  EXPECT_FLOAT_EQ(g->markerHeight, 7.5f);
  const app::minimap::Cells c = app::minimap::cells(0, 2400, g->drawHeight);
  EXPECT_FLOAT_EQ(c.pitch, 0.25f);
  EXPECT_EQ(c.every, 7);
  EXPECT_FLOAT_EQ(app::minimap::kWidth, 88);

  // A short file: three pixels a line, every line drawn.
  auto small = app::minimap::geometry({.lines = 40, .content = 800, .height = 600, .scroll = 0});
  ASSERT_TRUE(small.has_value());
  EXPECT_FLOAT_EQ(small->drawHeight, 120);
  EXPECT_EQ(app::minimap::cells(0, 40, small->drawHeight).every, 1);
}

TEST(MinimapGeometry, ClickAndDragScrollTheEditor) {
  const EditorView top{.lines = 2400, .content = 48000, .height = 600, .scroll = 0};
  auto g = app::minimap::geometry(top);
  ASSERT_TRUE(g.has_value());
  // A click at the middle, outside the marker: the marker's middle comes to the pointer.
  const float grip = app::minimap::gripAt(top, *g, 300);
  EXPECT_FLOAT_EQ(grip, 3.75f);
  EXPECT_FLOAT_EQ(*app::minimap::scrollTo(top, *g, 300, grip), (300 - 3.75f) / 600 * 48000);
  // Inside the marker the pointer keeps its place in it.
  const EditorView mid{.lines = 2400, .content = 48000, .height = 600, .scroll = 24000};
  EXPECT_FLOAT_EQ(app::minimap::gripAt(mid, *g, 302), 2);
  // Clamped to the text.
  EXPECT_FLOAT_EQ(*app::minimap::scrollTo(top, *g, 1000, grip), 47400);
  EXPECT_FLOAT_EQ(*app::minimap::scrollTo(top, *g, -50, grip), 0);
}

TEST(MinimapBars, IndentWidthAndCommentLines) {
  const app::minimap::Cells c{.pitch = 3, .every = 1};
  auto b = app::minimap::bar("\t  int x = 1;  ", 4, 0, 100, 10, 87, c);
  ASSERT_TRUE(b.has_value());
  EXPECT_FLOAT_EQ(b->x, 100 + 3 + 6);
  EXPECT_FLOAT_EQ(b->w, 10);
  EXPECT_FLOAT_EQ(b->y, 10 + 12);
  EXPECT_FLOAT_EQ(b->h, 3 * 0.62f);
  EXPECT_FALSE(b->comment);
  // Wide characters count two; a long line stops 3 pixels short of the edge.
  EXPECT_FLOAT_EQ(app::minimap::bar("中文", 0, 0, 0, 0, 87, c)->w, 4);
  EXPECT_FLOAT_EQ(app::minimap::bar(std::string(300, 'x'), 0, 0, 0, 0, 87, c)->w, 87 - 3 - 3);
  // Deep indents stop 4 pixels short of the edge, with a bar of at least 1.5.
  auto deep = app::minimap::bar(std::string(200, ' ') + "x", 0, 0, 0, 0, 87, c);
  EXPECT_FLOAT_EQ(deep->x, 83);
  EXPECT_FLOAT_EQ(deep->w, 1.5f);
  EXPECT_FALSE(app::minimap::bar(" \t ", 0, 0, 0, 0, 87, c).has_value());
  for (const char* line : {"  // note", "/* block", " * star", "# shell", "-- sql"})
    EXPECT_TRUE(app::minimap::isCommentLine(line)) << line;
  EXPECT_FALSE(app::minimap::isCommentLine("x = 1 // trailing"));
  EXPECT_FLOAT_EQ(app::minimap::bar("// c", 0, 0, 0, 0, 87, {.pitch = 0.25f, .every = 7})->h, 1.085f);
}

}  // namespace
