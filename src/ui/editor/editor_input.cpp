// Keyboard, text and mouse input of the editor view. Key presses and text come from the frame's
// keyboard tap when a host feeds it (in the order typed; code points above U+FFFF survive), else from
// io.KeysDown[] (SDL scancodes, as ImGui 1.86's SDL backend fills it) and ImGui's character queue
// (the test host's simulated keys). Every chord is offered to the key filter first. The editor's own
// keys are caret movement, selection, text, clipboard and undo; find, comment and fold chords are rows
// of the app's keymap, which runs them through run(). Mouse input covers the text, the gutter (fold
// markers, line numbers), the folded badges and the scroll bars.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ui/editor/editor.h"
#include "ui/editor/editor_paint.h"
#include "ui/editor/snapshot_lines.h"
#include "ui/editor/text_input.h"
#include "ui/editor/words.h"
#include "ui/input_queue.h"
#include "util/utf8.h"

namespace ui::editor {

using textbuf::ByteOffset;
using textbuf::LineIndex;

namespace {

bool isModifierKey(int k) { return k >= SDL_SCANCODE_LCTRL && k <= SDL_SCANCODE_RGUI; }

Mod heldMods(const ImGuiIO& io) {
  Mod mods = Mod::None;
  if (io.KeyCtrl) mods = mods | Mod::Ctrl;
  if (io.KeyShift) mods = mods | Mod::Shift;
  if (io.KeyAlt) mods = mods | Mod::Alt;
  if (io.KeySuper) mods = mods | Mod::Super;
  return mods;
}

}  // namespace

// The frame's input, before painting: keys and text, the pointer on the text, the scroll bars, the
// wheel, the gutter and the folded badges. Keys and text go to the editor only while its own window
// has the focus (not the bar). ImGui's keyboard navigation answers Escape in a child window by
// focusing the parent; the editor keeps the focus and handles Escape itself.
void Editor::handleInput(float x0, float y0, float width, float height) {
  const bool wasFocused = focused_;
  focused_ = ImGui::IsWindowFocused();
  if (!focused_ && wasFocused && ImGui::IsKeyPressed(SDL_SCANCODE_ESCAPE, false) && !ImGui::IsAnyItemActive()) {
    ImGui::SetWindowFocus();
    focused_ = true;
  }
  if (findBar_ == FindBar::Closed) findFieldPending_ = false;
  const bool tapped = text_input::tapped();
  // While the find field is about to take the keyboard, the keys are its own (they wait for it).
  if (focused_ && !findFieldPending_) {
    if (tapped) {
      handleTappedInput();
    } else {
      handleKeys();
      handleTextInput();
    }
  } else if (tapped && !ImGui::IsWindowFocused(ImGuiFocusedFlags_ChildWindows)) {
    text_input::clearComposition();
  }
  ImGui::SetCursorScreenPos(ImVec2(x0 + gutterW_, y0));
  ImGui::InvisibleButton("##text", ImVec2(std::max(1.0f, viewW_ + kTextPad), std::max(1.0f, viewH_)));
  handleMouse(x0 + gutterW_ + kTextPad, y0);
  handleScrollbars(x0, y0, width, height);
  handleWheel();
  if (scrollToCaret_) {
    ensureCaretVisible();
    scrollToCaret_ = false;
  }
  clampScroll();
  // Last, so that they meet the rows as this frame paints them.
  handleGutterClick(x0, y0);
  handleFoldBadgeClick();
}

void Editor::handleWheel() {
  const ImGuiIO& io = ImGui::GetIO();
  if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) ||
      (ext_ && ext_->overlayAt(io.MousePos.x, io.MousePos.y)))
    return;
  if (io.KeyShift && io.MouseWheelH == 0 && io.MouseWheel != 0) {
    setScrollX(scrollX_ - io.MouseWheel * charW_ * 6);
  } else {
    if (io.MouseWheel != 0) setScrollY(scrollY_ - io.MouseWheel * lineH_ * 3);
    if (io.MouseWheelH != 0) setScrollX(scrollX_ - io.MouseWheelH * charW_ * 6);
  }
}

