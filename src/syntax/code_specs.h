// The code lexers of the built-in languages, each built once on first use from its CodeSpec. Any
// thread (construction is thread-safe through function-local statics). Used by the language table and
// by the markup lexers that embed code (HTML scripts, PHP, Markdown fences).
#pragma once
#include "syntax/code_lexer.h"

namespace syntax {

const CodeLexer& goLexer();
const CodeLexer& javaScriptLexer();  // with JSX (.js files may hold it too)
const CodeLexer& typeScriptLexer();  // .ts, .d.ts: no JSX, so "<T>" is always a type
const CodeLexer& tsxLexer();         // .tsx: TypeScript with JSX
const CodeLexer& phpCodeLexer();     // the part between <?php and ?>
const CodeLexer& pythonLexer();
const CodeLexer& rustLexer();
const CodeLexer& cLexer();
const CodeLexer& cppLexer();
const CodeLexer& javaLexer();
const CodeLexer& cSharpLexer();
const CodeLexer& kotlinLexer();
const CodeLexer& swiftLexer();
const CodeLexer& rubyLexer();
const CodeLexer& luaLexer();
const CodeLexer& shellLexer();
const CodeLexer& powerShellLexer();
const CodeLexer& sqlLexer();

}  // namespace syntax
