// LanguageLayer: everything the code editor shows and does for a language, attached to one Editor as
// its extension: syntax colouring by the file's language through a line-state cache and a code
// theme (lines far from any lexed one are drawn from a provisional state while a worker lexes the
// lines above them); diagnostics (moved through the buffer's change log) drawn as wavy underlines with their
// message on hover; inlay hints drawn as muted chips inside the text at their offsets (cells the
// editor leaves for them, so no offset changes); gutter marks and gutter clicks by line; line
// backgrounds; the completion popup, snippet sessions, hover cards and the definition and
// context-menu hooks.
// UI thread only (its scanner's worker reads only a snapshot). The app makes one per document editor
// and answers its hooks.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/editor/completion_popup.h"
#include "ui/editor/editor_colors.h"
#include "ui/editor/editor_extension.h"
#include "ui/editor/lex_scan.h"
#include "ui/editor/snippet_session.h"
#include "syntax/code_theme.h"
#include "syntax/diagnostics.h"
#include "syntax/languages.h"
#include "syntax/line_cache.h"

namespace ui::editor {

struct DiagnosticEntry {
  textbuf::ByteOffset start;
  textbuf::ByteOffset end;
  syntax::Severity severity = syntax::Severity::Error;
  std::string message;
  std::string source;
};

struct InlayHint {
  textbuf::ByteOffset at;
  std::string text;
};

struct GutterMark {
  textbuf::LineIndex line;
  uint32_t color = 0;  // ImGui packed
};

struct LineBackground {
  textbuf::LineIndex first;
  textbuf::LineIndex last;
  uint32_t color = 0;
};

enum class CompletionTrigger { Typed, Explicit };

struct CompletionRequest {
  textbuf::ByteOffset offset;  // the caret
  std::string prefix;          // the word before the caret that an accepted item replaces
  textbuf::Version version;
  CompletionTrigger trigger = CompletionTrigger::Typed;
};

struct LanguageHooks {
  std::function<void(const CompletionRequest&)> complete;
  std::function<void(textbuf::ByteOffset)> hover;       // the pointer rested over this offset
  std::function<void(textbuf::ByteOffset)> definition;  // Ctrl+click or the app's command
  std::function<void(textbuf::ByteOffset)> contextMenu;
  std::function<void(textbuf::LineIndex)> gutterClick;
};

// The editor palette with the code theme's chrome colours over `base`.
EditorColors themedEditorColors(const syntax::CodeTheme& theme, EditorColors base);

class LanguageLayer final : public EditorExtension {
 public:
  // Attaches itself to the editor (and detaches when destroyed); the editor must outlive it.
  explicit LanguageLayer(Editor& editor);
  ~LanguageLayer() override;
  LanguageLayer(const LanguageLayer&) = delete;
  LanguageLayer& operator=(const LanguageLayer&) = delete;

  // ---- language and theme ----
  // Chooses the lexer and comment tokens by file name (plain text when unknown).
  void setFileName(std::string_view fileName);
  const syntax::Language& language() const { return *language_; }
  // Whether the colours drawn are final: false while lines far from any lexed one are drawn from a
  // provisional state and a scan on a worker lexes the lines above them.
  bool coloursSettled() const { return cache_.settled(); }
  // Also gives the editor the theme's chrome colours (text, gutter numbers, active line, selection,
  // caret, brackets, find matches, occurrences, wrap guide); its background colours stay the app's.
  void setTheme(const syntax::CodeTheme& theme);
  const syntax::CodeTheme& theme() const { return *theme_; }
  void setHooks(LanguageHooks hooks) { hooks_ = std::move(hooks); }
  const LanguageHooks& hooks() const { return hooks_; }

  // ---- decorations ----
  // Offsets refer to `version`; they are moved to the current text (or dropped) when read.
  void setDiagnostics(std::vector<DiagnosticEntry> diagnostics, textbuf::Version version);
  size_t diagnosticCount();
  std::vector<DiagnosticEntry> diagnosticsAt(textbuf::ByteOffset offset);
  // A hint's text is shown on one line: control characters become spaces and long labels are cut.
  void setInlays(std::vector<InlayHint> inlays, textbuf::Version version);
  size_t inlayCount() const { return inlays_.size(); }
  void setGutterMarks(std::vector<GutterMark> marks) { marks_ = std::move(marks); }
  void setLineBackgrounds(std::vector<LineBackground> backgrounds) { backgrounds_ = std::move(backgrounds); }

