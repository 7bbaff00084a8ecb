// Lexers of the data, style and build languages that do not fit the code lexer: CSS (SCSS, Less),
// JSON, YAML, TOML, INI, diff, Makefile, batch and Dockerfile. Each is built once; any thread. Used by
// the language table (and CSS by the HTML lexer for <style> elements). They keep their line state in
// LexState::code only, so that a markup lexer can embed them.
#pragma once
#include "syntax/lexer.h"

namespace syntax {

const Lexer& cssLexer();
const Lexer& scssLexer();  // CSS plus // comments, $variables and nesting
const Lexer& lessLexer();  // CSS plus // comments and @variables
const Lexer& jsonLexer();  // also accepts // and /* */ comments (JSON with comments)
const Lexer& yamlLexer();
const Lexer& tomlLexer();
const Lexer& iniLexer();
const Lexer& diffLexer();
const Lexer& makefileLexer();
const Lexer& batchLexer();
const Lexer& dockerfileLexer();

}  // namespace syntax
