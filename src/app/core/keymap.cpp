/*
 * Turns chord text into Chords and back, and answers the key layer's and the menus' questions
 * about the binding list. parseChord peels off one modifier name per '+' and keeps the rest as the
 * key. lookup scans every binding in table order: a binding for the exact focus context wins at
 * once, otherwise the first Anywhere binding counts. chordFor gives the first chord bound to a
 * command.
 */
#include "app/core/keymap.h"

#include <array>
#include <cctype>
#include <utility>

namespace app {

namespace {

// "CmdOrCtrl" and "Ctrl" both parse to Ctrl, and "Meta" parses to Super.
constexpr std::array<std::pair<std::string_view, KeyMods>, 6> kModNames{{
    {"Ctrl", KeyMods::Ctrl},
    {"CmdOrCtrl", KeyMods::Ctrl},
    {"Shift", KeyMods::Shift},
    {"Alt", KeyMods::Alt},
    {"Super", KeyMods::Super},
    {"Meta", KeyMods::Super},
}};

std::optional<KeyMods> modNamed(std::string_view name) {
  for (const auto& [n, m] : kModNames)
    if (n == name) return m;
  return std::nullopt;
}

std::string normalizedKey(std::string_view k) {
  std::string out(k);
  // Only a one-character key is upper-cased ("s" becomes "S"); a longer name such as "PageDown" is
  // kept exactly as written.
  if (out.size() == 1) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

}  // namespace

std::optional<Chord> parseChord(std::string_view text) {
  Chord c;
  while (true) {
    // The last part is the key; "+" itself may be the key ("Ctrl++").
    size_t plus = text.find('+', 1);
    if (plus == std::string_view::npos) break;
    // For "Ctrl++" the first '+' is at index 4, so "Ctrl" is read as a modifier and "+" is left;
    // searching "+" from index 1 finds nothing, so "+" becomes the key.
    auto mod = modNamed(text.substr(0, plus));
    if (!mod) return std::nullopt;
    c.mods = c.mods | *mod;
    text.remove_prefix(plus + 1);
  }
  // "Ctrl+" leaves an empty key and gives no chord.
  if (text.empty()) return std::nullopt;
  c.key = normalizedKey(text);
  return c;
}

std::string chordText(const Chord& chord) {
  std::string out;
  // The modifiers are always written in the order Ctrl, Alt, Shift, Super, so "Shift+Ctrl+P" is
  // shown as "Ctrl+Shift+P".
  if (hasMod(chord.mods, KeyMods::Ctrl)) out += "Ctrl+";
  if (hasMod(chord.mods, KeyMods::Alt)) out += "Alt+";
  if (hasMod(chord.mods, KeyMods::Shift)) out += "Shift+";
  if (hasMod(chord.mods, KeyMods::Super)) out += "Super+";
  return out + chord.key;
}

const std::string* Keymap::lookup(const Chord& chord, KeyContext focus) const {
  const std::string* anywhere = nullptr;
  for (const Binding& b : bindings_) {
    if (!(b.chord == chord)) continue;
    if (b.context == focus) return &b.command;
    // An exact-context binding that comes later in the table still wins over an earlier Anywhere
    // binding.
    if (b.context == KeyContext::Anywhere && !anywhere) anywhere = &b.command;
  }
  return anywhere;
}

const Chord* Keymap::chordFor(std::string_view command) const {
  for (const Binding& b : bindings_)
    if (b.command == command) return &b.chord;
  return nullptr;
}

}  // namespace app