// A click in the gutter beside the first row of a line: on the fold marker it folds or unfolds the
// block, elsewhere the extension may take it (breakpoints), else it selects the line.
void Editor::handleGutterClick(float x0, float y0) {
  const ImGuiIO& io = ImGui::GetIO();
  const float bottom = y0 + viewH_;
  if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) ||
      !ImGui::IsMouseClicked(ImGuiMouseButton_Left) || io.MousePos.x < x0 || io.MousePos.x >= x0 + gutterW_ ||
      io.MousePos.y < y0 || io.MousePos.y >= bottom)
    return;
  const auto row = static_cast<int64_t>(std::floor((io.MousePos.y - y0 + scrollY_) / lineH_));
  if (row < 0 || row >= rows_.totalRows()) return;
  const RowPos pos = rows_.lineOfRow(row);
  if (pos.sub != 0) return;
  const int64_t line = pos.line;
  const int tab = options_.tabWidth;
  const auto folded = foldAtHeader(line);
  bool foldable = folded.has_value();
  if (!foldable) {
    SnapshotLines lines(seen_);
    foldable = looksFoldable(lines, line, tab);
  }
  if (io.MousePos.x >= x0 + gutterW_ - charW_ * 2.5f && foldable) {
    if (folded) {
      folds_.erase(folds_.begin() + static_cast<std::ptrdiff_t>(*folded));
      rebuildRows();
      return;
    }
    SnapshotLines lines(seen_);
    if (auto f = findFoldAt(lines, line, tab)) {
      addFold(f->header, f->last);
      rebuildRows();
      const ByteOffset at = skipHidden(sel_.head, Direction::Backward);
      if (at != sel_.head) sel_ = {at, at};
    }
    return;
  }
  if (ext_ && ext_->gutterClicked(*this, line) == KeyResult::Handled) return;
  // A click on the number selects the line.
  const ByteOffset ls = seen_.lineStart(LineIndex{line});
  const ByteOffset next =
      line + 1 < seen_.lineCount() ? seen_.lineStart(LineIndex{line + 1}) : seen_.lineEnd(LineIndex{line});
  sel_ = {ls, next};
  ImGui::SetWindowFocus();
}

// A click on a folded badge (where the last frame painted it) opens the fold.
void Editor::handleFoldBadgeClick() {
  if (foldBadges_.empty() || !ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) ||
      !ImGui::IsMouseClicked(ImGuiMouseButton_Left))
    return;
  for (const FoldBadge& b : foldBadges_) {
    if (!ImGui::IsMouseHoveringRect(ImVec2(b.x0, b.y0), ImVec2(b.x1, b.y1))) continue;
    if (auto folded = foldAtHeader(b.line)) {
      folds_.erase(folds_.begin() + static_cast<std::ptrdiff_t>(*folded));
      rebuildRows();
    }
    foldBadges_.clear();
    return;
  }
}

void Editor::handleKeys() {
  const ImGuiIO& io = ImGui::GetIO();
  const Mod mods = heldMods(io);
  for (int k = 0; k < static_cast<int>(IM_ARRAYSIZE(io.KeysDown)); ++k) {
    if (isModifierKey(k) || !ImGui::IsKeyPressed(k, true)) continue;
    dispatchChord(KeyChord{static_cast<SDL_Scancode>(k), mods});
  }
}

Editor::ChordWent Editor::dispatchChord(const KeyChord& chord) {
  if (ext_ && ext_->key(*this, chord) == KeyResult::Handled) return ChordWent::Editor;
  // A chord the app takes may hand the keyboard to another widget (a bar, a palette) in a later
  // frame; the keys after it wait for that.
  if (keyFilter_ && keyFilter_(chord) == KeyResult::Handled) {
    ui::holdInput();
    return ChordWent::Away;
  }
  if (handleChord(chord)) lastActivity_ = -1;
  return ChordWent::Editor;
}

