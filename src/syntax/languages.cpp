// The language table and the lookups by file name and by fence alias.
#include "syntax/languages.h"

#include <array>
#include <string>

#include "syntax/code_specs.h"
#include "syntax/data_lexers.h"
#include "syntax/markup_lexers.h"
#include "syntax/scan.h"

namespace syntax {

namespace {

// The Text row's lexer; a namespace-scope constant, so the pointer stored in that row stays valid
// for the whole program.
const PlainLexer kPlain;

// One row: the language and how files and fences name it (space-separated, lower case). `names` are
// whole file names, `extensions` include their ".", `aliases` are Markdown fence words.
struct Row {
  Language language;
  // Compared with the lower-cased last path element, so every entry here must itself be lower case
  // to ever match.
  std::string_view names;
  std::string_view extensions;
  std::string_view aliases;
};

// Built once, on first call, inside a function-local static. Every lookup scans the rows in order
// and returns the first match, and row 0 must stay the Text row because plainTextLanguage takes
// index 0. Whole names are tried before extensions, so "cargo.lock" is TOML and "composer.lock" is
// JSON, though ".lock" is listed nowhere.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = [] {
    std::vector<Row> t = {
        {{"Text", "", "", "", &kPlain}, "", ".txt .text .log", "text txt plain"},
        {{"Go", "//", "/*", "*/", &goLexer()}, "", ".go", "go golang"},
        {{"JavaScript", "//", "/*", "*/", &javaScriptLexer()}, "", ".js .mjs .cjs .jsx", "js javascript jsx mjs"},
        // Only .tsx files hold JSX; both rows are TypeScript to the user.
        {{"TypeScript", "//", "/*", "*/", &typeScriptLexer()}, "", ".ts .mts .cts", "ts typescript"},
        {{"TypeScript", "//", "/*", "*/", &tsxLexer()}, "", ".tsx", "tsx"},
        {{"PHP", "//", "/*", "*/", &phpLexer()}, "", ".php .phtml .php3 .php4 .php5 .phps", "php"},
        {{"Python", "#", "", "", &pythonLexer(), ColonBlocks::Yes}, "", ".py .pyw .pyi", "py python python3"},
        {{"Rust", "//", "/*", "*/", &rustLexer()}, "", ".rs", "rs rust"},
        {{"C", "//", "/*", "*/", &cLexer()}, "", ".c .h", "c"},
        {{"C++", "//", "/*", "*/", &cppLexer()}, "", ".cpp .cc .cxx .c++ .hpp .hh .hxx .h++ .ino .ipp .tpp",
         "cpp c++ cxx"},
        {{"Java", "//", "/*", "*/", &javaLexer()}, "", ".java", "java"},
        {{"C#", "//", "/*", "*/", &cSharpLexer()}, "", ".cs .csx", "cs csharp c#"},
        {{"Kotlin", "//", "/*", "*/", &kotlinLexer()}, "", ".kt .kts", "kt kotlin"},
        {{"Swift", "//", "/*", "*/", &swiftLexer()}, "", ".swift", "swift"},
        {{"Ruby", "#", "", "", &rubyLexer()}, "rakefile gemfile guardfile podfile vagrantfile", ".rb .rake .gemspec .ru",
         "rb ruby"},
        {{"Lua", "--", "--[[", "]]", &luaLexer()}, "", ".lua", "lua"},
        {{"Shell", "#", "", "", &shellLexer()},
         ".bashrc .bash_profile .bash_aliases .profile .zshrc .zprofile .zshenv .kshrc pkgbuild",
         ".sh .bash .zsh .ksh .command", "sh bash shell zsh console shellscript"},
        {{"PowerShell", "#", "<#", "#>", &powerShellLexer()}, "", ".ps1 .psm1 .psd1", "ps1 powershell pwsh"},
        {{"Batch", "::", "", "", &batchLexer()}, "", ".bat .cmd", "bat batch cmd"},
        {{"SQL", "--", "/*", "*/", &sqlLexer()}, "", ".sql", "sql mysql postgresql psql sqlite"},
        {{"JSON", "", "", "", &jsonLexer()}, ".babelrc .eslintrc .prettierrc composer.lock",
         ".json .jsonc .json5 .webmanifest .code-workspace", "json jsonc json5"},
        {{"YAML", "#", "", "", &yamlLexer()}, ".clang-format .clang-tidy", ".yaml .yml", "yaml yml"},
        {{"TOML", "#", "", "", &tomlLexer()}, "cargo.lock pipfile", ".toml", "toml"},
        {{"INI", ";", "", "", &iniLexer()}, ".editorconfig .gitconfig .npmrc .env", ".ini .cfg .conf .properties .env",
         "ini cfg conf properties dotenv"},
        {{"Markdown", "", "<!--", "-->", &markdownLexer()}, "", ".md .markdown .mdown .mkd", "md markdown"},
        {{"HTML", "", "<!--", "-->", &htmlLexer()}, "", ".html .htm .xhtml .vue .svelte", "html htm xhtml vue"},
        {{"XML", "", "<!--", "-->", &xmlLexer()}, "",
         ".xml .xsd .xsl .xslt .plist .csproj .vcxproj .props .targets .xaml .resx .config .wsdl .rss .atom",
         "xml xsd xslt plist"},
        {{"SVG", "", "<!--", "-->", &xmlLexer()}, "", ".svg", "svg"},
        {{"CSS", "", "/*", "*/", &cssLexer()}, "", ".css", "css"},
        {{"SCSS", "//", "/*", "*/", &scssLexer()}, "", ".scss .sass", "scss sass"},
        {{"Less", "//", "/*", "*/", &lessLexer()}, "", ".less", "less"},
        {{"Dockerfile", "#", "", "", &dockerfileLexer()}, "dockerfile containerfile", ".dockerfile",
         "dockerfile docker containerfile"},
        {{"Makefile", "#", "", "", &makefileLexer()}, "makefile gnumakefile bsdmakefile", ".mk .mak .make",
         "make makefile mk"},
        {{"Diff", "", "", "", &diffLexer()}, "", ".diff .patch .rej", "diff patch"},
    };
    return t;
  }();
  return table;
}