  // ---- completion, snippets, hover ----
  // Shows items for the word starting at `start`; dropped when the buffer is no longer at `version`.
  void showCompletions(textbuf::ByteOffset start, textbuf::Version version, std::vector<CompletionItem> items);
  CompletionPopup& completion() { return popup_; }
  // Asks the app for items at the caret (Ctrl+Space does this too).
  void requestCompletion(CompletionTrigger trigger);
  // Replaces [from, to) by the snippet and selects its first stop.
  void insertSnippet(const syntax::Snippet& snippet, textbuf::ByteOffset from, textbuf::ByteOffset to);
  bool snippetActive() const { return session_.active(); }
  void showHover(textbuf::ByteOffset from, textbuf::ByteOffset to, std::string text);
  bool hoverOpen() const { return hover_.open; }
  void closeHover() { hover_.open = false; }
  // Runs the definition hook at the caret (the app's command).
  void goToDefinition();

  // ---- EditorExtension ----
  KeyResult key(Editor&, const KeyChord&) override;
  void typed(Editor&, std::string_view text) override;
  void changed(const textbuf::Snapshot& before, const textbuf::Snapshot& after,
               std::span<const textbuf::Change> changes) override;
  void replaced(const textbuf::Snapshot& after) override;
  void inlineGaps(int64_t line, std::vector<InlineGap>& out) override;
  void linesWithGaps(std::vector<int64_t>& out) override;
  void beginPaint(Editor&) override;
  void paintRowUnder(Editor&, ImDrawList*, const RowGeometry&) override;
  uint32_t glyphColor(int64_t line, size_t byte, uint32_t fallback) override;
  void paintRowOver(Editor&, ImDrawList*, const RowGeometry&) override;
  void paintGutter(Editor&, ImDrawList*, int64_t line, float x0, float top, float width, float height) override;
  KeyResult gutterClicked(Editor&, int64_t line) override;
  KeyResult textClicked(Editor&, textbuf::ByteOffset at, Mod mods) override;
  bool overlayAt(float x, float y) const override;
  void endPaint(Editor&, ImDrawList*) override;

 private:
  // A row drawn this frame: where it is and the x of each byte of it (one past its end included).
  struct ScreenRow {
    int64_t line = 0;
    textbuf::ByteOffset lineStart;
    size_t rowBegin = 0, rowEnd = 0;
    float top = 0, bottom = 0, left = 0, right = 0;
    std::vector<float> xs;
    std::vector<bool> charStart;
  };
  struct Hover {
    bool open = false;
    textbuf::ByteOffset from, to;
    textbuf::Version version = 0;
    std::string text;
    float x = 0, y = 0;
    bool pinned = false;  // the pointer is over the card
  };
  std::optional<textbuf::ByteOffset> offsetAt(float x, float y) const;
  void acceptCompletion(size_t row);
  void mouse(Editor&);
  void drawHover(Editor&);
  void moveDiagnostics();
  void moveInlays();
  void settleColours();
  std::span<const InlayHint> inlaysOnLine(int64_t line);
  static int inlayCells(const InlayHint& h);

  Editor& editor_;
  const syntax::Language* language_;
  const syntax::CodeTheme* theme_;
  LanguageHooks hooks_;
  syntax::LineStateCache cache_;
  LexScanner scanner_;
  syntax::DiagnosticStore diagnostics_;
  std::vector<InlayHint> inlays_;  // sorted by offset
  textbuf::Version inlayVersion_ = 0;
  std::vector<GutterMark> marks_;
  std::vector<LineBackground> backgrounds_;
  CompletionPopup popup_;
  SnippetSession session_;
  Hover hover_;
  std::vector<ScreenRow> rows_;  // rows drawn this frame, for hit tests and the popup's place
  // The line whose tokens glyphColor walks.
  int64_t tokenLine_ = -1;
  const std::vector<syntax::Token>* tokens_ = nullptr;
  // Pointer rest tracking for hover requests.
  float restX_ = -1, restY_ = -1;
  bool restDue_ = false;
  bool restAsked_ = false;
  int restTimer_ = 0;
};

}  // namespace ui::editor
