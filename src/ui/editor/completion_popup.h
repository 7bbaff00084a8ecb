// CompletionPopup: the completion list of one editor: the items the app supplied for a start offset
// and buffer version, filtered and ranked by the text typed since the start (prefix first, then
// fuzzy), the selected row, and its drawing below the caret (rows and documentation through
// renderers the app may replace; the row under the pointer is lit, a click accepts it). Keyboard focus stays in the editor, which routes Up/Down, Page
// Up/Down, Enter/Tab and Escape here. UI thread; owned by the language layer.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "text/positions.h"
#include "syntax/code_theme.h"
#include "syntax/completion_filter.h"
#include "syntax/snippet.h"

struct ImDrawList;
struct ImVec2;

namespace ui::editor {

// The editor's completion kinds (the glyph and colour of a row).
enum class CompletionKind : uint8_t { Other, Keyword, Function, Method, Variable, Field, Type, Module, Constant, Snippet };

struct CompletionItem {
  std::string label;
  std::string detail;
  CompletionKind kind = CompletionKind::Other;
  std::string insert;                     // inserted on acceptance when there is no snippet
  std::optional<syntax::Snippet> snippet;  // inserted with its tab stops when present
  std::string documentation;
  std::string filterText;  // matched instead of the label when not empty
};

// Draws one row into [min, max); `positions` are the matched bytes of the label.
struct CompletionRowPaint {
  ImDrawList* drawList = nullptr;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const CompletionItem* item = nullptr;
  const std::vector<uint32_t>* positions = nullptr;
  bool selected = false;
};
using CompletionRowRenderer = std::function<void(const CompletionRowPaint&)>;
// Draws the documentation of the selected item at (x, y); returns its height.
using CompletionDocRenderer = std::function<float(ImDrawList*, float x, float y, float maxWidth, const CompletionItem&)>;

class CompletionPopup {
 public:
  static constexpr int kVisibleRows = 9;
  static constexpr size_t kMaxRows = 200;

  void open(textbuf::ByteOffset start, textbuf::Version version, std::vector<CompletionItem> items);
  void close();
  bool isOpen() const { return open_; }
  textbuf::ByteOffset start() const { return start_; }
  // Filters by the typed text; closes when nothing matches.
  void filter(const std::string& typed);
  const std::string& typed() const { return typed_; }
  // Items in shown order.
  size_t shownCount() const { return std::min(ranked_.size(), kMaxRows); }
  const CompletionItem& shown(size_t row) const { return items_[ranked_[row].index]; }
  const std::vector<uint32_t>& shownPositions(size_t row) const { return ranked_[row].match.positions; }
  size_t selected() const { return selected_; }
  void moveSelection(int delta);
  const CompletionItem* selectedItem() const { return shownCount() ? &shown(selected_) : nullptr; }

  void setRowRenderer(CompletionRowRenderer r) { rowRenderer_ = std::move(r); }
  void setDocRenderer(CompletionDocRenderer r) { docRenderer_ = std::move(r); }
  // Draws the list with its top-left corner at (x, y) (flipped above `flipY` when it would leave the
  // display). Returns the index of a clicked row, if any.
  std::optional<size_t> draw(ImDrawList* dl, float x, float y, float flipY, float lineH, const syntax::CodeTheme& theme,
                             uint32_t surface, uint32_t border, uint32_t accent, uint32_t muted);
  // Whether the list as last drawn covers the point (false while closed).
  bool covers(float x, float y) const;

 private:
  bool open_ = false;
  textbuf::ByteOffset start_;
  textbuf::Version version_ = 0;
  std::vector<CompletionItem> items_;
  std::vector<syntax::RankedCompletion> ranked_;
  std::string typed_ = "\x01";  // forces the first filter
  size_t selected_ = 0;
  size_t scroll_ = 0;
  float rect_[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 of the list as last drawn
  CompletionRowRenderer rowRenderer_;
  CompletionDocRenderer docRenderer_;
};

}  // namespace ui::editor
