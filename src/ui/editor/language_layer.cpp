// The language layer's upkeep (language, decorations, cache updates), its painting and its input.
#include "ui/editor/language_layer.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "ui/editor/editor.h"
#include "ui/editor/text_metrics.h"
#include "ui/loop.h"
#include "ui/probe.h"

namespace ui::editor {

using textbuf::ByteOffset;
using textbuf::LineIndex;

namespace {

// The time the pointer must stay still before a hover is asked for.
constexpr int kHoverRestMs = 500;

// Lines of a snapshot for the line-state cache.
class SnapshotLineProvider : public syntax::LineProvider {
 public:
  explicit SnapshotLineProvider(const textbuf::Snapshot& s) : snap_(s) {}
  int64_t lineCount() const override { return snap_.lineCount(); }
  // The text is copied into scratch_, so each view returned is valid only until the next call.
  std::string_view line(int64_t i) const override {
    scratch_ = snap_.lineText(LineIndex{i});
    return scratch_;
  }

 private:
  const textbuf::Snapshot& snap_;
  mutable std::string scratch_;
};

// An inlay label as one short line: control characters (newlines, tabs) become spaces and labels
// longer than kInlayMaxChars characters end in an ellipsis, so a server cannot push the text away.
constexpr size_t kInlayMaxChars = 60;
std::string oneLineLabel(std::string_view text) {
  std::string out;
  size_t chars = 0;
  // chars counts decoded characters, not bytes. A label of exactly kInlayMaxChars characters is
  // kept whole, and the ellipsis appears only when more text follows.
  for (size_t i = 0; i < text.size(); ++chars) {
    const util::utf8::Decoded c = util::utf8::decode(text, i);
    if (chars == kInlayMaxChars) {
      out += "\u2026";
      break;
    }
    // Control characters and DEL become a space, and an undecodable byte becomes '?', so the label
    // always stays on one row.
    if (!c.valid || c.cp < 0x20 || c.cp == 0x7F) out += c.valid ? ' ' : '?';
    else out.append(text.substr(i, c.len));
    i += c.len;
  }
  return out;
}

// Hints in offset order; hints at one offset keep the order they came in.
void sortByOffset(std::vector<InlayHint>& hints) {
  std::stable_sort(hints.begin(), hints.end(), [](const InlayHint& a, const InlayHint& b) { return a.at < b.at; });
}

// Any byte of 0x80 or above counts, so every non-ASCII UTF-8 sequence is taken as part of a word.
bool isWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

void record(std::string_view id, std::string_view role, std::string_view text, ImVec2 a, ImVec2 b, uint32_t fg,
            uint32_t bg = 0) {
  probe::record(id, role, text, {a.x, a.y, b.x - a.x, b.y - a.y}, fg, bg);
}

// An item whose id is "<kind>:<n>"; the id is only built while the probe records.
void recordNumbered(std::string_view kind, int64_t n, std::string_view role, std::string_view text, ImVec2 a, ImVec2 b,
                    uint32_t fg, uint32_t bg = 0) {
  // The id string is built only while the probe records, so painting costs nothing extra
  // otherwise.
  if (!probe::recording()) return;
  record(std::string(kind) + ":" + std::to_string(n), role, text, a, b, fg, bg);
}

}  // namespace

// Only the fields set here change; every other field of `base` passes through unchanged.
EditorColors themedEditorColors(const syntax::CodeTheme& theme, EditorColors base) {
  base.text = theme.text.packed();
  base.lineNumber = theme.lineNumber.packed();
  base.lineNumberActive = theme.activeLineNumber.packed();
  base.currentLine = theme.activeLine.packed();
  base.selection = theme.selection.packed();
  base.selectionUnfocused = theme.inactiveSelection.packed();
  base.caret = theme.cursor.packed();
  base.bracketMatch = theme.matchingBracket.packed();
  base.findMatch = theme.searchMatch.packed();
  // The current match keeps the match fill (a stronger one would drown blue and red text) and is
  // told apart by an outline in the full match colour.
  base.findMatchCurrent = theme.searchMatch.packed();
  // Alpha is forced to 255, so the outline is opaque whatever alpha the theme gives the
  // current-match colour.
  base.findMatchCurrentBorder = syntax::Color{theme.currentSearchMatch.r, theme.currentSearchMatch.g,
                                              theme.currentSearchMatch.b, 255}
                                    .packed();
  base.wordOccurrence = theme.occurrence.packed();
  base.wrapGuide = theme.wrapGuide.packed();
  base.indentGuide = theme.indentGuide.packed();
  base.indentGuideActive = theme.activeIndentGuide.packed();
  base.whitespace = theme.whitespace.packed();
  return base;
}

void LanguageLayer::setTheme(const syntax::CodeTheme& theme) {
  // The theme is kept by pointer, so it must outlive its use by this layer.
  theme_ = &theme;
  editor_.setColors(themedEditorColors(theme, editor_.colors()));
}

LanguageLayer::LanguageLayer(Editor& editor)
    : editor_(editor),
      language_(&syntax::plainTextLanguage()),
      theme_(&syntax::oneDarkVivid()),
      scanner_([this](int32_t version, int64_t from, std::vector<syntax::LexState> states) {
        cache_.acceptScan(version, from, states);
        if (cache_.settled()) scanner_.stop();
      }) {
  // The layer registers itself for the editor's hooks, and the cache starts at the buffer's
  // current version.
  editor_.setExtension(this);
  cache_.reset(editor_.buffer().version());
}

LanguageLayer::~LanguageLayer() {
  // Unregisters only if still registered, so a layer installed later is not removed. The rest
  // timer is cancelled because its callback captures this.
  if (editor_.extension() == this) editor_.setExtension(nullptr);
  if (restTimer_) ui::cancelTimer(restTimer_);
}

void LanguageLayer::setFileName(std::string_view fileName) {
  language_ = &syntax::languageForFile(fileName);
  // The scanner stops before the lexer is swapped and the cache is reset, so every line is lexed
  // again for the new language.
  scanner_.stop();
  cache_.setLexer(*language_->lexer);
  cache_.reset(editor_.buffer().version());
  // Comment tokens and colon-block behaviour follow the language and feed the editor's own
  // commands.
  editor_.setCommentTokens({std::string(language_->lineComment), std::string(language_->blockOpen),
                            std::string(language_->blockClose)});
  editor_.setColonOpensBlock(language_->colonBlocks == syntax::ColonBlocks::Yes ? ColonOpensBlock::Yes
                                                                                 : ColonOpensBlock::No);
}

// ---- decorations ----

void LanguageLayer::setDiagnostics(std::vector<DiagnosticEntry> diagnostics, textbuf::Version version) {
  std::vector<syntax::Diagnostic> items;
  items.reserve(diagnostics.size());
  for (DiagnosticEntry& d : diagnostics)
    items.push_back({{d.start.value, d.end.value}, d.severity, std::move(d.message), std::move(d.source)});
  // Stored at the version they were computed for, then mapped forward to the buffer's current
  // version.
  diagnostics_.set(std::move(items), version);
  moveDiagnostics();
}

void LanguageLayer::moveDiagnostics() {
  const textbuf::Buffer& b = editor_.buffer();
  // Each range is mapped from the version it was last at. A range the buffer cannot map yields
  // nullopt.
  diagnostics_.moveTo(b.version(), [&b](syntax::ByteRange r, int32_t from) -> std::optional<syntax::ByteRange> {
    const auto m = b.mapRange(ByteOffset{r.start}, ByteOffset{r.end}, from);
    if (!m.ok()) return std::nullopt;
    return syntax::ByteRange{m.from.value, m.to.value};
  });
}

size_t LanguageLayer::diagnosticCount() {
  // Mapped first, so the count reflects the current text.
  moveDiagnostics();
  return diagnostics_.count();
}

std::vector<DiagnosticEntry> LanguageLayer::diagnosticsAt(ByteOffset offset) {
  // Mapped first, so `offset` and the returned ranges are in the current text.
  moveDiagnostics();
  std::vector<DiagnosticEntry> out;
  for (const syntax::Diagnostic* d : diagnostics_.findAt(offset.value))
    out.push_back({ByteOffset{d->range.start}, ByteOffset{d->range.end}, d->severity, d->message, d->source});
  return out;
}

void LanguageLayer::setInlays(std::vector<InlayHint> inlays, textbuf::Version version) {
  // Labels are cleaned before sorting, so stored hints are always one-line and in offset order.
  for (InlayHint& h : inlays) h.text = oneLineLabel(h.text);
  sortByOffset(inlays);
  // The lines that held hints and those that will: their soft-wrapped rows change.
  std::vector<int64_t> lines;
  // Collected before and after the swap, so lines that lose hints and lines that gain them are
  // both laid out again.
  linesWithGaps(lines);
  inlays_ = std::move(inlays);
  inlayVersion_ = version;
  linesWithGaps(lines);
  editor_.relayoutLines(lines);
}

void LanguageLayer::linesWithGaps(std::vector<int64_t>& out) {
  // Hints are first brought to the current version, so the line numbers refer to the current text.
  moveInlays();
  const textbuf::Snapshot& s = editor_.buffer().current();
  for (const InlayHint& h : inlays_) {
    const int64_t line = s.lineOf(h.at).value;
    // Sorted hints keep a line's hints together, so only consecutive repeats are skipped; the two
    // calls in setInlays can still list a line twice.
    if (out.empty() || out.back() != line) out.push_back(line);
  }
}

void LanguageLayer::moveInlays() {
  const textbuf::Buffer& b = editor_.buffer();
  // Nothing to map when the hints already match the buffer's version, or when there are none.
  if (inlayVersion_ == b.version() || inlays_.empty()) return;
  // Hints whose place cannot be followed (an unknown version, or text replaced wholesale) are dropped.
  std::vector<InlayHint> kept;
  for (InlayHint& h : inlays_) {
    const auto m = b.mapOffset(h.at, inlayVersion_, textbuf::Bias::Before);
    if (m.ok()) kept.push_back({m.offset, std::move(h.text)});
  }
  // Mapping keeps the order, apart from hints that an edit pushed onto one offset.
  sortByOffset(kept);
  inlays_ = std::move(kept);
  inlayVersion_ = b.version();
}

// One cell wider than the label's width at tab width 4. The label holds no tabs by then, since
// oneLineLabel turned them into spaces.
int LanguageLayer::inlayCells(const InlayHint& h) {
  // The hint's characters in the smaller font, plus a cell of padding around the chip.
  return lineCells(h.text, 4) + 1;
}

std::span<const InlayHint> LanguageLayer::inlaysOnLine(int64_t line) {
  moveInlays();
  if (inlays_.empty()) return {};
  const textbuf::Snapshot& s = editor_.buffer().current();
  // A line outside the snapshot yields no hints.
  if (line < 0 || line >= s.lineCount()) return {};
  const ByteOffset from = s.lineStart(textbuf::LineIndex{line}), to = s.lineEnd(textbuf::LineIndex{line});
  const auto less = [](const InlayHint& h, ByteOffset at) { return h.at < at; };
  const auto a = std::lower_bound(inlays_.begin(), inlays_.end(), from, less);
  // The bounds are inclusive at both ends: a hint at the line's end offset belongs to this line.
  // The span points into inlays_ and is valid only until the hints are next moved or replaced.
  const auto b = std::upper_bound(inlays_.begin(), inlays_.end(), to,
                                  [](ByteOffset at, const InlayHint& h) { return at < h.at; });
  return {a, b};
}

void LanguageLayer::inlineGaps(int64_t line, std::vector<InlineGap>& out) {
  const std::span<const InlayHint> hints = inlaysOnLine(line);
  if (hints.empty()) return;
  const int64_t ls = editor_.buffer().current().lineStart(textbuf::LineIndex{line}).value;
  // Offsets become line-relative for the layout. Gaps are appended to `out`, which is not cleared.
  for (const InlayHint& h : hints) out.push_back({static_cast<size_t>(h.at.value - ls), inlayCells(h)});
}

// ---- completion, snippets, hover ----

void LanguageLayer::requestCompletion(CompletionTrigger trigger) {
  if (!hooks_.complete) return;
  const textbuf::Snapshot& s = editor_.buffer().current();
  const ByteOffset caret = editor_.caret();
  const ByteOffset ls = s.lineStart(s.lineOf(caret));
  const std::string before = s.text(ls, caret);
  size_t w = before.size();
  while (w > 0 && isWordByte(before[w - 1])) --w;
  // The version goes with the request so showCompletions can drop a reply to older text.
  hooks_.complete({caret, before.substr(w), editor_.buffer().version(), trigger});
}

void LanguageLayer::showCompletions(ByteOffset start, textbuf::Version version, std::vector<CompletionItem> items) {
  if (version != editor_.buffer().version() || items.empty()) return;  // stale: the text moved on
  popup_.open(start, version, std::move(items));
  const ByteOffset caret = editor_.caret();
  // The caret moved before the word's start while the request was pending, so the list no longer
  // applies.
  if (caret < start) {
    popup_.close();
    return;
  }
  // Filtered by what was typed after the request, from `start` to the caret.
  popup_.filter(editor_.buffer().current().text(start, caret));
}

void LanguageLayer::acceptCompletion(size_t row) {
  if (row >= popup_.shownCount()) return;
  // Taken by value, so the item stays usable after the popup closes.
  const CompletionItem item = popup_.shown(row);
  const ByteOffset from = popup_.start();
  // `to` is never before `from`, so the replaced range is never reversed.
  const ByteOffset to = std::max(from, editor_.caret());
  popup_.close();
  if (item.snippet) {
    insertSnippet(*item.snippet, from, to);
    return;
  }
  // An item with no insert text inserts its label, and the caret lands just after the inserted
  // text.
  const std::string text = item.insert.empty() ? item.label : item.insert;
  editor_.buffer().replace(from, to, text, textbuf::EditOrigin::Command);
  editor_.setCaret(from + static_cast<int64_t>(text.size()));
}

void LanguageLayer::insertSnippet(const syntax::Snippet& snippet, ByteOffset from, ByteOffset to) {
  const syntax::ExpandedSnippet e = syntax::expandSnippet(snippet);
  textbuf::Buffer& b = editor_.buffer();
  b.replace(from, to, e.text, textbuf::EditOrigin::Command);
  // The session records the placeholders at the buffer's new version, and the editor takes the
  // selection the session starts with.
  const Selection sel = session_.start(e, from, b.version());
  editor_.setSelection(sel);
}

void LanguageLayer::showHover(ByteOffset from, ByteOffset to, std::string text) {
  // Empty text opens no card.
  if (text.empty()) return;
  hover_.open = true;
  hover_.from = from;
  hover_.to = to;
  // The version is recorded so beginPaint closes the card after any edit. The card is placed at
  // the pointer's last rest position.
  hover_.version = editor_.buffer().version();
  hover_.text = std::move(text);
  hover_.x = restX_;
  hover_.y = restY_;
  ui::requestFrame();
}

void LanguageLayer::goToDefinition() {
  if (hooks_.definition) hooks_.definition(editor_.caret());
}

// ---- editor hooks ----

KeyResult LanguageLayer::key(Editor&, const KeyChord& c) {
  // Shift does not block the list keys, so Shift+Up still moves the selection.
  const bool ctrl = has(c.mods, Mod::Ctrl), shift = has(c.mods, Mod::Shift);
  // With Alt or Ctrl held the key is a command's chord (Alt+Enter: code actions), not the list's.
  if (popup_.isOpen() && !ctrl && !has(c.mods, Mod::Alt)) {
    switch (c.key) {
      case SDL_SCANCODE_UP: popup_.moveSelection(-1); return KeyResult::Handled;
      case SDL_SCANCODE_DOWN: popup_.moveSelection(1); return KeyResult::Handled;
      case SDL_SCANCODE_PAGEUP: popup_.moveSelection(-CompletionPopup::kVisibleRows); return KeyResult::Handled;
      case SDL_SCANCODE_PAGEDOWN: popup_.moveSelection(CompletionPopup::kVisibleRows); return KeyResult::Handled;
      case SDL_SCANCODE_RETURN:
      case SDL_SCANCODE_KP_ENTER:
      case SDL_SCANCODE_TAB:
        // Enter, keypad Enter and Tab all accept the selected row.
        acceptCompletion(popup_.selected());
        return KeyResult::Handled;
      case SDL_SCANCODE_ESCAPE: popup_.close(); return KeyResult::Handled;
      default: break;
    }
  }
  // Checked after the popup, so Tab or Escape with the list open acts on the list, not the
  // snippet.
  if (session_.active() && !ctrl) {
    if (c.key == SDL_SCANCODE_TAB) {
      session_.follow(editor_.buffer(), editor_.selection());  // text typed earlier in this frame
      // Shift+Tab steps back through placeholders. Tab is consumed even when there is no place to
      // move to.
      if (auto sel = session_.move(editor_.buffer(), shift ? SnippetSession::Step::Previous : SnippetSession::Step::Next))
        editor_.setSelection(*sel);
      return KeyResult::Handled;
    }
    if (c.key == SDL_SCANCODE_ESCAPE) {
      session_.end();
      return KeyResult::Handled;
    }
  }
  // Escape reaches the hover card only if neither the popup nor a snippet session took it.
  if (hover_.open && c.key == SDL_SCANCODE_ESCAPE) {
    hover_.open = false;
    return KeyResult::Handled;
  }
  return KeyResult::Pass;
}

void LanguageLayer::typed(Editor&, std::string_view text) {
  // Any typing closes the hover card.
  hover_.open = false;
  // With the list open, beginPaint filters it instead of asking again.
  if (popup_.isOpen() || text.empty()) return;
  const char last = text.back();
  // A word byte or '.' triggers a request, for example after typing "foo." or "fo".
  if (isWordByte(last) || last == '.') requestCompletion(CompletionTrigger::Typed);
}

void LanguageLayer::changed(const textbuf::Snapshot& before, const textbuf::Snapshot& after,
                            std::span<const textbuf::Change> changes) {
  if (changes.empty()) {
    // A step with no listed changes leaves no range to go by, so the whole cache starts over.
    cache_.reset(after.version());
    return;
  }
  // Changes of one step are sequential; when they come in ascending order, the first one's start
  // is in the old text and the last one's end in the new text bounds all of them.
  for (size_t k = 1; k < changes.size(); ++k) {
    // A change starting before the previous one's end in the newer text is out of order, and the
    // cache is reset rather than trusted.
    if (changes[k].at < changes[k - 1].at + changes[k - 1].inserted) {
      cache_.reset(after.version());
      return;
    }
  }
  const int64_t first = before.lineOf(changes.front().at).value;
  const textbuf::Change& last = changes.back();
  const int64_t lastAfter = after.lineOf(last.at + last.inserted).value;
  const int64_t inserted = lastAfter - first + 1;
  const int64_t removed = inserted - (after.lineCount() - before.lineCount());
  cache_.noteEdit(first, removed, inserted, after.version());
}

// Wholesale replacement leaves nothing to keep.
void LanguageLayer::replaced(const textbuf::Snapshot& after) { cache_.reset(after.version()); }

void LanguageLayer::beginPaint(Editor&) {
  // Hit-test rows and the token pointer are per frame. tokens_ points into the cache, which this
  // frame may reset.
  rows_.clear();
  tokenLine_ = -1;
  tokens_ = nullptr;
  const textbuf::Buffer& b = editor_.buffer();
  // The cache follows the buffer even if an edit reached it without `changed`.
  if (cache_.version() != b.version()) cache_.reset(b.version());
  moveDiagnostics();
  // Decorations are mapped once here, so painting sees current offsets.
  moveInlays();
  const Selection sel = editor_.selection();
  session_.follow(b, sel);
  if (popup_.isOpen()) {
    const ByteOffset caret = sel.head;
    const textbuf::Snapshot& s = b.current();
    // The popup closes when the caret goes before the word's start, leaves its line, or the typed
    // text gains a non-word byte. Otherwise it narrows to what was typed.
    if (caret < popup_.start() || s.lineOf(caret) != s.lineOf(popup_.start())) {
      popup_.close();
    } else {
      const std::string typed = s.text(popup_.start(), caret);
      if (!std::all_of(typed.begin(), typed.end(), isWordByte)) popup_.close();
      else popup_.filter(typed);
    }
  }
  // Any edit makes the card's range stale.
  if (hover_.open && hover_.version != b.version()) hover_.open = false;
}

void LanguageLayer::paintRowUnder(Editor&, ImDrawList* dl, const RowGeometry& g) {
  // The painter's geometry refers to its own locals: keep a copy of what later hit tests need.
  ScreenRow row{g.line, g.lineStart, g.rowBegin, g.rowEnd, g.top, g.bottom, g.left, g.right, {}, {}};
  size_t next = g.rowBegin;  // the next character start, as the decoder steps (a stray byte is one)
  // xs holds one x per byte from rowBegin to rowEnd inclusive. charStart marks decoder boundaries,
  // and rowEnd is always one. For "aé", bytes 0, 1 and 3 are starts and byte 2 is not.
  for (size_t i = g.rowBegin; i <= g.rowEnd; ++i) {
    const bool start = i == g.rowEnd || i == next;
    if (i == next) next = util::utf8::next(g.lineText, i);
    row.xs.push_back(g.xOf(i));
    row.charStart.push_back(start);
  }
  rows_.push_back(std::move(row));
  for (const LineBackground& bg : backgrounds_) {
    // Backgrounds cover the lines first through last inclusive.
    if (g.line >= bg.first.value && g.line <= bg.last.value) {
      // The fill reaches 6 px left of the text area.
      dl->AddRectFilled(ImVec2(g.left - 6, g.top), ImVec2(g.right, g.bottom), bg.color);
      recordNumbered("line-bg", g.line, "line-background", "", ImVec2(g.left, g.top), ImVec2(g.right, g.bottom), 0,
                     bg.color);
    }
  }
}

uint32_t LanguageLayer::glyphColor(int64_t line, size_t byte, uint32_t fallback) {
  // Plain text is never lexed and keeps the fallback colour.
  if (language_ == &syntax::plainTextLanguage()) return fallback;
  // Tokens are fetched once per line while consecutive glyphs stay on it, and the pointer is reset
  // each frame.
  if (line != tokenLine_) {
    SnapshotLineProvider lines(editor_.buffer().current());
    tokens_ = &cache_.tokens(lines, line);
    tokenLine_ = line;
  }
  const auto& t = *tokens_;
  // Finds the first token beginning after `byte`; the one before it is the only candidate. A byte
  // at or past that token's end lies between tokens.
  auto it = std::upper_bound(t.begin(), t.end(), byte, [](size_t b, const syntax::Token& tok) { return b < tok.begin; });
  if (it == t.begin()) return fallback;
  --it;
  if (byte >= it->end) return fallback;
  const syntax::TokenStyle& st = theme_->tokens[static_cast<size_t>(it->kind)];
  // A token kind without its own colour keeps the fallback.
  return st.ownColor ? theme_->colorOf(it->kind).packed() : fallback;
}

void LanguageLayer::paintRowOver(Editor& ed, ImDrawList* dl, const RowGeometry& g) {
  const int64_t ls = g.lineStart.value;
  const int64_t rowFrom = ls + static_cast<int64_t>(g.rowBegin), rowTo = ls + static_cast<int64_t>(g.rowEnd);
  const float lineH = ed.lineHeight();
  // Wavy underlines.
  for (const syntax::Diagnostic* d : diagnostics_.overlapping(rowFrom, rowTo + (g.lastRow ? 1 : 0))) {
    // Clamped to the row, and an empty range counts as one byte.
    const int64_t b = std::max(d->range.start, rowFrom), e = std::min(std::max(d->range.end, d->range.start + 1), rowTo);
    float xa = g.xOf(static_cast<size_t>(b - ls)), xb = g.xOf(static_cast<size_t>(std::max(e, b) - ls));
    // A range narrower than 4 px is drawn 6 px wide.
    if (xb - xa < 4) xb = xa + 6;  // an empty range or one at the line's end still shows
    const uint32_t col = theme_->severityColor(d->severity).packed();
    const float y = g.bottom - 2.5f, amp = 1.5f, step = 3.0f;
    for (float x = xa; x < xb; x += step) {
      const float x2 = std::min(x + step, xb);
      // Segments 3 px wide alternate up and down to make the zigzag.
      const bool up = static_cast<int>((x - xa) / step) % 2 == 0;
      dl->AddLine(ImVec2(x, up ? y + amp : y - amp), ImVec2(x2, up ? y - amp : y + amp), col, 1.2f);
    }
    recordNumbered("diagnostic", d->range.start, "diagnostic", d->message, ImVec2(xa, g.top), ImVec2(xb, g.bottom),
                   col);
  }
  // Inlay hints: muted chips in the cells the editor left for them before their offsets.
  const float charW = ed.charWidth();
  ImFont* font = ImGui::GetFont();
  const float fs = ImGui::GetFontSize() * 0.9f;
  for (const InlayHint& h : inlaysOnLine(g.line)) {
    const auto at = static_cast<size_t>(h.at.value - ls);
    // The same rule as rowGaps: a hint at rowEnd is drawn only on the line's last row.
    if (at < g.rowBegin || at > g.rowEnd || (at == g.rowEnd && !g.lastRow)) continue;
    // Padding spaces the server asked for stay outside the chip.
    const std::string_view label = h.text;
    const size_t lead = std::min(label.find_first_not_of(' '), label.size());
    // For " i32 ", lead and trail are 1 and the core is "i32". An all-space label gives lead equal
    // to its size, trail 0 and an empty core.
    const size_t trail = label.size() - std::max(lead, label.find_last_not_of(' ') + 1);
    const std::string_view core = label.substr(lead, label.size() - lead - trail);
    const float x = g.xOf(at);
    const ImVec2 a(x + (static_cast<float>(lead) + 0.2f) * charW, g.top + 2),
        b(x + (static_cast<float>(inlayCells(h) - static_cast<int>(trail)) - 0.2f) * charW, g.bottom - 2);
    const ImVec2 size = font->CalcTextSizeA(fs, 1e9f, 0, core.data(), core.data() + core.size());
    const syntax::Color bg = theme_->hint.scaled(0.18f);
    dl->AddRectFilled(a, b, bg.packed(), 4);
    // The label is centred horizontally in the chip and vertically in the line, at 90% of the font
    // size.
    dl->AddText(font, fs, ImVec2(std::floor((a.x + b.x - size.x) * 0.5f), g.top + (lineH - fs) * 0.5f),
                theme_->hint.packed(), core.data(), core.data() + core.size());
    recordNumbered("inlay", h.at.value, "inlay", h.text, a, b, theme_->hint.packed(), bg.packed());
  }
}

void LanguageLayer::paintGutter(Editor&, ImDrawList* dl, int64_t line, float x0, float top, float, float height) {
  for (const GutterMark& m : marks_) {
    if (m.line.value != line) continue;
    // The radius scales with the row height but never exceeds 4.5 px. Several marks on one line
    // draw at the same spot.
    const float r = std::min(height * 0.22f, 4.5f);
    const ImVec2 c(x0 + r + 4, top + height * 0.5f);
    dl->AddCircleFilled(c, r, m.color, 16);
    recordNumbered("gutter-mark", line, "gutter-mark", "", ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), m.color);
  }
}

