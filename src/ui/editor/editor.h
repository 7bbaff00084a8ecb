// Editor: the code editor view on ImGui over a text buffer, i.e. what a user sees and does in a tab:
// drawing of the visible rows (tabs expanded, wide characters in two cells, soft wrap, line numbers,
// folds, selection, caret, find matches, bracket and word highlights, IME pre-edit), keyboard and mouse
// editing, the find and replace bar, folding and comment toggles. Only visible lines are laid out per
// frame; row counts per line (soft wrap, folds) are kept in a RowMap updated from the buffer's
// changes. UI thread only. The app owns one per document and calls draw() every frame.
//
// Sections of the implementation: editor.cpp (state, options, layout upkeep), editor_nav.cpp (caret
// movement and hit tests), editor_edit.cpp (edits, clipboard, undo, comments), editor_input.cpp (keys,
// text, mouse, gutter clicks), editor_draw.cpp (the frame and its painting steps), editor_paint_row.cpp
// (painting one row), editor_fold.cpp (folds), editor_find.cpp (search state), find_bar.cpp (the bar).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/editor/auto_indent.h"
#include "ui/editor/comments.h"
#include "ui/editor/editor_colors.h"
#include "ui/editor/editor_extension.h"
#include "ui/editor/editor_options.h"
#include "ui/editor/editor_types.h"
#include "ui/editor/find.h"
#include "ui/editor/indent_guides.h"
#include "text/buffer.h"
#include "ui/editor/row_map.h"

struct ImFont;
struct ImDrawList;
struct ImVec2;

namespace ui::editor {

class Editor {
 public:
  Editor();
  explicit Editor(std::string_view fileText);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // ---- text ----
  // Loads new file text (line ending detected, history cleared); caret to the start, folds cleared.
  void setText(std::string_view fileText);
  textbuf::Buffer& buffer() { return buffer_; }
  const textbuf::Buffer& buffer() const { return buffer_; }

  // ---- settings ----
  void setOptions(const EditorOptions& options);
  const EditorOptions& options() const { return options_; }
  void setColors(const EditorColors& colors) { colors_ = colors; }
  const EditorColors& colors() const { return colors_; }
  void setTexts(const EditorTexts& texts) { texts_ = texts; }
  void setCommentTokens(CommentTokens tokens) { comments_ = std::move(tokens); }
  const CommentTokens& commentTokens() const { return comments_; }
  // Whether Enter after a ":" indents (the language layer sets it; Python).
  void setColonOpensBlock(ColonOpensBlock colon) { colonOpensBlock_ = colon; }

  // ---- caret, selection, scrolling ----
  Selection selection() const { return sel_; }
  textbuf::ByteOffset caret() const { return sel_.head; }
  // Sets the selection (clamped, on character starts) and scrolls the caret into view; a caret inside
  // a folded region unfolds it.
  void setSelection(Selection sel);
  void setCaret(textbuf::ByteOffset at) { setSelection({at, at}); }
  float scrollY() const { return scrollY_; }
  float scrollX() const { return scrollX_; }
  void setScrollY(float y);
  void setScrollX(float x);
  // Height of all rows (the top of the row after the last) and of the text area, in pixels.
  float contentHeight() const;
  float viewportHeight() const { return viewH_; }
  float lineHeight() const { return lineH_; }
  float charWidth() const { return charW_; }
  // Measures these lines again after the extension changed their inline gaps (soft wrap only).
  void relayoutLines(std::span<const int64_t> lines);
  void scrollLineIntoView(textbuf::LineIndex line, ScrollAlign align = ScrollAlign::Nearest);
  // Asks for keyboard focus on the next frame.
  void focus() { wantFocus_ = true; }
  bool hasFocus() const { return focused_; }

