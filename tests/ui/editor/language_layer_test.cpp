// The language layer on the test host: completion filtered as the user types and accepted with
// Enter, a snippet with tab stops and choices walked with Tab, stale completion answers dropped,
// colouring by token kind, decorations (diagnostic underline, inlay chip, gutter mark and click,
// line background) and diagnostics that follow edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "editor_harness.h"
#include "syntax/code_theme.h"
#include "ui/editor/language_layer.h"
#include "ui/probe.h"

namespace editor_test {
namespace {

using textbuf::ByteOffset;
using ui::editor::CompletionItem;
using ui::editor::CompletionKind;
using ui::editor::CompletionRequest;
using ui::editor::LanguageLayer;

std::vector<std::string> shownLabels(LanguageLayer& l) {
  std::vector<std::string> out;
  for (size_t k = 0; k < l.completion().shownCount(); ++k) out.push_back(l.completion().shown(k).label);
  return out;
}

std::vector<std::string> drawnRows() {
  std::vector<std::string> out;
  for (const auto* item : ui::probe::findAll("completion-row")) out.push_back(item->text);
  for (const auto* sel : ui::probe::findAll("completion-selected")) out.insert(out.begin(), "*" + sel->text);
  return out;
}

struct Fixture {
  Harness h;
  LanguageLayer layer{h.ed};
  std::vector<CompletionItem> items;
  std::vector<CompletionRequest> requests;