KeyResult LanguageLayer::textClicked(Editor&, ByteOffset at, Mod mods) {
  // Ctrl+click goes to the definition of what is under the pointer; the caret stays where it was.
  if (!has(mods, Mod::Ctrl) || !hooks_.definition) return KeyResult::Pass;
  hooks_.definition(at);
  return KeyResult::Handled;
}

// Only the open completion list counts as an overlay.
bool LanguageLayer::overlayAt(float x, float y) const { return popup_.covers(x, y); }

KeyResult LanguageLayer::gutterClicked(Editor&, int64_t line) {
  if (!hooks_.gutterClick) return KeyResult::Pass;
  hooks_.gutterClick(LineIndex{line});
  return KeyResult::Handled;
}

std::optional<ByteOffset> LanguageLayer::offsetAt(float x, float y) const {
  // Uses the rows recorded while painting this frame, so it finds nothing before a paint.
  for (const ScreenRow& r : rows_) {
    if (y < r.top || y >= r.bottom || x < r.left || x >= r.right) continue;
    // A pointer right of the row's last boundary gives no offset.
    if (x >= r.xs.back()) return std::nullopt;  // past the text of the row
    size_t best = 0;
    // Takes the last character start at or left of the pointer, not the nearest boundary. The
    // rowEnd entry is never chosen, and a pointer left of the first start gets the row's first
    // byte.
    for (size_t k = 0; k + 1 < r.xs.size(); ++k) {
      if (!r.charStart[k]) continue;
      if (r.xs[k] <= x) best = k;
      else break;
    }
    return r.lineStart + static_cast<int64_t>(r.rowBegin + best);
  }
  return std::nullopt;
}