  // ---- commands ----
  // Runs one of the editor's commands; returns whether it did something (a block comment toggle
  // with no tokens, an edit in read-only mode or a fold with nothing to fold return false).
  bool run(EditorCommand command);
  // Folded regions as line ranges (header line, last hidden line), for tests and the session.
  std::vector<std::pair<int64_t, int64_t>> foldedLines() const;

  // ---- find ----
  void setFindQuery(const FindQuery& query);
  const FindQuery& findQuery() const { return findQuery_; }
  void setReplaceText(std::string text) { replaceText_ = std::move(text); }
  bool findBarOpen() const { return findBar_ != FindBar::Closed; }
  // Matches of the query in the current text (recomputed when the text or query changed).
  const std::vector<Match>& findMatches();
  // Index of the current match, or -1.
  int currentMatch() const { return currentMatch_; }
  // The compile error of a bad regular expression, or empty.
  const std::string& findError() const { return findError_; }
  bool replaceCurrent();
  // Replaces every match as one undo step; returns the number replaced.
  size_t replaceAll();

  // ---- hooks ----
  // Sees every key chord first while the editor has focus; Handled stops the editor from acting.
  void setKeyFilter(std::function<KeyResult(const KeyChord&)> filter) { keyFilter_ = std::move(filter); }
  // Called after every change the editor makes to the buffer (typing, commands, undo), with the new
  // version.
  void setOnChange(std::function<void(textbuf::Version)> onChange) { onChange_ = std::move(onChange); }
  // The language layer (colouring, decorations, completion, hover); null for none. Not owned.
  void setExtension(EditorExtension* extension) { ext_ = extension; }
  EditorExtension* extension() const { return ext_; }

  // ---- drawing ----
  // Draws the editor at the cursor position with the given size (0 or less: the available space)
  // and handles its input. `id` keeps ImGui state apart between editors.
  void draw(std::string_view id, float width = 0, float height = 0);
  // The font used; null falls back to the atlas's monospace font (or ImGui's current font).
  void setFont(ImFont* font) { fontOverride_ = font; }

 private:
  friend class EditorLines;
  enum class FindBar { Closed, Find, Replace };
  enum class Extend { No, Yes };
  enum class Direction { Backward, Forward };

  struct Fold {
    textbuf::ByteOffset headerEnd;  // end of the header line (its "\n")
    textbuf::ByteOffset end;        // end of the last hidden line
  };

  // editor.cpp: layout upkeep
  void syncToBuffer();
  void afterHistoryStep();
  void applyChangesToLayout(const textbuf::Snapshot& before, std::span<const textbuf::Change> changes);
  void mapMatches(std::span<const textbuf::Change> changes);
  void rebuildRows();
  uint32_t rowsForLine(int64_t line, std::string_view text) const;
  int wrapCols() const;
  bool lineHidden(int64_t line) const;
  void clampScroll();
  void notifyChange();
  void updateMetrics(float width, float height);

  // editor_nav.cpp: caret movement and hit tests
  struct RowSpan {
    int64_t line = 0;
    uint32_t sub = 0;
    size_t begin = 0;  // byte range of the row within the line's text
    size_t end = 0;
  };
  RowSpan rowSpanOf(int64_t line, const std::string& text, size_t byteInLine) const;
  RowSpan rowSpanAt(int64_t row, std::string* lineText) const;
  int64_t rowOfOffset(textbuf::ByteOffset at) const;
  int caretCellInRow(textbuf::ByteOffset at) const;
  // The extension's inline gaps of a line, and those of one row of it (row-relative).
  std::vector<InlineGap> lineGaps(int64_t line) const;
  std::vector<InlineGap> gapsOfRow(const RowSpan& s, size_t lineSize) const;
  textbuf::ByteOffset offsetAtRowCell(int64_t row, int cell) const;
  textbuf::ByteOffset hitTest(float x, float y, bool snapBefore) const;
  void moveTo(textbuf::ByteOffset at, Extend extend, bool keepPreferred = false);
  void moveHorizontal(Direction dir, Extend extend, bool byWord);
  void moveVertical(int64_t rows, Extend extend);
  void moveHome(Extend extend);
  void moveEnd(Extend extend);
  textbuf::ByteOffset skipHidden(textbuf::ByteOffset at, Direction dir) const;
  void ensureCaretVisible();

