// The two code-colour themes of the editor and the diff views, "One Dark Vivid" (dark) and "One
// Light" (light): the editor's chrome colours (text, gutter, selection, caret, find matches, guides,
// diagnostics by severity, diff lines) and a style per token kind. Plain constant tables built once;
// any thread. The app picks one after the window theme; the editor paints with it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "syntax/token.h"

namespace syntax {

struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  // #RRGGBB with an alpha byte.
  static constexpr Color hex(uint32_t rgb, uint8_t alpha = 255) {
    return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), alpha};
  }
  // ImGui's packed layout (IM_COL32): A << 24 | B << 16 | G << 8 | R.
  constexpr uint32_t packed() const {
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 | r;
  }
  constexpr uint32_t rgb() const { return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b; }
  // The same colour with its alpha multiplied by f (rounded, clamped to 0..255).
  Color scaled(float f) const;
  bool operator==(const Color&) const = default;
};

enum class FontStyle : uint8_t { Regular, Bold, Italic };

struct TokenStyle {
  Color color;
  bool ownColor = true;  // false: drawn in the theme's text colour (Markdown emphasis keeps its colour)
  FontStyle font = FontStyle::Regular;
};

enum class Severity : uint8_t { Error = 0, Warning = 1, Information = 2, Hint = 3 };

struct CodeTheme {
  bool light = false;
  Color background;
  Color text;
  Color lineNumber;
  Color activeLineNumber;
  Color activeLine;
  Color selection;
  Color inactiveSelection;
  Color cursor;
  Color matchingBracket;
  Color searchMatch;
  Color currentSearchMatch;
  Color occurrence;  // other occurrences of the word under the caret
  Color indentGuide;
  Color activeIndentGuide;
  Color wrapGuide;
  Color whitespace;
  Color error;
  Color warning;
  Color info;
  Color hint;
  Color addedLine;
  Color deletedLine;
  Color modifiedLine;
  std::array<TokenStyle, kTokenKindCount> tokens{};

  // The colour a token of this kind is drawn in (the text colour for plain text and uncoloured kinds).
  Color colorOf(TokenKind kind) const;
  FontStyle fontOf(TokenKind kind) const { return tokens[static_cast<size_t>(kind)].font; }
  Color severityColor(Severity severity) const;
};

const CodeTheme& oneDarkVivid();
const CodeTheme& oneLight();
// oneLight for a light window theme, otherwise oneDarkVivid.
enum class ThemeLight { Dark, Light };
const CodeTheme& codeTheme(ThemeLight light);

}  // namespace syntax