void Editor::handleTappedInput() {
  for (const text_input::InputEvent& ev : text_input::takeEvents()) {
    if (ev.kind == text_input::InputEvent::Kind::Key) {
      if (isModifierKey(ev.chord.key)) continue;
      // Once the keyboard goes elsewhere, the rest of the frame is not the editor's.
      if (dispatchChord(ev.chord) == ChordWent::Away || findFieldPending_) break;
      continue;
    }
    typeText(ev.text);
    lastActivity_ = -1;
    if (ext_) ext_->typed(*this, ev.text);
  }
}

bool Editor::handleChord(const KeyChord& c) {
  const bool ctrl = has(c.mods, Mod::Ctrl);
  const bool shift = has(c.mods, Mod::Shift);
  const bool alt = has(c.mods, Mod::Alt);
  const Extend ext = shift ? Extend::Yes : Extend::No;
  const auto pageRows = std::max<int64_t>(1, static_cast<int64_t>(viewH_ / lineH_) - 1);
  switch (c.key) {
    case SDL_SCANCODE_LEFT:
      moveHorizontal(Direction::Backward, ext, ctrl);
      return true;
    case SDL_SCANCODE_RIGHT:
      moveHorizontal(Direction::Forward, ext, ctrl);
      return true;
    case SDL_SCANCODE_UP:
      if (ctrl) {
        setScrollY(scrollY_ - lineH_);
      } else {
        moveVertical(-1, ext);
      }
      return true;
    case SDL_SCANCODE_DOWN:
      if (ctrl) {
        setScrollY(scrollY_ + lineH_);
      } else {
        moveVertical(1, ext);
      }
      return true;
    case SDL_SCANCODE_PAGEUP:
      moveVertical(-pageRows, ext);
      setScrollY(scrollY_ - static_cast<float>(pageRows) * lineH_);
      return true;
    case SDL_SCANCODE_PAGEDOWN:
      moveVertical(pageRows, ext);
      setScrollY(scrollY_ + static_cast<float>(pageRows) * lineH_);
      return true;
    case SDL_SCANCODE_HOME:
      if (ctrl) {
        moveTo(ByteOffset{0}, ext);
      } else {
        moveHome(ext);
      }
      return true;
    case SDL_SCANCODE_END:
      if (ctrl) {
        moveTo(seen_.end(), ext);
      } else {
        moveEnd(ext);
      }
      return true;
    case SDL_SCANCODE_BACKSPACE:
      if (ctrl) {
        deleteWord(Direction::Backward);
      } else {
        backspace();
      }
      return true;
    case SDL_SCANCODE_DELETE:
      if (shift && !ctrl) {
        cut();
      } else if (ctrl) {
        deleteWord(Direction::Forward);
      } else {
        deleteForward();
      }
      return true;
    case SDL_SCANCODE_INSERT:
      if (ctrl) copy();
      if (shift) paste();
      return ctrl || shift;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      if (ctrl || alt) return false;
      newline();
      return true;
    case SDL_SCANCODE_TAB:
      if (ctrl || alt) return false;
      tabKey(ext);
      return true;
    case SDL_SCANCODE_ESCAPE:
      if (findBar_ != FindBar::Closed) {
        findBar_ = FindBar::Closed;
      } else if (!sel_.empty()) {
        moveTo(sel_.head, Extend::No);
      }
      return true;
    default:
      break;
  }
  if (!ctrl || alt) return false;
  switch (c.key) {
    case SDL_SCANCODE_A:
      return run(EditorCommand::SelectAll);
    case SDL_SCANCODE_C:
      return run(EditorCommand::Copy);
    case SDL_SCANCODE_X:
      return run(EditorCommand::Cut);
    case SDL_SCANCODE_V:
      return run(EditorCommand::Paste);
    case SDL_SCANCODE_Z:
      return run(shift ? EditorCommand::Redo : EditorCommand::Undo);
    case SDL_SCANCODE_Y:
      return run(EditorCommand::Redo);
    default:
      return false;
  }
}

void Editor::handleTextInput() {
  ImGuiIO& io = ImGui::GetIO();
  std::string text;
  for (ImWchar ch : io.InputQueueCharacters) util::utf8::append(text, ch);
  const uint16_t mod = (io.KeyCtrl ? KMOD_LCTRL : 0) | (io.KeyAlt ? KMOD_LALT : 0);
  if (text.empty() || !ui::chordTypesText(mod)) return;
  typeText(text);
  lastActivity_ = -1;
  if (ext_) ext_->typed(*this, text);
}

