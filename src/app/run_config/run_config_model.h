// Run configurations: how Run and the debugger start the workspace's program (package folder,
// arguments, working folder, environment, stop at entry). Each workspace has a list and an active
// entry in a JSON file of the configuration folder, never in the workspace. Plain C++: the records,
// the file (atomic writes; an undecodable file is moved aside), the argument and environment rules.
// UI thread (the file is small).
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace app::run_config {

struct runConfig {
  std::string Name;
  std::string Program;
  std::string Args;
  bool StopOnEntry = false;
  std::string WorkDir;
  std::string Env;
  bool operator==(const runConfig&) const = default;
};

struct configsFile {
  std::vector<runConfig> Configs;
  int Active = 0;
};

// Name "默认", program ".", nothing else.
runConfig defaultConfig();
configsFile defaultConfigs();

// Splits an argument line: blanks separate words outside quotes; "…" groups (\" and \\ inside stand
// for " and \, other backslashes stay); '…' groups literally; adjacent parts form one word; an
// empty quoted section is an empty argument.
std::vector<std::string> parseArgs(std::string_view text);
// "KEY=VALUE" lines: trimmed, blank and "#" lines and lines without a name skipped, later wins;
// nullopt when nothing is left.
std::optional<std::map<std::string, std::string>> envFromLines(std::string_view text);
// The trimmed WorkDir: blank is the root, absolute as it is, relative joined to the root.
std::string cfgWorkDir(const runConfig& c, const std::string& root);

// The file's key for a workspace: the first 6 bytes of the SHA-1 of the session's workspace key (the
// cleaned absolute path, case kept on Linux) in lower-case hexadecimal.
std::string runFileKey(const std::string& root);
// configDir/run-<key>.json, or empty when either is unknown.
std::string configPath(const std::string& configDir, const std::string& root);

// Reads the file: the list form, or the older single-configuration form. Missing: the default. A
// file that cannot be decoded is logged and renamed to "<path>.damaged" (so a later save never
// overwrites what the user may want back), and the default is used.
configsFile loadConfigs(const std::string& path);
std::string encodeConfigs(const configsFile& f);
// Writes atomically, creating the folder.
util::Status saveConfigs(const std::string& path, const configsFile& f);

// The active entry: entry 0 when Active is out of range, the default when the list is empty.
runConfig activeCfg(const configsFile& f);
// The dialog's Save: the draft into the active entry (or the only entry of an empty list); blank
// names become "未命名" and blank programs ".".
void commitDraft(configsFile& f, const runConfig& draft);
// Deletes the active entry (the only one leaves the default); the draft becomes the active one.
void deleteActive(configsFile& f, runConfig& draft);

}  // namespace app::run_config
