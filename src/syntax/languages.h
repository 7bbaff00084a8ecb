// The editor's languages: for each, its name, comment tokens and lexer, chosen by a file's name
// (whole names such as "Dockerfile" first, then the extension). The table is built once and never
// changes; any thread. Used by the editor view and the app (comment toggles, new documents) and by
// the Markdown lexer for fenced code.
#pragma once
#include <span>
#include <string_view>

#include "syntax/lexer.h"

namespace syntax {

// Whether a line ending in ":" opens an indented block (Python).
enum class ColonBlocks { No, Yes };

struct Language {
  std::string_view name;         // shown to the user, e.g. "Go"
  std::string_view lineComment;  // e.g. "//"; empty when the language has none
  std::string_view blockOpen;    // e.g. "/*"; empty when the language has none
  std::string_view blockClose;
  const Lexer* lexer = nullptr;  // never null
  ColonBlocks colonBlocks = ColonBlocks::No;
};

// Every language of the table, plain text first.
std::span<const Language> allLanguages();
const Language& plainTextLanguage();
// The language for a file name or path (its last element is used, without regard to letter case);
// null when the name is not known.
const Language* findLanguageForFile(std::string_view fileName);
// The same, with plain text for names that are not known.
const Language& languageForFile(std::string_view fileName);
// A language by a short name as written after a Markdown code fence ("go", "js", "python", "sh" ...),
// without regard to letter case; null when unknown.
const Language* findLanguageByAlias(std::string_view alias);

}  // namespace syntax