bool Editor::run(EditorCommand command) {
  syncToBuffer();
  switch (command) {
    case EditorCommand::Find:
      openFindBar(FindBar::Find);
      return true;
    case EditorCommand::Replace:
      openFindBar(editable() ? FindBar::Replace : FindBar::Find);
      return true;
    case EditorCommand::FindNext:
      return findStep(Direction::Forward);
    case EditorCommand::FindPrevious:
      return findStep(Direction::Backward);
    case EditorCommand::ToggleFold:
      return toggleFold();
    case EditorCommand::FoldAll:
      return foldAll();
    case EditorCommand::UnfoldAll:
      return unfoldAll();
    case EditorCommand::ToggleLineComment:
      return toggleLineComment();
    case EditorCommand::ToggleBlockComment:
      return toggleBlockComment();
    case EditorCommand::SelectAll:
      selectAll();
      return true;
    case EditorCommand::Undo: {
      const auto v = buffer_.version();
      undo();
      return buffer_.version() != v;
    }
    case EditorCommand::Redo: {
      const auto v = buffer_.version();
      redo();
      return buffer_.version() != v;
    }
    case EditorCommand::Cut: {
      const auto v = buffer_.version();
      cut();
      return buffer_.version() != v;
    }
    case EditorCommand::Copy:
      copy();
      return true;
    case EditorCommand::Paste: {
      const auto v = buffer_.version();
      paste();
      return buffer_.version() != v;
    }
  }
  return false;
}

void Editor::handleMouse(float textLeft, float textTop) {
  const ImGuiIO& io = ImGui::GetIO();
  const float mx = io.MousePos.x - textLeft;
  const float my = io.MousePos.y - textTop;
  const bool overlay = ext_ && ext_->overlayAt(io.MousePos.x, io.MousePos.y);
  const bool hovered = ImGui::IsItemHovered() && !overlay;
  if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);
  if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
    ImGui::SetWindowFocus();
    const int clicks = std::clamp(ImGui::GetMouseClickedCount(ImGuiMouseButton_Left), 1, 3);
    if (ext_ && clicks == 1) {
      if (ext_->textClicked(*this, hitTest(mx, my, true), heldMods(io)) == KeyResult::Handled) return;
    }
    const ByteOffset at = hitTest(mx, my, false);
    drag_ = Drag::Text;
    lastActivity_ = -1;
    if (io.KeyShift && clicks == 1) {
      moveTo(at, Extend::Yes);
      dragClicks_ = 1;
      return;
    }
    dragClicks_ = clicks;
    if (clicks == 1) {
      moveTo(at, Extend::No);
      return;
    }
    const ByteOffset under = hitTest(mx, my, true);
    const LineIndex line = seen_.lineOf(under);
    const ByteOffset ls = seen_.lineStart(line);
    if (clicks == 2) {
      const std::string text = seen_.lineText(line);
      const ByteSpan w = runAt(text, static_cast<size_t>(under - ls));
      dragOrigin_ = {ls + static_cast<int64_t>(w.begin), ls + static_cast<int64_t>(w.end)};
    } else {
      const ByteOffset next =
          line.value + 1 < seen_.lineCount() ? seen_.lineStart(LineIndex{line.value + 1}) : seen_.lineEnd(line);
      dragOrigin_ = {ls, next};
    }
    sel_ = dragOrigin_;
    preferredCell_ = -1;
    buffer_.breakUndoGroup();
    return;
  }
  if (drag_ != Drag::Text) return;
  if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
    drag_ = Drag::None;
    return;
  }
  // Dragging past the top or bottom edge scrolls.
  if (my < 0) {
    setScrollY(scrollY_ - std::min(lineH_ * 3, -my));
  } else if (my > viewH_) {
    setScrollY(scrollY_ + std::min(lineH_ * 3, my - viewH_));
  }
  const ByteOffset at = hitTest(mx, std::clamp(my, 0.0f, std::max(0.0f, viewH_ - 1)), false);
  if (dragClicks_ == 1) {
    sel_.head = at;
  } else if (at < dragOrigin_.start()) {
    sel_.anchor = dragOrigin_.end();
    const LineIndex line = seen_.lineOf(at);
    const ByteOffset ls = seen_.lineStart(line);
    if (dragClicks_ == 2) {
      const std::string text = seen_.lineText(line);
      sel_.head = ls + static_cast<int64_t>(runAt(text, static_cast<size_t>(at - ls)).begin);
    } else {
      sel_.head = ls;
    }
  } else {
    sel_.anchor = dragOrigin_.start();
    const LineIndex line = seen_.lineOf(at);
    const ByteOffset ls = seen_.lineStart(line);
    if (dragClicks_ == 2) {
      const std::string text = seen_.lineText(line);
      sel_.head = std::max(dragOrigin_.end(), ls + static_cast<int64_t>(runAt(text, static_cast<size_t>(at - ls)).end));
    } else {
      sel_.head = std::max(dragOrigin_.end(), line.value + 1 < seen_.lineCount()
                                                  ? seen_.lineStart(LineIndex{line.value + 1})
                                                  : seen_.lineEnd(line));
    }
  }
  preferredCell_ = -1;
}

