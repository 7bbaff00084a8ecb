// Lexers of the markup languages: HTML (with the JavaScript of <script> and the CSS of <style>),
// XML and SVG, PHP (PHP code between <?php and ?>, HTML around it) and Markdown (with fenced code in
// its own language). Each is built once; any thread. Used by the language table.
#pragma once
#include "syntax/lexer.h"

namespace syntax {

const Lexer& htmlLexer();
const Lexer& xmlLexer();  // XML and SVG: no embedded script or style languages
const Lexer& phpLexer();
const Lexer& markdownLexer();

}  // namespace syntax