void LanguageLayer::mouse(Editor& ed) {
  const ImGuiIO& io = ImGui::GetIO();
  // Leaving the window clears the asked flag, so returning to the same spot can ask again.
  if (!ImGui::IsWindowHovered()) {
    restAsked_ = false;
    return;
  }
  const auto at = offsetAt(io.MousePos.x, io.MousePos.y);
  if (at && ImGui::IsMouseClicked(ImGuiMouseButton_Right) && hooks_.contextMenu) hooks_.contextMenu(*at);
  // Hover: ask once the pointer has rested on the text (a timer on the loop's clock marks the rest).
  if (io.MousePos.x != restX_ || io.MousePos.y != restY_) {
    restX_ = io.MousePos.x;
    restY_ = io.MousePos.y;
    restDue_ = false;
    restAsked_ = false;
    if (restTimer_) ui::cancelTimer(restTimer_);
    restTimer_ = ui::after(std::chrono::milliseconds(kHoverRestMs), [this] {
      restTimer_ = 0;
      restDue_ = true;
      ui::requestFrame();
    });
  } else if (restDue_ && !restAsked_ && at && !io.MouseDown[0]) {
    restAsked_ = true;
    const auto diags = diagnosticsAt(*at);
    if (hooks_.hover) hooks_.hover(*at);
    // If no card is open yet, the diagnostics under the pointer make one, joined one per line with
    // their sources.
    if (!diags.empty() && !hover_.open) {
      // Diagnostics alone make a card even when the app has nothing to say.
      std::string text;
      for (const DiagnosticEntry& d : diags) {
        if (!text.empty()) text += "\n";
        text += d.message;
        if (!d.source.empty()) text += " (" + d.source + ")";
      }
      showHover(diags.front().start, diags.front().end, text);
    }
  }
  (void)ed;
}

