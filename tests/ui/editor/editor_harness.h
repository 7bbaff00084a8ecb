// Test support for the editor view: texts with caret and selection markers, and an editor drawn
// full-window in the headless test host.
//
// Markers: "|" is the caret (the selection's head) and "^" the anchor of a selection; a text with
// only "|" has an empty selection. Other characters are the text as it is.
#pragma once
#include <gtest/gtest.h>
#include <imgui.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ui/editor/editor.h"
#include "ui/testhost.h"

namespace editor_test {

using ui::editor::Editor;
using ui::editor::Selection;

struct Marked {
  std::string text;
  Selection sel;
};

inline Marked parseMarked(std::string_view s) {
  Marked m;
  int64_t caret = -1, anchor = -1;
  for (char c : s) {
    if (c == '|') {
      caret = static_cast<int64_t>(m.text.size());
    } else if (c == '^') {
      anchor = static_cast<int64_t>(m.text.size());
    } else {
      m.text += c;
    }
  }
  if (caret < 0) caret = 0;
  if (anchor < 0) anchor = caret;
  m.sel = {textbuf::ByteOffset{anchor}, textbuf::ByteOffset{caret}};
  return m;
}

inline std::string renderMarked(const std::string& text, Selection sel) {
  std::string out;
  for (size_t i = 0; i <= text.size(); ++i) {
    const auto at = static_cast<int64_t>(i);
    if (!sel.empty() && sel.anchor.value == at) out += '^';
    if (sel.head.value == at) out += '|';
    if (i < text.size()) out += text[i];
  }
  return out;
}

// An editor filling the test host's window.
struct Harness {
  ui::TestHost host;
  Editor ed;

  explicit Harness(std::string_view marked = "|", float w = 800, float h = 480)
      : host(options(w, h)) {
    const Marked m = parseMarked(marked);
    ed.setText(m.text);
    host.setView([this] { view(); });
    ed.focus();
    host.frame();
    ed.setSelection(m.sel);
    host.frame();
  }

  static ui::TestHost::Options options(float w, float h) {
    ui::TestHost::Options o;
    o.width = w;
    o.height = h;
    return o;
  }

  // The test host draws the view inside its full-window root window.
  void view() { ed.draw("editor"); }

  // Runs a sequence of steps separated by spaces: key chords ("Ctrl+Shift+Left") and typed text
  // written as "'text'" (no spaces inside; "\s" stands for a space, "\n" is not allowed here).
  void run(std::string_view steps) {
    std::istringstream in{std::string(steps)};
    std::string step;
    while (in >> step) {
      if (step.size() >= 2 && step.front() == '\'' && step.back() == '\'') {
        std::string text = step.substr(1, step.size() - 2);
        for (size_t p; (p = text.find("\\s")) != std::string::npos;) text.replace(p, 2, " ");
        host.type(text);
      } else if (!host.press(step)) {
        ADD_FAILURE() << "unknown key " << step;
      }
    }
  }

  std::string marked() const { return renderMarked(ed.buffer().text(), ed.selection()); }
};

}  // namespace editor_test