  // editor_edit.cpp: edits
  bool editable() const;
  bool replaceSelection(std::string_view text, textbuf::EditOrigin origin);
  bool applyEdits(std::vector<textbuf::Edit> edits, textbuf::EditOrigin origin, bool mapSelection);
  void typeText(std::string_view text);
  void typeCloser(char closer);
  void newline();
  void backspace();
  void deleteForward();
  void deleteWord(Direction dir);
  void indentLines(Direction dir);
  void tabKey(Extend shift);
  void copy();
  void cut();
  void paste();
  void undo();
  void redo();
  void selectAll();
  bool toggleLineComment();
  bool toggleBlockComment();
  std::pair<int64_t, int64_t> selectedLines() const;

  // editor_input.cpp
  void handleInput(float x0, float y0, float width, float height);
  void handleKeys();
  bool handleChord(const KeyChord& chord);
  void handleTextInput();
  void handleTappedInput();
  enum class ChordWent { Editor, Away };
  ChordWent dispatchChord(const KeyChord& chord);
  void handleMouse(float textLeft, float textTop);
  void handleWheel();
  void handleGutterClick(float x0, float y0);
  void handleFoldBadgeClick();
  void handleScrollbars(float x0, float y0, float width, float height);

  // editor_draw.cpp: the frame and its painting steps; editor_paint_row.cpp: one row's steps.
  // PaintFrame and PaintRow are in editor_paint.h.
  struct PaintFrame;
  struct PaintRow;
  enum class PastEol { No, Yes };
  struct GlyphRun {
    int endCell = 0;        // the cell after the row's last one, inline gaps included
    bool nonAscii = false;  // characters beyond ASCII were drawn
  };
  void followOutsideEdits();
  void keepCaretBlinking(double now);
  void paint(ImDrawList* dl, float x0, float y0, float width, float height);
  void paintBackgrounds(ImDrawList* dl, float x0, float y0, float width, float height);
  PaintFrame paintFrame(ImDrawList* dl, float x0, float y0, float width);
  void refreshMatchesWhenDue();
  void updateActiveGuide(textbuf::LineIndex caretLine);
  void paintWrapGuide(const PaintFrame& f);
  void paintRows(const PaintFrame& f);
  bool paintRow(const PaintFrame& f, const PaintRow& r, const LineIndents& guideIndents);
  void paintSpan(const PaintFrame& f, const PaintRow& r, size_t b, size_t e, uint32_t color, PastEol pastEol);
  std::optional<std::pair<size_t, size_t>> paintFindMatches(const PaintFrame& f, const PaintRow& r);
  void paintWordOccurrences(const PaintFrame& f, const PaintRow& r);
  void paintSelection(const PaintFrame& f, const PaintRow& r);
  void paintCurrentMatch(const PaintFrame& f, const PaintRow& r, std::pair<size_t, size_t> span);
  void paintBrackets(const PaintFrame& f, const PaintRow& r);
  void paintIndentGuides(ImDrawList* dl, const LineIndents& indents, int64_t line, std::string_view text,
                         float textLeft, float top, float bottom);
  void paintBlankMark(ImDrawList* dl, char32_t blank, float x, int cells, float top);
  void paintChar(const PaintFrame& f, char32_t cp, float x, int cells, float y, uint32_t color);
  GlyphRun paintGlyphs(const PaintFrame& f, const PaintRow& r);
  void paintFoldBadge(const PaintFrame& f, const PaintRow& r, int endCell);
  void paintCaret(const PaintFrame& f, const PaintRow& r);
  float paintPreedit(const PaintFrame& f, const PaintRow& r, float cx);
  void paintGutter(const PaintFrame& f, const PaintRow& r);
  void paintFoldMarker(const PaintFrame& f, const PaintRow& r);
  void paintScrollbars(ImDrawList* dl, float x0, float y0, float width, float height);

