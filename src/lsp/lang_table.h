// The fixed language table: which language server serves which file, how it is started, how its
// install hint reads and how it is installed; the user's command override as it affects launching;
// and the languages a workspace folder announces by its marker files. Pure apart from the folder
// test of workspaceLangs and the PATH lookups of the caller; any thread. Read by the workbench's
// language-server lifecycle and the settings page.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace lsp {

struct Server {
  std::string Command;
  std::vector<std::string> Args;
};

struct InstallTool {
  std::string Tool;  // empty: no install action
  std::vector<std::string> Args;
};

struct Language {
  std::string ID;    // language id; key of all per-language maps
  std::string Name;  // display name
  std::vector<std::string> Exts;  // lower case, with the dot
  std::vector<Server> Servers;    // tried in order
  std::string Short;              // short server name for status texts
  std::string InstallKey;         // catalog key of the "not installed" hint
  InstallTool Install;
};

// The module path of the Go language server, used by the Go row's install command.
inline constexpr const char* kGoplsModule = "golang.org/x/tools/gopls";

// The rows in table order: go, typescript, php, python, rust.
const std::vector<Language>& Languages();

// The row whose extensions hold the path's extension (lower-cased text from the last "." after the
// last "/" or "\"); null when none.
const Language* LangFor(std::string_view path);
const Language* LangByID(std::string_view id);
// The LSP languageId of a file of that language.
std::string LanguageIDFor(const Language& lang, std::string_view path);
// The install tool and its arguments joined by spaces; empty without a tool.
std::string InstallCommand(const Language& lang);
// Short, else the first server's command without ".exe", else Name.
std::string ServerName(const Language& lang);

// The command's base name: trimmed, after the last "/" or "\", without a final ".exe" in any case.
std::string cmdBaseName(std::string_view command);

// The command a user's override launches, resolved against the table.
struct CommandOverride {
  std::string command;  // trimmed
  std::vector<std::string> args;
  bool set = false;  // false: no override, the table's servers are used
};
// `command` and `args` as the user stored them: the arguments are the override's split at white
// space, else those of the table's server with the same base name, else none.
CommandOverride langCommand(const Language& lang, std::string_view command, std::string_view args);

// An override is a bare name (searched on PATH) or an absolute path; a relative path would resolve
// against whatever the working folder is, so it is never launched.
bool launchableCommand(std::string_view command);

// The languages a folder's marker files announce, in table order; empty for an empty root.
std::vector<const Language*> workspaceLangs(const std::string& root);

// Splits at runs of white space.
std::vector<std::string> splitArgs(std::string_view text);

}  // namespace lsp