void LanguageLayer::drawHover(Editor& ed) {
  if (!hover_.open) return;
  const ImGuiIO& io = ImGui::GetIO();
  // Diagnostic messages under the range come first, then the app's text.
  std::string text;
  for (const DiagnosticEntry& d : diagnosticsAt(hover_.from)) {
    const std::string line = d.message + (d.source.empty() ? "" : " (" + d.source + ")");
    // A diagnostic line already in the app's text is not repeated.
    if (hover_.text.find(line) != std::string::npos) continue;
    text += line + "\n";
  }
  text += hover_.text;
  ImGui::SetNextWindowPos(ImVec2(hover_.x, hover_.y + ed.lineHeight()));
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(600, 400));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0x28, 0x2C, 0x34, 0xF5));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_Text, theme_->light ? IM_COL32(0xE6, 0xE6, 0xE6, 255) : theme_->text.packed());
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                 ImGuiWindowFlags_NoNav;
  bool hovered = false;
  if (ImGui::Begin("##hover-card", nullptr, flags)) {
    // A read-only multi-line field: the text can be selected and copied (Ctrl+C).
    const ImVec2 size = ImGui::CalcTextSize(text.c_str(), nullptr, false, 560);
    // The buffer size includes the terminating null. With ReadOnly set, the field never writes
    // into `text`.
    ImGui::InputTextMultiline("##hover-text", text.data(), text.size() + 1,
                              ImVec2(std::min(size.x + 16, 580.0f), std::min(size.y + 10, 380.0f)),
                              ImGuiInputTextFlags_ReadOnly);
    hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
    record("hover-card", "hover", text, p, ImVec2(p.x + s.x, p.y + s.y), 0);
  }
  ImGui::End();
  ImGui::PopStyleColor(3);
  // The card closes when the pointer is neither over it nor over its word.
  const auto at = offsetAt(io.MousePos.x, io.MousePos.y);
  // The range counts as at least one byte wide, so an empty range still keeps the card while the
  // pointer is on it.
  const bool overWord = at && *at >= hover_.from && *at <= std::max(hover_.to, hover_.from + 1);
  if (!hovered && !overWord) hover_.open = false;
}

