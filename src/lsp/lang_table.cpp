// The language table and its lookups (see lang_table.h).
#include "lsp/lang_table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "util/strings.h"

namespace lsp {
namespace {

using util::toLowerAscii;
using util::trim;

// The lower-cased extension, with its dot, is taken from the last path component only.
// "src/a.b/Main.TS" gives ".ts", "dir.x/file" gives an empty string, and ".bashrc" gives
// ".bashrc".
std::string extOf(std::string_view path) {
  size_t sep = path.find_last_of("/\\");
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return toLowerAscii(name.substr(dot));
}

// The ".exe" comparison ignores case, so "X.EXE" matches.
bool endsWithExe(std::string_view s) { return s.size() >= 4 && toLowerAscii(s.substr(s.size() - 4)) == ".exe"; }

}  // namespace

// The function-local static is built once, on the first call. The language returns pointers into
// it, so they stay valid for the rest of the program.
const std::vector<Language>& Languages() {
  static const std::vector<Language> rows = {
      {"go", "Go", {".go"}, {{"gopls", {}}}, "gopls", "lsp.install.go",
       {"go", {"install", std::string(kGoplsModule) + "@latest"}}},
      {"typescript", "TypeScript", {".ts", ".tsx", ".js", ".jsx", ".mjs", ".cjs"},
       {{"typescript-language-server", {"--stdio"}}}, "tsserver", "lsp.install.ts",
       {"npm", {"install", "-g", "typescript-language-server", "typescript"}}},
      {"php", "PHP", {".php", ".phtml"}, {{"intelephense", {"--stdio"}}, {"phpactor", {"language-server"}}}, "PHP",
       "lsp.install.php", {"npm", {"install", "-g", "intelephense"}}},
      {"python", "Python", {".py", ".pyi"}, {{"pyright-langserver", {"--stdio"}}}, "pyright", "lsp.install.python",
       {"npm", {"install", "-g", "pyright"}}},
      {"rust", "Rust", {".rs"}, {{"rust-analyzer", {}}}, "rust-analyzer", "lsp.install.rust",
       {"rustup", {"component", "add", "rust-analyzer"}}},
  };
  return rows;
}

const Language* LangFor(std::string_view path) {
  const std::string ext = extOf(path);
  if (ext.empty()) return nullptr;
  for (const Language& l : Languages())
    if (std::find(l.Exts.begin(), l.Exts.end(), ext) != l.Exts.end()) return &l;
  return nullptr;
}

const Language* LangByID(std::string_view id) {
  for (const Language& l : Languages())
    if (l.ID == id) return &l;
  return nullptr;
}

std::string LanguageIDFor(const Language& lang, std::string_view path) {
  // Only the typescript row maps to several ids; ".ts" and any other extension fall through to
  // "typescript".
  if (lang.ID != "typescript") return lang.ID;
  const std::string ext = extOf(path);
  if (ext == ".js" || ext == ".mjs" || ext == ".cjs") return "javascript";
  if (ext == ".jsx") return "javascriptreact";
  if (ext == ".tsx") return "typescriptreact";
  return "typescript";
}

// For the go row this yields "go install golang.org/x/tools/gopls@latest".
std::string InstallCommand(const Language& lang) {
  if (lang.Install.Tool.empty()) return {};
  std::string s = lang.Install.Tool;
  for (const std::string& a : lang.Install.Args) s += " " + a;
  return s;
}

std::string ServerName(const Language& lang) {
  // Every row in the table sets Short, so the fallbacks below serve only rows that leave it empty.
  if (!lang.Short.empty()) return lang.Short;
  if (!lang.Servers.empty()) {
    std::string c = lang.Servers.front().Command;
    if (endsWithExe(c)) c.resize(c.size() - 4);
    return c;
  }
  return lang.Name;
}

// Case is kept apart from the suffix test: "  /usr/bin/Gopls.EXE " gives "Gopls".
std::string cmdBaseName(std::string_view command) {
  std::string_view t = trim(command);
  size_t sep = t.find_last_of("/\\");
  if (sep != std::string_view::npos) t = t.substr(sep + 1);
  if (endsWithExe(t)) t = t.substr(0, t.size() - 4);
  return std::string(t);
}

// There is no quoting: "--a 'b c'" splits into "--a", "'b", and "c'".
std::vector<std::string> splitArgs(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  const char* ws = " \t\r\n\f\v";
  while (i < text.size()) {
    size_t a = text.find_first_not_of(ws, i);
    if (a == std::string_view::npos) break;
    size_t b = text.find_first_of(ws, a);
    if (b == std::string_view::npos) b = text.size();
    out.emplace_back(text.substr(a, b - a));
    i = b;
  }
  return out;
}

CommandOverride langCommand(const Language& lang, std::string_view command, std::string_view args) {
  CommandOverride o;
  o.command = std::string(trim(command));
  // A command that is blank after trimming means no override, and set stays false.
  if (o.command.empty()) return o;
  o.set = true;
  o.args = splitArgs(args);
  if (!o.args.empty()) return o;
  // When no arguments are stored, the base name is compared with each server command without
  // regard to case. "C:\tools\Intelephense.exe" with empty args picks intelephense's {"--stdio"}.
  const std::string base = toLowerAscii(cmdBaseName(o.command));
  for (const Server& s : lang.Servers)
    if (toLowerAscii(s.Command) == base) {
      o.args = s.Args;
      break;
    }
  return o;
}

bool launchableCommand(std::string_view command) {
  if (command.empty()) return false;
  // Any name without a separator counts as bare. A leading slash or backslash counts as absolute,
  // so "./x" and "bin/x" fail.
  if (command.find_first_of("/\\") == std::string_view::npos) return true;
  if (command.front() == '/' || command.front() == '\\') return true;
  // A drive-letter path (C:\x or C:/x) is absolute on Windows.
  return command.size() >= 3 && std::isalpha(static_cast<unsigned char>(command[0])) && command[1] == ':' &&
         (command[2] == '\\' || command[2] == '/');
}

std::vector<const Language*> workspaceLangs(const std::string& root) {
  std::vector<const Language*> out;
  if (root.empty()) return out;
  namespace fs = std::filesystem;
  auto has = [&root](const char* name) {
    // exists is called with an error_code, so a folder that cannot be read counts as lacking the
    // marker instead of throwing.
    std::error_code ec;
    return fs::exists(fs::path(root) / name, ec);
  };
  auto add = [&out](const char* id) {
    const Language* l = LangByID(id);
    // add skips ids already present, so typescript is added once even when both of its markers
    // exist.
    if (l && std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
  };
  if (has("go.mod")) add("go");
  if (has("package.json") || has("tsconfig.json")) add("typescript");
  if (has("composer.json")) add("php");
  if (has("pyproject.toml") || has("requirements.txt") || has("setup.py") || has("Pipfile")) add("python");
  if (has("Cargo.toml")) add("rust");
  return out;
}

}  // namespace lsp
