// Token tables per language: a few lines each, with the kinds expected on chosen pieces, including
// constructs that run over several lines (block comments, raw and multi-line strings, heredocs,
// embedded languages).
#include <gtest/gtest.h>

#include "syntax/support/lex_helpers.h"

namespace syntax {
namespace {

using testing::kindAt;
using testing::kindName;
using K = TokenKind;

// One check: the token kind expected at a piece of text on one line of a case's source.
struct Expect {
  size_t line;
  // The text looked up on that line, handed to kindAt together with occurrence.
  std::string_view piece;
  // Compared through kindName, so a failure prints kind names rather than numbers.
  TokenKind kind;
  int occurrence = 0;
};

// One source in one language; the whole text is lexed at once, so state left open at the end of a
// line carries into the next.
struct Case {
  // Only the name is used, to pick the language through findLanguageForFile; nothing is read from
  // disk.
  std::string_view file;
  // Lines end at newline characters; the last line needs none.
  std::string_view source;
  // Only listed pieces are checked; other tokens on a line may have any kind.
  std::vector<Expect> expect;
};

// Built on first call into a function-local static and returned by reference, so every test shares
// one table.
const std::vector<Case>& cases() {
  // Many cases stop a line inside an unfinished construct, such as a raw string, block comment,
  // heredoc or template substitution, and check the next line to prove the state crossed the line
  // break. Others check where such state ends. The Markdown fence closes over an open Go block
  // comment, so "after" is plain text again. In the HTML case, the "</p>" inside a script string
  // stays a string rather than a closing tag. The last case lexes Go code in a .txt file and
  // expects plain text.
  static const std::vector<Case> all = {
      {"main.go",
       "func main() { return 42 }\n"
       "var s = `raw\n"
       "still raw` + \"a\\n\" // done\n"
       "/* open\n"
       " close */ x := T{Name: nil}.Field\n"
       "fmt.Println(len(s), 0x1F, 'c')",
       {{0, "func", K::Keyword}, {0, "main", K::Function}, {0, "42", K::Number}, {0, "{", K::Punctuation},
        {1, "`raw", K::String}, {2, "still raw`", K::String}, {2, "\\n", K::Escape}, {2, "// done", K::Comment},
        {3, "/* open", K::Comment}, {4, " close */", K::Comment}, {4, "x", K::Text, 0}, {4, "Name", K::Property},
        {4, "nil", K::Constant}, {4, "Field", K::Property}, {5, "Println", K::Function}, {5, "len", K::Function},
        {5, "0x1F", K::Number}, {5, "'c'", K::String}}},
      {"app.tsx",
       "const re = /ab+c/gi, q = a / b;\n"
       "let t = `hi ${name} and\n"
       "more` as string;\n"
       "return <Item key=\"a\" onClick={() => go(1)}>Hi</Item>;\n"
       "class Foo<T> implements Bar { @Input() value: number = 1; }",
       {{0, "/ab+c/gi", K::Regex}, {0, "/", K::Operator, 2}, {1, "`hi ", K::String}, {1, "${", K::Delimiter},
        {2, "more`", K::String}, {2, "as", K::Keyword}, {2, "string", K::Type}, {3, "<", K::Delimiter},
        {3, "Item", K::Type}, {3, "key", K::Attribute}, {3, "\"a\"", K::String}, {3, "go", K::Function},
        {3, "Hi", K::Text}, {3, "</", K::Delimiter}, {4, "Foo", K::Type}, {4, "Bar", K::Type},
        {4, "@Input", K::Function}, {4, "value", K::Property}}},
      {"a.js", "x = y / 2 / z; s = 'it\\'s' // c", {{0, "/", K::Operator}, {0, "\\'", K::Escape}, {0, "// c", K::Comment}}},
      {"a.py",
       "@decorator\n"
       "def f(a: int) -> str:\n"
       "    s = \"\"\"doc\n"
       "    more\"\"\"\n"
       "    return f\"x{a + 1}\\n\" + r\"\\d\"  # c\n"
       "class Foo(Base): None",
       {{0, "@decorator", K::Function}, {1, "def", K::Keyword}, {1, "f", K::Function, 1}, {1, "int", K::Type},
        {2, "\"\"\"doc", K::String}, {3, "    more\"\"\"", K::String}, {4, "{", K::Delimiter}, {4, "1", K::Number},
        {4, "\\n", K::Escape}, {4, "\\d", K::String}, {4, "# c", K::Comment}, {5, "Foo", K::Type},
        {5, "Base", K::Type}, {5, "None", K::Constant}}},
      {"lib.rs",
       "fn id<'a>(x: &'a str) -> Vec<u8> {\n"
       "    let s = r#\"raw \"q\"\n"
       "    more\"#; println!(\"{}\", s); /* a /* b */ c */ let c = 'c';\n"
       "}",
       {{0, "fn", K::Keyword}, {0, "'a", K::Identifier}, {0, "Vec", K::Type}, {0, "u8", K::Type},
        {1, "r#\"raw \"q\"", K::String}, {2, "    more\"#", K::String}, {2, "println!", K::Function},
        {2, "/* a /* b */ c */", K::Comment}, {2, "'c'", K::String}}},
      {"x.cpp",
       "#include <vector>\n"
       "auto s = R\"x(raw )\" still\n"
       ")x\"; int n = 1'000; nullptr;",
       {{0, "#include", K::Special}, {0, "<vector>", K::String}, {1, "R\"x(raw )\" still", K::String},
        {2, ")x\"", K::String}, {2, "int", K::Type}, {2, "1'000", K::Number}, {2, "nullptr", K::Constant}}},
      {"x.c", "static int f(void) { return NULL; } /* c */",
       {{0, "static", K::Keyword}, {0, "f", K::Function}, {0, "NULL", K::Constant}, {0, "/* c */", K::Comment}}},
      {"A.java",
       "@Override public String name() { return \"\"\"\n"
       "  text\"\"\"; }",
       {{0, "@Override", K::Function}, {0, "public", K::Keyword}, {0, "String", K::Type},
        {0, "name", K::Function}, {1, "  text\"\"\"", K::String}}},
      {"P.cs",
       "var s = @\"C:\\dir \"\"q\"\"\n"
       "end\"; var t = $\"x {a} {{b}}\";\n"
       "#region Foo",
       {{0, "@\"C:\\dir ", K::String}, {0, "\"\"", K::Escape}, {1, "end\"", K::String}, {1, "{{", K::Escape},
        {1, "{", K::Delimiter}, {2, "#region", K::Special}}},
      {"a.kt",
       "fun greet(name: String) = println(\"Hi $name\")\n"
       "val s = \"\"\"raw\n"
       "\"\"\" /* a /* b */ c */",
       {{0, "fun", K::Keyword}, {0, "String", K::Type}, {0, "$name", K::Identifier}, {1, "\"\"\"raw", K::String},
        {2, "\"\"\"", K::String}, {2, "/* a /* b */ c */", K::Comment}}},
      {"a.swift",
       "let s = \"sum \\(a + b)\"; let r = #\"raw \\n\"#\n"
       "struct Foo: Codable { var x: Int? = nil }",
       {{0, "\\(", K::Delimiter}, {0, "#\"raw \\n\"#", K::String}, {1, "Foo", K::Type}, {1, "Int", K::Type},
        {1, "nil", K::Constant}}},
      {"a.rb",
       "def greet(name) = puts \"Hi #{name}\" if @x && :sym\n"
       "text = <<~EOS\n"
       "  body\n"
       "EOS\n"
       "=begin\n"
       "doc\n"
       "=end\n"
       "x = /re+/i",
       {{0, "puts", K::Function}, {0, "#{", K::Delimiter}, {0, "@x", K::Identifier}, {0, ":sym", K::Constant},
        {1, "<<~EOS", K::Delimiter}, {2, "  body", K::String}, {3, "EOS", K::Delimiter}, {5, "doc", K::Comment},
        {6, "=end", K::Comment}, {7, "/re+/i", K::Regex}}},
      {"a.lua",
       "local s = [[long\n"
       "string]] --[==[ c\n"
       "]==] print(\"x\") -- c",
       {{0, "local", K::Keyword}, {0, "[[long", K::String}, {1, "string]]", K::String}, {1, "--[==[ c", K::Comment},
        {2, "]==]", K::Comment}, {2, "print", K::Function}, {2, "-- c", K::Comment}}},
      {"run.sh",
       "echo \"home: $HOME\" 'lit $x' # c\n"
       "cat <<'EOF'\n"
       "raw $x\n"
       "EOF\n"
       "if [ -f a#b ]; then x=$(ls); fi",
       {{0, "echo", K::Function}, {0, "$HOME", K::Identifier}, {0, "'lit $x'", K::String}, {0, "# c", K::Comment},
        {1, "<<'EOF'", K::Delimiter}, {2, "raw $x", K::String}, {3, "EOF", K::Delimiter}, {4, "then", K::Keyword}, {4, "$(", K::Delimiter}}},
      {"a.ps1",
       "<# block\n"
       "#> Get-ChildItem -Path $env:TEMP | Where { $_.Length -gt 1kb }\n"
       "$s = \"v: $x `n\" + 'it''s'",
       {{0, "<# block", K::Comment}, {1, "#>", K::Comment}, {1, "-Path", K::Operator}, {1, "$env:TEMP", K::Identifier},
        {1, "-gt", K::Operator}, {2, "$x", K::Identifier}, {2, "`n", K::Escape}, {2, "''", K::Escape}}},
      {"a.bat",
       "@echo off\n"
       "rem comment\n"
       ":loop\n"
       "set X=%~dp0 & if \"%1\"==\"\" goto loop",
       {{0, "echo", K::Keyword}, {1, "rem comment", K::Comment}, {2, ":loop", K::Function}, {3, "%~dp0", K::Identifier},
        {3, "goto", K::Keyword}}},
      {"q.sql",
       "SELECT id FROM users WHERE name = 'O''Brien' -- c\n"
       "  and count(*) > 10; /* x",
       {{0, "SELECT", K::Keyword}, {0, "''", K::Escape}, {0, "-- c", K::Comment}, {1, "and", K::Keyword},
        {1, "count", K::Function}, {1, "10", K::Number}, {1, "/* x", K::Comment}}},
      {"a.json",
       "{\"name\": \"x\\n\", \"n\": -1.5e3, \"ok\": true} /* c\n"
       "*/",
       {{0, "\"name\"", K::Property}, {0, "\\n", K::Escape}, {0, "-1.5e3", K::Number}, {0, "true", K::Constant},
        {1, "*/", K::Comment}}},
      {"a.yaml",
       "key: value # c\n"
       "- name: \"q\"\n"
       "  text: |\n"
       "    block: not a key\n"
       "next: 12",
       {{0, "key", K::Property}, {0, "value", K::String}, {0, "# c", K::Comment}, {1, "name", K::Property},
        {3, "block: not a key", K::String}, {4, "next", K::Property}, {4, "12", K::Number}}},
      {"Cargo.toml",
       "[package]\n"
       "name = \"corvo\" # c\n"
       "s = \"\"\"multi\n"
       "line\"\"\"\n"
       "t = { a = true, b = [1, 2] }",
       {{0, "[package]", K::Type}, {1, "name", K::Property}, {1, "\"corvo\"", K::String}, {2, "\"\"\"multi", K::String},
        {3, "line\"\"\"", K::String}, {4, "a", K::Property}, {4, "true", K::Constant}, {4, "2", K::Number}}},
      {"a.ini", "; c\n[section]\nkey = value\nn=3",
       {{0, "; c", K::Comment}, {1, "[section]", K::Type}, {2, "key", K::Property}, {3, "3", K::Number}}},
      {"README.md",
       "# Title\n"
       "Some *em* **strong** `code` [link](http://x) ~~gone~~\n"
       "- item\n"
       "```go\n"
       "func main() { /* open\n"
       "```\n"
       "after",
       {{0, "# Title", K::Heading}, {1, "*em*", K::Emphasis}, {1, "**strong**", K::Strong}, {1, "`code`", K::Code},
        {1, "[link](http://x)", K::Link}, {1, "~~gone~~", K::Deleted}, {2, "-", K::Special}, {3, "```go", K::Code},
        {4, "func", K::Keyword}, {4, "/* open", K::Comment}, {5, "```", K::Code}, {6, "after", K::Text}}},
      {"index.html",
       "<!-- a\n"
       "b --> <p id='x'>&amp; text</p>\n"
       "<style>body { color: #fff; }</style>\n"
       "<script>\n"
       "if (a < b) { x = \"</p>\"; }\n"
       "</script>",
       {{0, "<!-- a", K::Comment}, {1, "b -->", K::Comment}, {1, "p", K::Tag}, {1, "id", K::Attribute},
        {1, "'x'", K::String}, {1, "&amp;", K::Escape}, {2, "color", K::Property}, {2, "#fff", K::Number},
        {4, "if", K::Keyword}, {4, "\"</p>\"", K::String}, {5, "script", K::Tag}}},
      {"icon.svg", "<svg width=\"10\"><script>x</script></svg>",
       {{0, "svg", K::Tag}, {0, "width", K::Attribute}, {0, "x", K::Text}}},
      {"page.php",
       "<b class=\"x\"><?php echo \"Hi $name\"; // c ?> tail</b>\n"
       "<?php\n"
       "$s = <<<EOT\n"
       "  text $v\n"
       "  EOT;\n"
       "/* multi\n"
       " */ ?><i>",
       {{0, "class", K::Attribute}, {0, "<?php", K::Delimiter}, {0, "echo", K::Keyword}, {0, "$name", K::Identifier},
        {0, "// c ", K::Comment}, {0, "?>", K::Delimiter}, {0, "tail", K::Text}, {2, "$s", K::Identifier},
        {3, "$v", K::Identifier}, {4, "EOT", K::Delimiter}, {5, "/* multi", K::Comment}, {6, "?>", K::Delimiter},
        {6, "i", K::Tag}}},
      {"site.scss",
       "/* c */ .btn:hover > a { color: rgb(1, 2, 3) !important; // note\n"
       "  $gap: 4px; margin: 0 -2px; }\n"
       "@media (max-width: 600px) { }",
       {{0, "/* c */", K::Comment}, {0, ".btn", K::Attribute}, {0, ":hover", K::Keyword}, {0, "a", K::Tag},
        {0, "color", K::Property}, {0, "rgb", K::Function}, {0, "!important", K::Keyword}, {0, "// note", K::Comment},
        {1, "$gap", K::Identifier}, {1, "4px", K::Number}, {1, "-2px", K::Number}, {2, "@media", K::Keyword},
        {2, "600px", K::Number}}},
      {"Dockerfile",
       "# syntax\n"
       "FROM golang:1.22 AS build\n"
       "RUN go build \\\n"
       "    -o /app && echo \"$HOME\"",
       {{0, "# syntax", K::Comment}, {1, "FROM", K::Keyword}, {2, "RUN", K::Keyword}, {3, "echo", K::Function},
        {3, "$HOME", K::Identifier}}},
      {"Makefile",
       "CC ?= gcc # c\n"
       "all: main.o $(OBJS)\n"
       "\techo $@ # recipe\n"
       "ifeq ($(OS),Windows_NT)",
       {{0, "CC", K::Property}, {0, "# c", K::Comment}, {1, "all", K::Function}, {1, "$(OBJS)", K::Identifier},
        {2, "echo", K::Function}, {2, "$@", K::Identifier}, {2, "# recipe", K::Comment}, {3, "ifeq", K::Keyword}}},
      {"fix.patch",
       "--- a/x\n"
       "+++ b/x\n"
       "@@ -1,2 +1,2 @@\n"
       "--- dashes\n"
       "+new\n"
       " same\n"
       "--- a/y",
       {{0, "--- a/x", K::Special}, {1, "+++ b/x", K::Special}, {2, "@@ -1,2 +1,2 @@", K::Function},
        {3, "--- dashes", K::Deleted}, {4, "+new", K::Inserted}, {5, "same", K::Text}, {6, "--- a/y", K::Special}}},
      // A keyword after a relative-import dot; a member name after a single dot, even a soft keyword.
      {"rel.py",
       "from . import x\n"
       "from .. import y\n"
       "from .import z\n"
       "m = re.match(p) or a.b",
       {{0, "import", K::Keyword}, {1, "import", K::Keyword}, {2, "import", K::Keyword}, {3, "match", K::Function},
        {3, "b", K::Property}}},
      // In a raw string a backslash keeps the quote after it inside (and stays in the string).
      {"raw.py",
       "a = r\"([\\\"\\\\])\" + r'\\'' + x\n"
       "s = r\"\"\"one\\\"\"\"\n"
       "two\"\"\" + y",
       {{0, "r\"([\\\"\\\\])\"", K::String}, {0, "r'\\''", K::String}, {0, "x", K::Text}, {1, "one\\\"\"\"", K::String},
        {2, "two\"\"\"", K::String}, {2, "y", K::Text}}},
      // A backslash at the end of a line continues a one-line string on the next line.
      {"cont.py",
       "s = \"abc \\\n"
       "def\" + x + 'g\\\n"
       "h' + r\"\\\n"
       "i\"\n"
       "n = 2",
       {{0, "\"abc ", K::String}, {0, "\\", K::Escape}, {1, "def\"", K::String}, {1, "x", K::Text}, {1, "'g", K::String},
        {2, "h'", K::String}, {2, "r\"\\", K::String}, {3, "i\"", K::String}, {4, "2", K::Number}}},
      // .ts and .d.ts hold no JSX: a type parameter list after "=", "(" or "new" stays code.
      {"util.ts",
       "const id = <T extends object>(x: T): T => x;\n"
       "f(<K extends keyof T>(k: K) => k, <string>v);",
       {{0, "extends", K::Keyword}, {0, "object", K::Type}, {0, "=>", K::Operator}, {1, "extends", K::Keyword},
        {1, "keyof", K::Keyword}, {1, "string", K::Type}}},
      {"lib.d.ts", "type F = <K extends keyof T>(k: K) => T[K];",
       {{0, "extends", K::Keyword}, {0, "keyof", K::Keyword}, {0, "=>", K::Operator}}},
      // In .tsx, <T,> and <T extends X> in arrow position are type parameters; <T extends=...> is a tag.
      {"view.tsx",
       "const id = <T,>(x: T) => x;\n"
       "const g = <T extends unknown>(x: T) => <div>{x}</div>;\n"
       "return <Item extends=\"a\" />;",
       {{0, "T", K::Type}, {0, "x", K::Text, 1}, {1, "extends", K::Keyword}, {1, "unknown", K::Type},
        {1, "div", K::Tag}, {2, "Item", K::Type}, {2, "extends", K::Attribute}}},
      // A regular expression right after an operator character; "/" after a postfix ++ divides.
      {"re.js",
       "if (!/^\\d+$/.test(s)) x =/ab/g; y = (/c/);\n"
       "n = i++ / 2 / k; m = a ||/d/.test(t)",
       {{0, "/^\\d+$/", K::Regex}, {0, "test", K::Function}, {0, "/ab/g", K::Regex}, {0, "/c/", K::Regex},
        {1, "/", K::Operator}, {1, "2", K::Number}, {1, "/", K::Operator, 1}, {1, "/d/", K::Regex}}},
      // Template substitutions that span lines: their code is code, the template resumes after "}".
      {"tpl.ts",
       "const s = `a ${\n"
       "  items.map(x => { return `<${x}>`; }) // note\n"
       "} b ${ 1 +\n"
       "  2 } c`;\n"
       "let n = 3;\n"
       "x = `o ${ f(`in\n"
       "ner ${ y\n"
       "}`) } end`; z\n"
       "q = `${ a /* c\n"
       " d */ + b }`; w = 4",
       {{0, "`a ", K::String}, {0, "${", K::Delimiter}, {1, "map", K::Function}, {1, "return", K::Keyword},
        {1, "`<", K::String}, {1, "// note", K::Comment}, {2, "}", K::Delimiter}, {2, " b ", K::String},
        {2, "1", K::Number}, {3, "2", K::Number}, {3, "}", K::Delimiter}, {3, " c`", K::String}, {4, "let", K::Keyword},
        {4, "3", K::Number}, {5, "f", K::Function}, {5, "`in", K::String}, {6, "ner ", K::String}, {6, "${", K::Delimiter},
        {6, "y", K::Text}, {7, "}", K::Delimiter}, {7, "`", K::String}, {7, ")", K::Punctuation},
        {7, "}", K::Delimiter, 1}, {7, " end`", K::String}, {7, "z", K::Text}, {8, "/* c", K::Comment},
        {9, " d */", K::Comment}, {9, "b", K::Text}, {9, "`", K::String}, {9, "4", K::Number}}},
      // Nesting deeper than the state holds degrades to template text and recovers after the closes.
      {"deep.js",
       "a = `1 ${\n`2 ${\n`3 ${\n`4 ${\n`5 ${\n`6 ${\nx\n}`\n}`\n}`\n}`\n}`\n}`;\n"
       "let y = 1;",
       {{0, "${", K::Delimiter}, {3, "${", K::Delimiter}, {12, ";", K::Punctuation}, {13, "let", K::Keyword},
        {13, "1", K::Number}}},
      // One literal each: a fraction-less exponent, imaginary "1.i", digit separators in exponents.
      {"num.go",
       "x := 1.e+5 + 1.e5 + 0.i + 1.i + 1e1_0 + 0.5E-1_0 + 0x1p-2\n"
       "func f(args ... interface{}) { a.b }",
       {{0, "1.e+5", K::Number}, {0, "1.e5", K::Number}, {0, "0.i", K::Number}, {0, "1.i", K::Number},
        {0, "1e1_0", K::Number}, {0, "0.5E-1_0", K::Number}, {0, "0x1p-2", K::Number}, {1, "interface", K::Keyword},
        {1, "b", K::Property}}},
      {"num.c", "double d = 1.e5 + 1.E-3 + 2.f; s.e5 = 1;",
       {{0, "1.e5", K::Number}, {0, "1.E-3", K::Number}, {0, "2.f", K::Number}, {0, "e5", K::Property, 1}}},
      {"num.js", "x = 1.e5 + 1e1_0 + 0.5E-1_0 + 1..toString()",
       {{0, "1.e5", K::Number}, {0, "1e1_0", K::Number}, {0, "0.5E-1_0", K::Number}, {0, "toString", K::Function}}},
      {"num.py", "x = 1.e5 + 1e1_0 + 0.5E-1_0 + 1.j",
       {{0, "1.e5", K::Number}, {0, "1e1_0", K::Number}, {0, "0.5E-1_0", K::Number}, {0, "1.j", K::Number}}},
      // Ruby and Rust call methods on integer literals: "1.e5" stays a member access there.
      {"num.rb", "x = 1.e5 + 1.even?", {{0, "1", K::Number}, {0, "e5", K::Property}}},
      {"notes.txt", "func main() { return 42 }", {{0, "func", K::Text}}},
  };
  // The reference stays valid for the whole run because the static outlives every caller.
  return all;
}

// For each case: find the language by file name, lex the whole source, then check each expected
// piece's kind.
TEST(Lexers, TokenTablesPerLanguage) {
  for (const Case& c : cases()) {
    // findLanguageForFile gives nullptr for names it does not know, as LanguageChosenByFileName
    // shows for README; the assert stops the test before that null is dereferenced.
    const Language* lang = findLanguageForFile(c.file);
    ASSERT_NE(lang, nullptr) << c.file;
    // The result holds each line's text in lines and that line's token list in tokens, indexed
    // alike.
    const auto lexed = testing::lexText(*lang->lexer, c.source);
    // Each expectation uses EXPECT, so every wrong kind in a case is reported, not only the first.
    for (const Expect& e : c.expect) {
      // The message names file, line and piece so a failing row can be found in the table.
      EXPECT_EQ(kindAt(lexed, e.line, e.piece, e.occurrence), kindName(e.kind))
          << c.file << " line " << e.line << ": " << e.piece;
    }
  }
}

// Tokens are sorted, do not overlap, stay inside the line and are never plain text; the lexers
// survive hostile bytes (NULs, invalid UTF-8, unbalanced quotes and brackets) on every language.
TEST(Lexers, TokensAreWellFormedOnHostileInput) {
  // Openers of multi-line constructs from many languages, all left unclosed.
  std::string junk = "\"'`${ #{ <?php <!-- /* \\ \x00\xff\xfe r#\" R\"x( <<EOF @\" [==[ ``` <script> \x80\xc3";
  // A std::string built from a literal stops at its first NUL, so a NUL is appended by count. A
  // lone backslash then ends the line, where it may start an escape or continuation with nothing
  // after it.
  junk += std::string(1, '\0') + "\\";
  // Three copies on separate lines, with a line of only "}" before the last, so state opened on
  // one line runs into the next and a stray close brace meets whatever is open.
  const std::string text = junk + "\n" + junk + "\n}\n" + junk;
  // Every registered language is checked, not only those in the table above.
  for (const Language& lang : allLanguages()) {
    // Each lexer receives the same four lines.
    const auto lexed = testing::lexText(*lang.lexer, text);
    // The line count comes from the lexed result, so every line the lexer returned is checked.
    for (size_t l = 0; l < lexed.lines.size(); ++l) {
      // Offsets are within a line, so ordering restarts at 0 on each line.
      uint32_t prevEnd = 0;
      // Tokens are taken in the order the lexer returned them; the test does not sort them.
      for (const Token& t : lexed.tokens[l]) {
        // Every token covers at least one byte.
        EXPECT_LT(t.begin, t.end) << lang.name;
        // A token may start where the previous one ended but never before, which keeps the list
        // sorted and free of overlaps.
        EXPECT_GE(t.begin, prevEnd) << lang.name;
        // end may equal the line's byte length but not pass it.
        EXPECT_LE(t.end, lexed.lines[l].size()) << lang.name;
        // Untagged bytes are left without a token rather than given a Text one.
        EXPECT_NE(t.kind, TokenKind::Text) << lang.name;
        prevEnd = t.end;
      }
    }
  }
}

// languageForFile yields a language, falling back to Text, while findLanguageForFile gives nullptr
// for the same unknown name.
TEST(Lexers, LanguageChosenByFileName) {
  // A file name and the display name of the language expected for it.
  struct Row {
    std::string_view file;
    std::string_view language;
  };
  // Rows cover both path separators, upper-case extensions (App.TSX, run.CMD), whole file names
  // (Dockerfile, GNUmakefile, .bashrc), a Dockerfile with a suffix, and names mapped to another
  // format's language, such as Cargo.lock to TOML. README has no extension and archive.tar.gz an
  // unknown one, so both fall back to Text.
  const Row rows[] = {
      {"main.go", "Go"},           {"C:\\src\\App.TSX", "TypeScript"}, {"/a/b/Dockerfile", "Dockerfile"},
      {"Dockerfile.dev", "Dockerfile"}, {"GNUmakefile", "Makefile"},   {"x.mk", "Makefile"},
      {"icon.svg", "SVG"},         {"build.ps1", "PowerShell"},        {"run.CMD", "Batch"},
      {".bashrc", "Shell"},        {"styles.less", "Less"},            {"change.diff", "Diff"},
      {"Cargo.lock", "TOML"},      {"README", "Text"},                 {"archive.tar.gz", "Text"},
      {"types.d.ts", "TypeScript"}, {"view.tsx", "TypeScript"},        {"app.jsx", "JavaScript"},
  };
  for (const Row& r : rows) EXPECT_EQ(languageForFile(r.file).name, r.language) << r.file;
  // The nullable lookup exposes the unknown case that languageForFile hides behind Text.
  EXPECT_EQ(findLanguageForFile("README"), nullptr);
  // Aliases are a separate lookup: "golang" finds Go, and an unknown alias gives nullptr rather
  // than Text.
  EXPECT_EQ(findLanguageByAlias("golang")->name, "Go");
  EXPECT_EQ(findLanguageByAlias("nope"), nullptr);
}

// Each language's comment markers: the line comment, and the block comment's open and close
// strings.
TEST(Lexers, CommentTokensPerLanguage) {
  // The file name picks the language; the other three fields are the expected marker strings.
  struct Row {
    std::string_view file, line, open, close;
  };
  // An empty string means the language has no such comment. Python, Batch and INI lack block
  // comments, HTML and CSS lack line comments, and JSON has neither.
  const Row rows[] = {
      {"a.go", "//", "/*", "*/"},   {"a.py", "#", "", ""},          {"a.lua", "--", "--[[", "]]"},
      {"a.sql", "--", "/*", "*/"},  {"a.html", "", "<!--", "-->"},  {"a.css", "", "/*", "*/"},
      {"a.ps1", "#", "<#", "#>"},   {"a.bat", "::", "", ""},        {"a.ini", ";", "", ""},
      {"a.json", "", "", ""},
  };
  for (const Row& r : rows) {
    const Language& l = languageForFile(r.file);
    // All three fields are checked in every row, empty ones included.
    EXPECT_EQ(l.lineComment, r.line) << r.file;
    EXPECT_EQ(l.blockOpen, r.open) << r.file;
    EXPECT_EQ(l.blockClose, r.close) << r.file;
  }
}

}  // namespace
}  // namespace syntax