  // editor_fold.cpp
  bool toggleFold();
  bool foldAll();
  bool unfoldAll();
  void addFold(int64_t header, int64_t last);
  bool unfoldContaining(textbuf::ByteOffset at);
  void mapFolds(std::span<const textbuf::Change> changes, bool& dropped);
  std::optional<size_t> foldAtHeader(int64_t line) const;

  // editor_find.cpp / find_bar.cpp
  void openFindBar(FindBar mode);
  void refreshMatches();
  bool findStep(Direction dir);
  void drawFindBar(float x0, float y0, float width);
  void searchAsTyped();
  std::optional<std::pair<textbuf::ByteOffset, textbuf::ByteOffset>> bracketPair();

  textbuf::Buffer buffer_;
  textbuf::Snapshot seen_;  // the text the layout describes
  EditorOptions options_;
  EditorColors colors_;
  EditorTexts texts_;
  CommentTokens comments_;
  ColonOpensBlock colonOpensBlock_ = ColonOpensBlock::No;
  ImFont* fontOverride_ = nullptr;

  Selection sel_;
  int preferredCell_ = -1;  // cell in the row kept by vertical moves; -1 when unset

  RowMap rows_;
  int rowsWrapCols_ = 0;  // the wrap width rows_ was built for (0: no wrap)
  int rowsTabWidth_ = 4;
  bool rowsStale_ = false;  // rows_ must be laid out again at the next sync
  std::vector<Fold> folds_;  // sorted by headerEnd, may nest

  float scrollX_ = 0, scrollY_ = 0;
  float viewW_ = 0, viewH_ = 0;  // text area
  float charW_ = 7, lineH_ = 18, fontSize_ = 13, ascentPad_ = 0;
  float gutterW_ = 0;
  // The active indent guide and what it was found for.
  struct GuideKey {
    textbuf::Version version = -1;
    int64_t line = -1;
    int tab = 0;
    bool operator==(const GuideKey&) const = default;
  };
  GuideKey guideKey_;
  ActiveGuide activeGuide_;
  int maxCellsSeen_ = 0;  // widest row drawn so far, for the horizontal scroll range
  // The folded badges the last frame painted, where a click opens their fold.
  struct FoldBadge {
    int64_t line = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  std::vector<FoldBadge> foldBadges_;
  bool scrollToCaret_ = false;
  bool wantFocus_ = false;
  bool focused_ = false;
  double lastActivity_ = 0;
  int blinkTimer_ = 0;

  // Mouse gestures.
  enum class Drag { None, Text, VScroll, HScroll };
  Drag drag_ = Drag::None;
  int dragClicks_ = 1;
  Selection dragOrigin_;  // the word or line a double or triple click began with
  float dragGrab_ = 0;

  // Find and replace.
  FindBar findBar_ = FindBar::Closed;
  FindQuery findQuery_;
  std::string findInput_;
  std::string replaceText_;
  std::shared_ptr<const Finder> finder_;
  std::string findError_;
  std::vector<Match> matches_;
  textbuf::Version matchesVersion_ = -1;
  bool matchesDirty_ = true;
  int currentMatch_ = -1;
  bool focusFindInput_ = false;
  // The query field was asked to take the keyboard and has not yet (ImGui gives it a frame later);
  // meanwhile keys wait for it and do not reach the text.
  bool findFieldPending_ = false;
  int findFieldWait_ = 0;
  int findTimer_ = 0;

  std::function<KeyResult(const KeyChord&)> keyFilter_;
  std::function<void(textbuf::Version)> onChange_;
  EditorExtension* ext_ = nullptr;
};

}  // namespace ui::editor