// Each byte accepted by isUpper is moved by the distance from 'A' to 'a'; every other byte is
// copied unchanged, so matching is byte for byte after this.
std::string lowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (isUpper(c)) c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Splits `list` at single spaces and compares each piece whole. For ".c .h" and ".h": i=0 gives
// ".c", then i=3 runs to the end and gives ".h", a match. An empty word is refused first, since an
// empty list or a doubled space would otherwise yield an empty piece that matches it.
bool listed(std::string_view list, std::string_view word) {
  if (word.empty()) return false;
  size_t i = 0;
  while (i < list.size()) {
    size_t j = list.find(' ', i);
    if (j == std::string_view::npos) j = list.size();
    if (list.substr(i, j - i) == word) return true;
    // When j is list.size(), i passes the end and the loop stops.
    i = j + 1;
  }
  return false;
}

}  // namespace

// Copies the languages in row order, so index k of this span is rows()[k]; the lookups below rely
// on that to turn a row index into a pointer. Being static, the returned storage and pointers into
// it live for the whole program.
std::span<const Language> allLanguages() {
  static const std::vector<Language> languages = [] {
    std::vector<Language> out;
    for (const Row& r : rows()) out.push_back(r.language);
    return out;
  }();
  return languages;
}

const Language& plainTextLanguage() { return allLanguages()[0]; }

// Tries three things in order: the whole last path element against `names`, then the
// "dockerfile.", "containerfile." and "makefile." prefixes, then the last extension.
const Language* findLanguageForFile(std::string_view fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  // Keeps only the text after the last "/" or "\", so "src/Makefile" becomes "Makefile".
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const std::string name = lowerCase(fileName);
  // A path ending in a separator leaves an empty name, which is unknown.
  if (name.empty()) return nullptr;
  const auto langs = allLanguages();
  for (size_t k = 0; k < rows().size(); ++k)
    if (listed(rows()[k].names, name)) return &langs[k];
  // Dockerfile.dev, Makefile.linux and the like.
  for (std::string_view prefix : {"dockerfile.", "containerfile.", "makefile."}) {
    // Retries with the prefix minus its dot: "makefile.linux" looks up "makefile", which the
    // Makefile row lists as a whole name.
    if (name.rfind(prefix, 0) == 0) return findLanguageForFile(prefix.substr(0, prefix.size() - 1));
  }
  // Only the last dot counts: "Main.Test.CPP" becomes ".cpp", which gives C++.
  const size_t dot = name.rfind('.');
  // No dot, as in "README", means the name is unknown.
  if (dot == std::string::npos) return nullptr;
  const std::string_view ext = std::string_view(name).substr(dot);
  for (size_t k = 0; k < rows().size(); ++k)
    if (listed(rows()[k].extensions, ext)) return &langs[k];
  return nullptr;
}

const Language& languageForFile(std::string_view fileName) {
  const Language* lang = findLanguageForFile(fileName);
  return lang ? *lang : plainTextLanguage();
}

// Lower-cased first, so "C#" finds "c#" and "Python" finds "python"; an empty alias never matches
// because listed refuses empty words.
const Language* findLanguageByAlias(std::string_view alias) {
  const std::string a = lowerCase(alias);
  const auto langs = allLanguages();
  for (size_t k = 0; k < rows().size(); ++k)
    if (listed(rows()[k].aliases, a)) return &langs[k];
  return nullptr;
}

}  // namespace syntax
