// corvo_editor_demo [--light] [--wrap] [--readonly] [--tabs] [--find WORD] [--fold-all] [FILE]
// Opens FILE (or a built-in Go sample) in one code editor filling the window. Used to look at the
// editor and to take screenshots under Xvfb.
#include <imgui.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "ui/editor/editor.h"
#include "ui/host.h"

namespace {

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
  std::string findWord;
  std::string path;
  ui::editor::EditorOptions options;
  options.fontSize = 14;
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
  if (foldAll) editor.run(ui::editor::EditorCommand::FoldAll);
  if (!findWord.empty()) {
    editor.setFindQuery({.text = findWord, .matchCase = false, .wholeWord = false, .regex = false});
    editor.run(ui::editor::EditorCommand::Find);
    editor.run(ui::editor::EditorCommand::FindNext);
  }
  editor.focus();

  ui::HostOptions host;
  host.fonts.monoSizes = {14};
  return ui::run(host, [&] {
    ui::WindowOptions w;
    w.title = path.empty() ? "Corvo editor" : path;
    w.titleBar = ui::TitleBar::System;
    w.width = 1100;
    w.height = 700;
    auto id = ui::openWindow(w, [&] {
      if (light) ImGui::StyleColorsLight();
      editor.draw("demo");
    });
    if (!id) std::fprintf(stderr, "%s\n", id.error().c_str());
  });
}