// Presses on a scroll bar's track or thumb, and the drag that follows.
void Editor::handleScrollbars(float x0, float y0, float width, float height) {
  const ImGuiIO& io = ImGui::GetIO();
  const float contentH = contentHeight();
  const float barX = x0 + width - kScrollbarW;
  const float trackH = viewH_;
  const bool canV = contentH > viewH_ + 0.5f;
  const float thumbH = canV ? std::max(24.0f, trackH * viewH_ / contentH) : trackH;
  const float range = std::max(1.0f, contentH - viewH_);
  const float thumbY = y0 + (trackH - thumbH) * std::clamp(scrollY_ / range, 0.0f, 1.0f);
  const float contentW = static_cast<float>(maxCellsSeen_ + 2) * charW_;
  const bool canH = options_.softWrap == SoftWrap::Off && contentW > viewW_ + 0.5f;
  const float hx0 = x0 + gutterW_;
  const float trackW = width - gutterW_ - kScrollbarW;
  const float thumbW = canH ? std::max(24.0f, trackW * viewW_ / contentW) : trackW;
  const float rangeX = std::max(1.0f, contentW - viewW_);
  const float thumbX = hx0 + (trackW - thumbW) * std::clamp(scrollX_ / rangeX, 0.0f, 1.0f);
  const float barY = y0 + height - kScrollbarW;

  if (ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
      ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
    if (canV && ImGui::IsMouseHoveringRect(ImVec2(barX, y0), ImVec2(x0 + width, y0 + trackH))) {
      drag_ = Drag::VScroll;
      if (io.MousePos.y < thumbY || io.MousePos.y > thumbY + thumbH) {
        // A press on the track centres the thumb there.
        setScrollY((io.MousePos.y - y0 - thumbH * 0.5f) / (trackH - thumbH) * range);
        dragGrab_ = thumbH * 0.5f;
      } else {
        dragGrab_ = io.MousePos.y - thumbY;
      }
    } else if (canH && ImGui::IsMouseHoveringRect(ImVec2(hx0, barY), ImVec2(hx0 + trackW, y0 + height))) {
      drag_ = Drag::HScroll;
      dragGrab_ =
          (io.MousePos.x >= thumbX && io.MousePos.x <= thumbX + thumbW) ? io.MousePos.x - thumbX : thumbW * 0.5f;
    }
  }
  if (drag_ == Drag::VScroll || drag_ == Drag::HScroll) {
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
      drag_ = Drag::None;
    } else if (drag_ == Drag::VScroll && trackH > thumbH) {
      setScrollY((io.MousePos.y - dragGrab_ - y0) / (trackH - thumbH) * range);
    } else if (drag_ == Drag::HScroll && trackW > thumbW) {
      setScrollX((io.MousePos.x - dragGrab_ - hx0) / (trackW - thumbW) * rangeX);
    }
  }
}

}  // namespace ui::editor