// Lines drawn from provisional states: the lines above them are lexed on a worker, whose batches
// settle the cache and bring the next frame.
void LanguageLayer::settleColours() {
  // Once settled, any worker still running is stopped.
  if (cache_.settled()) {
    scanner_.stop();  // one still lexing a text that an edit has replaced is of no use
    return;
  }
  const textbuf::Snapshot& s = editor_.buffer().current();
  // Waits while the cache lags the buffer, or while the worker is already lexing this version.
  if (cache_.version() != s.version() || scanner_.busyWith(s.version())) return;
  if (auto job = cache_.pendingScan(s.lineCount())) scanner_.run(s, cache_.lexer(), *job);
}

void LanguageLayer::endPaint(Editor& ed, ImDrawList*) {
  // Runs after all rows are painted, so the mouse logic hit-tests against this frame's rows.
  settleColours();
  mouse(ed);
  // Mirrored snippet places follow what was typed this frame; the editor shows them next frame.
  if (session_.mirror(editor_.buffer())) ui::requestFrame();
  if (popup_.isOpen()) {
    // Below the caret's row.
    const ByteOffset caret = ed.caret();
    for (const ScreenRow& r : rows_) {
      const int64_t ls = r.lineStart.value;
      // Finds the row holding the caret; a caret at rowEnd matches this row first.
      if (caret.value < ls + static_cast<int64_t>(r.rowBegin) || caret.value > ls + static_cast<int64_t>(r.rowEnd)) continue;
      const int64_t startInRow =
          std::clamp<int64_t>(popup_.start().value - ls - static_cast<int64_t>(r.rowBegin), 0, static_cast<int64_t>(r.xs.size()) - 1);
      const float x = r.xs[static_cast<size_t>(startInRow)];
      const syntax::Color surface = theme_->light ? syntax::Color::hex(0xFFFFFF) : syntax::Color::hex(0x282C34);
      const syntax::Color border = theme_->light ? syntax::Color::hex(0xDCE1E7) : syntax::Color::hex(0x3A4049);
      const syntax::Color accent = theme_->light ? syntax::Color::hex(0x0969DA) : syntax::Color::hex(0x61AFEF);
      const syntax::Color muted = theme_->light ? syntax::Color::hex(0x656D76) : syntax::Color::hex(0x7F848E);
      // Drawn on the foreground list so it sits above other windows. A clicked row is accepted
      // like Enter.
      if (auto clicked = popup_.draw(ImGui::GetForegroundDrawList(), x - 4, r.bottom + 2, r.top - 2, ed.lineHeight(),
                                     *theme_, surface.packed(), border.packed(), accent.packed(), muted.packed()))
        acceptCompletion(*clicked);
      break;
    }
  }
  drawHover(ed);
}

}  // namespace ui::editor
