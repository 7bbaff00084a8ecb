// Small value types of the editor's public API: selections, key chords and the key filter's answer,
// editor commands, and the change notice. Plain data; UI thread. Used by Editor and the app.
#pragma once
#include <SDL_scancode.h>

#include <cstdint>

#include "text/positions.h"

namespace ui::editor {

// A selection: `anchor` stays where it began, `head` is the caret. Empty when both are equal.
struct Selection {
  textbuf::ByteOffset anchor;
  textbuf::ByteOffset head;
  textbuf::ByteOffset start() const { return anchor < head ? anchor : head; }
  textbuf::ByteOffset end() const { return anchor < head ? head : anchor; }
  bool empty() const { return anchor == head; }
  bool operator==(const Selection&) const = default;
};

enum class Mod : uint8_t { None = 0, Ctrl = 1, Shift = 2, Alt = 4, Super = 8 };
inline Mod operator|(Mod a, Mod b) { return static_cast<Mod>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b)); }
inline bool has(Mod set, Mod m) { return (static_cast<uint8_t>(set) & static_cast<uint8_t>(m)) != 0; }

// A key press with the modifiers held; the key is an SDL scancode.
struct KeyChord {
  SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
  Mod mods = Mod::None;
  bool operator==(const KeyChord&) const = default;
};

enum class KeyResult { Pass, Handled };

enum class EditorCommand {
  Find,
  Replace,
  FindNext,
  FindPrevious,
  ToggleFold,
  FoldAll,
  UnfoldAll,
  ToggleLineComment,
  ToggleBlockComment,
  SelectAll,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
};

// Where scrollLineIntoView puts the line.
enum class ScrollAlign { Nearest, Center, Top };

}  // namespace ui::editor
