// The keymap: every default key binding is one row of one table (keymap_table.cpp): chord, the focus
// context it applies in, command id. The host's key layer asks `lookup` for each chord in the order the
// keys came, in the frame of the key; the editor keeps only its own caret, selection and text keys.
// Pure data and functions; UI thread.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class KeyMods : unsigned { None = 0, Ctrl = 1, Shift = 2, Alt = 4, Super = 8 };
constexpr KeyMods operator|(KeyMods a, KeyMods b) { return KeyMods(unsigned(a) | unsigned(b)); }
constexpr bool hasMod(KeyMods set, KeyMods m) { return (unsigned(set) & unsigned(m)) != 0; }

// A key with its modifiers. `key` is a key name as the chord text writes it: a letter or digit in
// upper case ("S", "1"), a punctuation character ("=", "[", "."), or a named key ("F3", "Enter",
// "Escape", "Tab", "Up", "PageDown", "Space", "Backspace", "Delete", "Home", "End").
struct Chord {
  KeyMods mods = KeyMods::None;
  std::string key;
  bool operator==(const Chord&) const = default;
};

// "Ctrl+Shift+P", "F3", "Ctrl+=", "Alt+Enter", "Ctrl++" (plus as the key). Nothing for an empty key
// or an unknown modifier.
std::optional<Chord> parseChord(std::string_view text);
// The chord as menus show it: "Ctrl+Shift+P".
std::string chordText(const Chord& chord);

// Where a binding applies: while the editor has the keyboard, while a text field or a panel has it,
// or wherever the focus is. A Widget binding names a key every focused widget handles itself (undo,
// the clipboard): the key layer runs it only while nothing has the keyboard.
enum class KeyContext { Editor, Field, Anywhere, Widget };

struct Binding {
  Chord chord;
  KeyContext context = KeyContext::Anywhere;
  std::string command;
};

class Keymap {
 public:
  Keymap() = default;
  explicit Keymap(std::vector<Binding> bindings) : bindings_(std::move(bindings)) {}
  // The command bound to `chord` in `focus`: a binding of that context wins over an "anywhere" one.
  const std::string* lookup(const Chord& chord, KeyContext focus) const;
  // The first chord bound to a command, for the hint beside a menu item.
  const Chord* chordFor(std::string_view command) const;
  void add(Binding binding) { bindings_.push_back(std::move(binding)); }
  const std::vector<Binding>& bindings() const { return bindings_; }

 private:
  std::vector<Binding> bindings_;
};

// The program's default bindings (keymap_table.cpp).
Keymap defaultKeymap();

}  // namespace app