  Fixture() {
    layer.setFileName("main.go");
    ui::editor::LanguageHooks hooks;
    hooks.complete = [this](const CompletionRequest& r) {
      requests.push_back(r);
      layer.showCompletions(r.offset - static_cast<int64_t>(r.prefix.size()), r.version, items);
    };
    layer.setHooks(std::move(hooks));
  }
};

TEST(LanguageLayer, TypingFiltersAndEnterInserts) {
  Fixture f;
  f.items = {{"Println", "func(a ...any)", CompletionKind::Function, "Println", {}, "Println formats.", ""},
             {"Printf", "func(format string, a ...any)", CompletionKind::Function, "Printf", {}, "", ""},
             {"Sprint", "", CompletionKind::Function, "Sprint", {}, "", ""},
             {"Errorf", "", CompletionKind::Function, "Errorf", {}, "", ""}};
  f.h.run("'Pr'");
  f.h.host.frame();
  ASSERT_EQ(f.requests.size(), 1u);
  EXPECT_EQ(f.requests[0].prefix, "Pr");
  EXPECT_EQ(shownLabels(f.layer), (std::vector<std::string>{"Println", "Printf", "Sprint"}));
  EXPECT_EQ(drawnRows(), (std::vector<std::string>{"*Println", "Printf", "Sprint"}));
  f.h.run("'intf'");
  f.h.host.frame();
  EXPECT_EQ(shownLabels(f.layer), (std::vector<std::string>{"Printf"}));
  EXPECT_EQ(f.requests.size(), 1u);  // filtering does not ask again
  f.h.run("Return");
  f.h.host.frame();
  EXPECT_EQ(f.h.marked(), "Printf|");
  EXPECT_FALSE(f.layer.completion().isOpen());

  // Down moves the selection; Escape closes and leaves the text alone.
  f.h.run("Return 'Pr' Down");
  f.h.host.frame();
  EXPECT_EQ(drawnRows(), (std::vector<std::string>{"*Printf", "Println", "Sprint"}));
  f.h.run("Escape");
  f.h.host.frame();
  EXPECT_FALSE(f.layer.completion().isOpen());
  EXPECT_EQ(f.h.marked(), "Printf\nPr|");
}

TEST(LanguageLayer, PointerLightsAndClickAcceptsACompletionRow) {
  Fixture f;
  f.items = {{"Println", "", CompletionKind::Function, "Println", {}, "", ""},
             {"Printf", "", CompletionKind::Function, "Printf", {}, "", ""}};
  f.h.run("'Pr'");
  f.h.host.frame();
  ASSERT_NE(ui::probe::findId("completion:1"), nullptr);
  const auto row = ui::probe::findId("completion:1")->rect;
  f.h.host.moveMouse(row.x + 10, row.y + row.h * 0.5f);
  f.h.host.frame();
  EXPECT_NE(ui::probe::findId("completion:1")->bg, 0u);  // lit under the pointer
  EXPECT_EQ(ui::probe::findId("completion:1")->role, "completion-row");  // the selection stays
  // The click belongs to the list, not to the text under it.
  f.h.host.click(row.x + 10, row.y + row.h * 0.5f);
  f.h.host.frame();
  EXPECT_EQ(f.h.marked(), "Printf|");
  EXPECT_FALSE(f.layer.completion().isOpen());
}

TEST(LanguageLayer, CtrlClickAsksForTheDefinitionAndLeavesTheCaret) {
  Harness h("|fmt.Println(x)\n", 800, 300);
  LanguageLayer layer(h.ed);
  std::vector<int64_t> asked;
  ui::editor::LanguageHooks hooks;
  hooks.definition = [&](ByteOffset at) { asked.push_back(at.value); };
  layer.setHooks(std::move(hooks));
  h.host.frame();
  const auto row = ui::probe::findId("line:0:0")->rect;
  const float charW = h.ed.charWidth();
  ImGui::SetCurrentContext(h.host.context());
  ImGui::GetIO().KeyCtrl = true;
  h.host.click(row.x + charW * 6.6f, row.y + 4);  // over the "i" of Println (offset 6)
  ImGui::GetIO().KeyCtrl = false;
  h.host.frame();
  EXPECT_EQ(asked, (std::vector<int64_t>{6}));
  EXPECT_EQ(h.ed.caret().value, 0);
  // A plain click moves the caret and asks nothing.
  h.host.click(row.x + charW * 8.3f, row.y + 4);  // far enough not to be a double click
  h.host.frame();
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(h.ed.caret().value, 8);
}

TEST(LanguageLayer, SnippetTabStops) {
  Fixture f;
  CompletionItem snip{"Println", "snippet", CompletionKind::Snippet, "", {}, "", ""};
  auto parsed = syntax::parseSnippet("fmt.Println(${1:a}, ${2|x,y|})$0");
  ASSERT_TRUE(parsed.ok());
  snip.snippet = *parsed;
  f.items = {snip};
  f.h.run("'Pri' Return");
  f.h.host.frame();
  EXPECT_EQ(f.h.marked(), "fmt.Println(^a|, x)");
  EXPECT_TRUE(f.layer.snippetActive());
  f.h.run("Tab");
  f.h.host.frame();
  EXPECT_EQ(f.h.marked(), "fmt.Println(a, ^x|)");
  f.h.run("Tab");
  f.h.host.frame();
  EXPECT_EQ(f.h.marked(), "fmt.Println(a, x)|");
  EXPECT_FALSE(f.layer.snippetActive());
  // With the session over, Tab is the editor's own again.
  f.h.run("Tab");
  f.h.host.frame();
  EXPECT_EQ(f.h.marked().find("fmt.Println(a, x)"), 0u);
  EXPECT_NE(f.h.marked(), "fmt.Println(a, x)|");
}

TEST(LanguageLayer, SnippetTypingReplacesPlaceholderAndMirrors) {
  Fixture f;
  auto parsed = syntax::parseSnippet("for ${1:i} := 0; $1 < n; $1++ {$0}");
  ASSERT_TRUE(parsed.ok());
  f.layer.insertSnippet(*parsed, ByteOffset{0}, ByteOffset{0});
  f.h.host.frame();
  EXPECT_EQ(f.h.marked(), "for ^i| := 0; i < n; i++ {}");
  // The mirrors follow as the word is typed, and one undo takes typing and mirrors back together.
  f.h.run("'kk'");
  f.h.host.frame();
  f.h.host.frame();
  EXPECT_EQ(f.h.marked(), "for kk| := 0; kk < n; kk++ {}");
  f.h.run("BackSpace");
  f.h.host.frame();
  f.h.host.frame();
  EXPECT_EQ(f.h.marked(), "for k| := 0; k < n; k++ {}");
  f.h.run("Tab");
  f.h.host.frame();
  EXPECT_EQ(f.h.marked(), "for k := 0; k < n; k++ {|}");
  f.h.run("Ctrl+Z");
  f.h.host.frame();
  EXPECT_EQ(f.h.ed.buffer().text(), "for kk := 0; kk < n; kk++ {}");
  f.h.run("Ctrl+Z");  // the word typed over the placeholder was one step
  f.h.host.frame();
  EXPECT_EQ(f.h.ed.buffer().text(), "for i := 0; i < n; i++ {}");
  // Escape ends a session; clicking or typing elsewhere does too.
  f.layer.insertSnippet(*parsed, ByteOffset{0}, ByteOffset{0});
  f.h.host.frame();
  f.h.run("Escape");
  f.h.host.frame();
  EXPECT_FALSE(f.layer.snippetActive());
}

TEST(LanguageLayer, StaleCompletionAnswersAreDropped) {
  Fixture f;
  f.layer.setHooks({});
  f.h.run("'pri'");
  f.h.host.frame();
  const textbuf::Version old = f.h.ed.buffer().version();
  f.h.run("'n'");
  f.h.host.frame();
  f.layer.showCompletions(ByteOffset{0}, old, {{"print", "", CompletionKind::Other, "print", {}, "", ""}});
  f.h.host.frame();
  EXPECT_FALSE(f.layer.completion().isOpen());
}

// A jump far down a long file draws its next frame at once, from a provisional state (here wrong: a
// comment opened 400 lines above the end is not seen), while a worker lexes the lines above; its
// states arrive with later frames and the colours settle to those of a full lex.
TEST(LanguageLayer, FarJumpDrawsAtOnceAndColoursSettleFromAWorker) {
  std::string text = "|";
  for (int k = 0; k < 20000; ++k) text += k == 19600 ? "/* the rest is a comment\n" : "x := 1\n";
  text += "y := 2";
  Harness h(text);
  LanguageLayer layer(h.ed);
  layer.setFileName("main.go");
  h.host.frame();
  EXPECT_TRUE(layer.coloursSettled());
  const uint32_t comment = layer.theme().colorOf(syntax::TokenKind::Comment).packed();
  const int64_t last = h.ed.buffer().lineCount() - 1;
  h.ed.setCaret(h.ed.buffer().current().end());
  h.host.frame();
  EXPECT_FALSE(layer.coloursSettled());
  EXPECT_NE(layer.glyphColor(last, 0, 0), comment);
  for (int k = 0; k < 4000 && !layer.coloursSettled(); ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    h.host.frame();
  }
  ASSERT_TRUE(layer.coloursSettled());
  EXPECT_EQ(layer.glyphColor(last, 0, 0), comment);
  EXPECT_EQ(layer.glyphColor(last - 401, 5, 0), layer.theme().colorOf(syntax::TokenKind::Number).packed());
}

TEST(LanguageLayer, ColoursAndDecorations) {
  Harness h("|func main() { return 42 }\nx := undefined\n", 800, 300);
  LanguageLayer layer(h.ed);
  layer.setFileName("main.go");
  std::vector<int64_t> clicked;
  ui::editor::LanguageHooks hooks;
  hooks.gutterClick = [&](textbuf::LineIndex l) { clicked.push_back(l.value); };
  layer.setHooks(std::move(hooks));
  const textbuf::Version v = h.ed.buffer().version();
  layer.setDiagnostics({{ByteOffset{31}, ByteOffset{40}, syntax::Severity::Error, "undefined: undefined", "compiler"}}, v);
  layer.setInlays({{ByteOffset{27}, "int"}}, v);
  layer.setGutterMarks({{textbuf::LineIndex{1}, IM_COL32(0xEF, 0x59, 0x6F, 255)}});
  layer.setLineBackgrounds({{textbuf::LineIndex{0}, textbuf::LineIndex{0}, IM_COL32(0x89, 0xCA, 0x78, 51)}});
  h.host.frame();
  // Colouring: glyph colours are checked through the cache the painter uses.
  EXPECT_EQ(layer.glyphColor(0, 0, 0), syntax::Color::hex(0xD55FDE).packed());   // func
  EXPECT_EQ(layer.glyphColor(0, 5, 0), syntax::Color::hex(0x61AFEF).packed());   // main
  EXPECT_EQ(layer.glyphColor(0, 21, 0), syntax::Color::hex(0xD19A66).packed());  // 42
  layer.setTheme(syntax::oneLight());
  EXPECT_EQ(h.ed.colors().caret, syntax::Color::hex(0x526FFF).packed());
  EXPECT_EQ(h.ed.colors().selection, syntax::Color::hex(0x0969DA, 0x29).packed());
  EXPECT_EQ(layer.glyphColor(0, 0, 0), syntax::Color::hex(0xA626A4).packed());
  EXPECT_EQ(layer.glyphColor(0, 5, 0), syntax::Color::hex(0x4078F2).packed());
  EXPECT_EQ(layer.glyphColor(0, 21, 0), syntax::Color::hex(0x986801).packed());
  h.host.frame();
  const auto* diag = ui::probe::findRole("diagnostic", "undefined: undefined");
  ASSERT_NE(diag, nullptr);
  EXPECT_EQ(diag->fg, syntax::Color::hex(0xE45649).packed());
  ASSERT_NE(ui::probe::findRole("inlay", "int"), nullptr);
  ASSERT_NE(ui::probe::findId("gutter-mark:1"), nullptr);
  ASSERT_NE(ui::probe::findId("line-bg:0"), nullptr);
  // The inlay sits inside the text at its offset: after "x", before " := undefined", which moves
  // right by the chip's four cells while the offsets stay as they were.
  const auto chip = ui::probe::findRole("inlay", "int")->rect;  // copies: the probe's items last one frame
  const auto word = diag->rect;
  const float charW = h.ed.charWidth();
  ASSERT_NE(ui::probe::findId("line:1:0"), nullptr);
  const float rowX = ui::probe::findId("line:1:0")->rect.x;
  EXPECT_GT(chip.x, rowX + charW * 0.9f);
  EXPECT_LT(chip.x + chip.w, word.x);
  EXPECT_NEAR(word.x - rowX, charW * (5 + 4), 1.0f);
  // A click on the "u" of "undefined" lands on its offset; one on the chip on the hint's offset.
  h.host.click(word.x + charW * 0.3f, word.y + 4);
  h.host.frame();
  EXPECT_EQ(h.ed.caret().value, 31);
  h.host.click(chip.x + chip.w * 0.5f, chip.y + 4);
  h.host.frame();
  EXPECT_EQ(h.ed.caret().value, 27);
  // The caret at the hint's offset is drawn before the chip, one offset on after it.
  EXPECT_LE(ui::probe::findId("caret")->rect.x, chip.x);
  h.host.press("Right");
  h.host.frame();
  EXPECT_GE(ui::probe::findId("caret")->rect.x, chip.x + chip.w);
  // Up and Down keep the drawn column: cell 6 of line 0 ("func m|ain") is before the ":" of line 1
  // ("x", the chip in cells 1-4, the blank in cell 5).
  h.ed.setCaret(ByteOffset{6});
  h.host.press("Down");
  h.host.frame();
  EXPECT_EQ(h.ed.caret().value, 26 + 2);
  h.host.press("Up");
  h.host.frame();
  EXPECT_EQ(h.ed.caret().value, 6);
  // A gutter click is reported by line.
  const auto* mark = ui::probe::findId("gutter-mark:1");
  h.host.click(mark->rect.x + 2, mark->rect.y + 2);
  h.host.frame();
  EXPECT_EQ(clicked, (std::vector<int64_t>{1}));

  // An edit above moves the diagnostic; deleting its text drops it.
  h.ed.buffer().insert(ByteOffset{0}, "// c\n");
  h.host.frame();
  ASSERT_EQ(layer.diagnosticCount(), 1u);
  EXPECT_EQ(layer.diagnosticsAt(ByteOffset{37}).size(), 1u);
  h.ed.buffer().erase(ByteOffset{36}, ByteOffset{45});
  h.host.frame();
  EXPECT_EQ(layer.diagnosticCount(), 0u);
}

TEST(LanguageLayer, HoverCardAfterRestShowsDiagnosticAndText) {
  Harness h("|x := undefined\n", 800, 300);
  LanguageLayer layer(h.ed);
  layer.setFileName("main.go");
  std::vector<int64_t> asked;
  ui::editor::LanguageHooks hooks;
  hooks.hover = [&](ByteOffset at) {
    asked.push_back(at.value);
    layer.showHover(ByteOffset{5}, ByteOffset{14}, "var undefined int");
  };
  layer.setHooks(std::move(hooks));
  layer.setDiagnostics({{ByteOffset{5}, ByteOffset{14}, syntax::Severity::Warning, "unused", "vet"}},
                       h.ed.buffer().version());
  h.host.frame();
  const auto* diag = ui::probe::findRole("diagnostic", "unused");
  ASSERT_NE(diag, nullptr);
  h.host.moveMouse(diag->rect.x + 10, diag->rect.y + 5);
  h.host.frame();
  h.host.advance(std::chrono::milliseconds(700));
  h.host.frame();
  h.host.frame();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_GE(asked[0], 5);
  EXPECT_TRUE(layer.hoverOpen());
  const auto* card = ui::probe::findRole("hover", "unused (vet)\nvar undefined int");
  ASSERT_NE(card, nullptr);
  // Moving away from the word and the card closes it.
  h.host.moveMouse(700, 250);
  h.host.frame();
  h.host.frame();
  EXPECT_FALSE(layer.hoverOpen());
}

TEST(LanguageLayer, InlayWidensItsSoftWrappedLine) {
  Harness h("|x := 1\ny\n", 300, 300);
  auto o = h.ed.options();
  o.softWrap = ui::editor::SoftWrap::On;
  h.ed.setOptions(o);
  LanguageLayer layer(h.ed);
  h.host.frame();
  const float oneRow = h.ed.contentHeight();
  // A label wider than the row pushes the text after it onto a second row of its line.
  layer.setInlays({{ByteOffset{1}, std::string(60, 'T')}}, h.ed.buffer().version());
  h.host.frame();
  const auto* second = ui::probe::findId("line:0:1");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->text, ":= 1");
  EXPECT_NEAR(h.ed.contentHeight(), oneRow + h.ed.lineHeight(), 0.5f);
  // Typing on the line keeps its rows in step with the hint; clearing the hints restores one row.
  h.ed.setCaret(ByteOffset{6});
  h.run("'0'");
  h.host.frame();
  ASSERT_NE(ui::probe::findId("line:0:1"), nullptr);
  EXPECT_EQ(ui::probe::findId("line:0:1")->text, ":= 10");
  layer.setInlays({}, h.ed.buffer().version());
  h.host.frame();
  EXPECT_EQ(ui::probe::findId("line:0:1"), nullptr);
  EXPECT_NEAR(h.ed.contentHeight(), oneRow, 0.5f);
}

namespace contrast {

double channel(uint32_t c) {
  const double v = static_cast<double>(c & 0xFF) / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(uint32_t packed) {
  return 0.2126 * channel(packed) + 0.7152 * channel(packed >> 8) + 0.0722 * channel(packed >> 16);
}
// WCAG contrast ratio of two opaque colours (IM_COL32 layout).
double ratio(uint32_t a, uint32_t b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// `top` (with its alpha) painted over an opaque `under`.
uint32_t over(uint32_t under, uint32_t top) {
  const double a = static_cast<double>(top >> 24) / 255.0;
  uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const double u = (under >> shift) & 0xFF, t = (top >> shift) & 0xFF;
    out |= static_cast<uint32_t>(std::lround(u * (1 - a) + t * a)) << shift;
  }
  return out;
}

}  // namespace contrast

// The current find match sits under code of every colour (blue function names above all): its fill
// keeps the code readable in both themes, and its outline marks it out from the other matches.
TEST(LanguageLayer, CurrentFindMatchKeepsCodeReadable) {
  for (const bool light : {false, true}) {
    Fixture f;
    f.h.ed.setColors(light ? ui::editor::lightEditorColors() : ui::editor::darkEditorColors());
    const syntax::CodeTheme& theme = syntax::codeTheme(light ? syntax::ThemeLight::Light : syntax::ThemeLight::Dark);
    f.layer.setTheme(theme);
    f.h.ed.setText("func main() { Greet() }\n");
    f.h.ed.setFindQuery({.text = "Greet", .matchCase = true, .wholeWord = false, .regex = false});
    f.h.ed.run(ui::editor::EditorCommand::FindNext);
    f.h.ed.run(ui::editor::EditorCommand::Find);
    f.h.host.frames(3);
    const ui::probe::Item* match = nullptr;
    for (const auto* item : ui::probe::findAll("find-match"))
      if (item->state == "current") match = item;
    ASSERT_NE(match, nullptr) << (light ? "light" : "dark");
    const uint32_t plain = f.h.ed.colors().background | 0xFF000000u;
    const uint32_t under = contrast::over(plain, match->bg);
    for (int kind = 1; kind < syntax::kTokenKindCount; ++kind) {
      const uint32_t code = theme.colorOf(static_cast<syntax::TokenKind>(kind)).packed();
      EXPECT_GE(contrast::ratio(code, under), 0.5 * contrast::ratio(code, plain))
          << (light ? "light" : "dark") << " token kind " << kind;
    }
    const uint32_t function = theme.colorOf(syntax::TokenKind::Function).packed();
    EXPECT_GE(contrast::ratio(function, under), 3.0) << (light ? "light" : "dark");
    EXPECT_EQ(match->border >> 24, 0xFFu);
    EXPECT_GE(contrast::ratio(match->border, plain), 3.0) << (light ? "light" : "dark");
  }
}

}  // namespace
}  // namespace editor_test
