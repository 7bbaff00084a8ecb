// corvo_editor_demo [--light] [--wrap] [--readonly] [--tabs] [--find WORD] [--fold-all] [--decorations] [FILE]
// --decorations attaches the language layer: colouring by the file's language, a diagnostic, an inlay hint,
// a breakpoint dot and coverage backgrounds on the sample.
// Opens FILE (or a built-in Go sample) in one code editor filling the window. Used to look at the
// editor and to take screenshots under Xvfb.
#include <imgui.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "ui/editor/editor.h"
#include "ui/editor/language_layer.h"
#include "ui/host.h"

namespace {

// Go source used when no FILE is given. It mixes tabs, CJK text, full-width punctuation and a
// four-byte UTF-8 sequence, and it holds the snippets that the --decorations branch searches for.
const char* kSample =
    "package main\n"
    "\n"
    "import (\n"
    "\t\"fmt\"\n"
    "\t\"strings\"\n"
    ")\n"
    "\n"
    "// Greeter 用中文和 English 打招呼，全角标点：，。！\n"
    "type Greeter struct {\n"
    "\tName  string\n"
    "\tTimes int\n"
    "}\n"
    "\n"
    "func (g Greeter) Greet(who string) string {\n"
    "\tvar b strings.Builder\n"
    "\tfor i := 0; i < g.Times; i++ {\n"
    "\t\tfmt.Fprintf(&b, \"你好, %s! (%d)\\n\", who, i)\n"
    "\t}\n"
    "\treturn b.String()\n"
    "}\n"
    "\n"
    "func main() {\n"
    "\tg := Greeter{Name: \"corvo\", Times: 3}\n"
    "\tfmt.Print(g.Greet(\"世界\")) // \xF0\x9F\x98\x80 an emoji is one character\n"
    "}\n";

}  // namespace

int main(int argc, char** argv) {
  bool light = false;
  bool foldAll = false;
  bool decorations = false;
  std::string findWord;
  std::string path;
  ui::editor::EditorOptions options;
  options.fontSize = 14;
  // An argument that matches no flag becomes the path, so the last one wins; a trailing --find
  // with no word after it is also taken as the path.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--light") {
      light = true;
    } else if (a == "--wrap") {
      options.softWrap = ui::editor::SoftWrap::On;
    } else if (a == "--readonly") {
      options.readOnly = ui::editor::ReadOnly::Yes;
    } else if (a == "--tabs") {
      options.indent = ui::editor::IndentWith::Tabs;
    } else if (a == "--decorations") {
      decorations = true;
    } else if (a == "--fold-all") {
      foldAll = true;
    } else if (a == "--find" && i + 1 < argc) {
      findWord = argv[++i];
    } else {
      path = a;
    }
  }
  std::string text = kSample;
  if (!path.empty()) {
    // The file is read whole in binary mode so its bytes, including any CR, reach the editor
    // unchanged.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot open %s\n", path.c_str());
      return 1;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  ui::editor::Editor editor(text);
  editor.setOptions(options);
  editor.setColors(light ? ui::editor::lightEditorColors() : ui::editor::darkEditorColors());
  editor.setCommentTokens({"//", "/*", "*/"});
  // Fold all runs before any find, and the query is set before Find and FindNext run on it.
  if (foldAll) editor.run(ui::editor::EditorCommand::FoldAll);
  if (!findWord.empty()) {
    editor.setFindQuery({.text = findWord, .matchCase = false, .wholeWord = false, .regex = false});
    editor.run(ui::editor::EditorCommand::Find);
    editor.run(ui::editor::EditorCommand::FindNext);
  }
  editor.focus();
  std::unique_ptr<ui::editor::LanguageLayer> layer;
  if (decorations) {
    using textbuf::ByteOffset;
    layer = std::make_unique<ui::editor::LanguageLayer>(editor);
    layer->setFileName(path.empty() ? "main.go" : path);
    layer->setTheme(light ? syntax::oneLight() : syntax::oneDarkVivid());
    // The diagnostics and inlays below are tagged with this buffer version, the one their byte
    // offsets were found in.
    const textbuf::Version v = editor.buffer().version();
    const std::string& t = editor.buffer().current().text();
    if (const size_t at = t.find("Times: 3"); at != std::string::npos) {
      // The error spans five bytes from the match, covering "Times".
      layer->setDiagnostics({{ByteOffset{static_cast<int64_t>(at)}, ByteOffset{static_cast<int64_t>(at + 5)},
                              syntax::Severity::Error, "unknown field Times in struct literal", "compiler"}},
                            v);
    }
    std::vector<ui::editor::InlayHint> inlays;
    // at + 1 is just past the "g", e.g. "g := " found at 300 puts the hint at 301.
    if (const size_t at = t.find("g := "); at != std::string::npos)
      inlays.push_back({ByteOffset{static_cast<int64_t>(at + 1)}, " Greeter"});  // a type, padded on the left
    // at + 6 skips the six bytes of "Greet(", putting the hint before the opening quote.
    if (const size_t at = t.find("Greet(\"\u4e16"); at != std::string::npos)
      inlays.push_back({ByteOffset{static_cast<int64_t>(at + 6)}, "who: "});  // a parameter name, padded on the right
    layer->setInlays(std::move(inlays), v);
    const auto& theme = layer->theme();
    // Gutter and background positions are fixed line indices rather than searched for, so with a
    // FILE argument they land wherever those lines fall.
    layer->setGutterMarks({{textbuf::LineIndex{15}, theme.error.packed()}});
    // Two ranges: one tinted with the added-line colour scaled by 0.2, the other with the
    // deleted-line colour scaled by 0.18.
    layer->setLineBackgrounds({{textbuf::LineIndex{13}, textbuf::LineIndex{18}, theme.addedLine.scaled(0.2f).packed()},
                               {textbuf::LineIndex{21}, textbuf::LineIndex{23}, theme.deletedLine.scaled(0.18f).packed()}});
  }

  ui::HostOptions host;
  host.fonts.monoSizes = {14};
  // The lambdas capture by reference; editor, layer and the flags live in main's frame, which
  // outlasts ui::run.
  return ui::run(host, [&] {
    ui::WindowOptions w;
    w.title = path.empty() ? "Corvo editor" : path;
    w.titleBar = ui::TitleBar::System;
    w.width = 1100;
    w.height = 700;
    auto id = ui::openWindow(w, [&] {
      // The light ImGui style is applied at the start of each frame's draw, before the editor.
      if (light) ImGui::StyleColorsLight();
      editor.draw("demo");
    });
    if (!id) std::fprintf(stderr, "%s\n", id.error().c_str());
  });
}
