// The runner table and its builders (see runners.h).
#include "app/run/runners.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/process.h"
#include "util/atomic_file.h"
#include "util/json.h"
#include "util/strings.h"

namespace app::run {
namespace {

// True only when stat succeeds and the path is a regular file, so a folder, a missing path or a
// stat error all give false; stat follows symbolic links, so a link to a regular file counts.
bool isFile(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Takes the text from the last dot of the base name and lower-cases it, dot included: "src/App.TS"
// gives ".ts", "a.tar.gz" gives ".gz", "Makefile" gives "", and ".bashrc" gives ".bashrc" because
// its only dot is at index 0.
std::string extOf(const std::string& path) {
  std::string base = platform::baseName(path);
  size_t dot = base.rfind('.');
  return dot == std::string::npos ? std::string() : util::toLowerAscii(base.substr(dot));
}

// These extensions share the typescript row in languageOf and tsCmd.
bool tsFamily(const std::string& path) {
  std::string e = extOf(path);
  return e == ".js" || e == ".ts" || e == ".mjs" || e == ".tsx";
}

// A go.mod in the root is checked first; otherwise one open document with a .go extension is
// enough.
bool goWorkspace(const RunInput& in) {
  if (!in.root.empty() && isFile(platform::joinPath(in.root, "go.mod"))) return true;
  for (const std::string& p : in.openPaths)
    if (extOf(p) == ".go") return true;
  return false;
}

// The document's path relative to the root, or the path itself when that fails or leaves the root.
std::string relOf(const RunInput& in) {
  if (in.root.empty() || !platform::within(in.activePath, in.root)) return in.activePath;
  std::string root = platform::cleanPath(in.root), p = platform::cleanPath(in.activePath);
  // The path is the root itself (or shorter once cleaned), so there is nothing relative to return.
  if (p.size() <= root.size()) return in.activePath;
  // With root "/w" and path "/w/src/a.ts" this leaves "/src/a.ts", and the loop below strips the
  // leading separators to give "src/a.ts".
  std::string rel = p.substr(root.size());
  while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
  return rel.empty() ? in.activePath : rel;
}

// A relative path that starts with "-" would read as an option.
std::string asOperand(std::string rel) {
  // Example: "-x.py" becomes "./-x.py"; any other path is returned unchanged.
  if (!rel.empty() && rel.front() == '-') return "./" + rel;
  return rel;
}

// "python" is tried before "python3"; the first full path found on PATH wins, and an empty result
// makes pythonCmd return nullopt.
std::string pythonProgram() {
  for (const char* n : {"python", "python3"}) {
    std::string p = platform::findExecutable(n);
    if (!p.empty()) return p;
  }
  return {};
}

// The active Go file's package folder when it is a main package with func main, else nullopt.
std::optional<std::string> mainPackageDir(const RunInput& in) {
  const std::string& p = in.activePath;
  // Test files and non-Go files are never run as a main package.
  if (!util::endsWith(p, ".go") || util::endsWith(p, "_test.go")) return std::nullopt;
  // A cheap substring check before the line walk below.
  if (in.activeText.find("func main(") == std::string::npos) return std::nullopt;
  // Blank lines and "//" lines are skipped; the first other line must be the package clause, and
  // its name must be exactly "main" after trimming.
  for (const std::string& raw : util::split(in.activeText, "\n")) {
    std::string_view line = util::trim(raw);
    if (line.empty() || util::startsWith(line, "//")) continue;
    if (!util::startsWith(line, "package ")) return std::nullopt;
    // 8 is the length of "package ".
    if (util::trim(line.substr(8)) != "main") return std::nullopt;
    return platform::parentPath(p);
  }
  return std::nullopt;
}

std::optional<taskCmd> goRun(const RunInput& in) {
  taskCmd c;
  c.name = "go";
  std::string rel;
  // rel stays empty unless the main package folder lies strictly under the root: root "/w" and
  // folder "/w/cmd/tool" give "cmd/tool", because the +1 skips the separator.
  if (auto dir = mainPackageDir(in); dir && !in.root.empty() && platform::within(*dir, in.root)) {
    std::string root = platform::cleanPath(in.root), d = platform::cleanPath(*dir);
    if (d.size() > root.size()) rel = d.substr(root.size() + 1);
  }
  // The label names the package as the user sees it; the argument is absolute because the program
  // runs in the configuration's working folder, not necessarily the root.
  const std::string target = rel.empty() ? "." : "./" + rel;
  c.label = "go run " + target;
  // rel is empty whenever root is empty, since a folder is only taken when within the root; with
  // both empty the target falls back to ".".
  std::string abs = rel.empty() ? in.root : platform::joinPath(in.root, rel);
  if (abs.empty()) abs = ".";
  c.args = {"run", abs};
  // The configuration's arguments go into both the label and the argument list, after the package.
  std::vector<std::string> extra = run_config::parseArgs(in.cfg.Args);
  if (!extra.empty()) c.label += " " + util::join(extra, " ");
  c.args.insert(c.args.end(), extra.begin(), extra.end());
  // dir comes from the configuration's WorkDir, so it may differ from the root; env is set only
  // when the lines yield at least one entry.
  c.dir = run_config::cfgWorkDir(in.cfg, in.root);
  if (auto env = run_config::envFromLines(in.cfg.Env)) c.env = std::move(*env);
  return c;
}

std::optional<taskCmd> goCmd(runAction act, const RunInput& in) {
  // Without go.mod in the root or an open .go document there is no Go command for any action.
  if (!goWorkspace(in)) return std::nullopt;
  switch (act) {
    // Build and test cover every package with "./..."; dir stays empty, which means the workspace
    // root.
    case runAction::actBuild: return taskCmd{.label = "go build ./...", .name = "go", .args = {"build", "./..."}};
    case runAction::actTest: return taskCmd{.label = "go test ./...", .name = "go", .args = {"test", "./..."}};
    case runAction::actRun: return goRun(in);
  }
  // Reached only for a value outside the three enumerators.
  return std::nullopt;
}

std::optional<taskCmd> tsCmd(runAction act, const RunInput& in) {
  const std::string missing = "run.install.node";
  const std::string base = platform::baseName(in.activePath);
  // Only a JS or TS active document can be checked or run by file.
  const bool active = !in.activePath.empty() && tsFamily(in.activePath);
  switch (act) {
    case runAction::actBuild:
      // A root tsconfig.json makes the build a project-wide check with no file operand.
      if (!in.root.empty() && isFile(platform::joinPath(in.root, "tsconfig.json")))
        return taskCmd{.label = "tsc --noEmit", .name = localTool(in.root, "tsc"), .args = {"--noEmit"}, .missing = missing};
      if (!active) return std::nullopt;
      return taskCmd{.label = "tsc --noEmit " + base,
                     .name = localTool(in.root, "tsc"),
                     .args = {"--noEmit", asOperand(relOf(in))},
                     .missing = missing};
    case runAction::actRun:
      if (!active) return std::nullopt;
      return taskCmd{.label = "node " + base, .name = localTool(in.root, "node"), .args = {asOperand(relOf(in))}, .missing = missing};
    case runAction::actTest:
      // npm test is offered only when package.json has a non-blank "test" script.
      if (in.root.empty() || util::trim(npmTestScript(in.root)).empty()) return std::nullopt;
      return taskCmd{.label = "npm test", .name = localTool(in.root, "npm"), .args = {"test"}, .missing = missing};
  }
  return std::nullopt;
}

std::optional<taskCmd> phpCmd(runAction act, const RunInput& in) {
  // Only for a .php active document; any action other than build and run has no command. The
  // program is the configured PHP executable.
  if (extOf(in.activePath) != ".php") return std::nullopt;
  const std::string base = platform::baseName(in.activePath), rel = asOperand(relOf(in));
  const std::string missing = "run.install.php";
  if (act == runAction::actBuild) return taskCmd{.label = "php -l " + base, .name = in.php, .args = {"-l", rel}, .missing = missing};
  if (act == runAction::actRun) return taskCmd{.label = "php " + base, .name = in.php, .args = {rel}, .missing = missing};
  return std::nullopt;
}

std::optional<taskCmd> pythonCmd(runAction act, const RunInput& in) {
  const std::string e = extOf(in.activePath);
  if (e != ".py" && e != ".pyi") return std::nullopt;
  // Python has no test command; this is decided before PATH is probed.
  if (act == runAction::actTest) return std::nullopt;
  std::string py = pythonProgram();
  if (py.empty()) return std::nullopt;
  const std::string base = platform::baseName(in.activePath), rel = asOperand(relOf(in));
  const std::string missing = "run.install.python";
  // -I: the workspace's own folder is not on the module path, so a py_compile.py there never runs.
  if (act == runAction::actBuild)
    return taskCmd{.label = "python -m py_compile " + base, .name = py, .args = {"-I", "-m", "py_compile", rel}, .missing = missing};
  // Any action that reaches this line is run.
  return taskCmd{.label = "python " + base, .name = py, .args = {rel}, .missing = missing};
}

std::optional<taskCmd> cargoCmd(runAction act, const RunInput& in) {
  // Cargo needs Cargo.toml in the root; every action other than build and run maps to "test".
  if (in.root.empty() || !isFile(platform::joinPath(in.root, "Cargo.toml"))) return std::nullopt;
  const char* sub = act == runAction::actBuild ? "build" : act == runAction::actRun ? "run" : "test";
  return taskCmd{.label = std::string("cargo ") + sub, .name = "cargo", .args = {sub}, .missing = "run.install.cargo"};
}

}  // namespace

// Keys for the panel title; a value outside the enum falls back to the run title.
const char* titleKey(runAction act) {
  switch (act) {
    case runAction::actBuild: return "panel.build";
    case runAction::actRun: return "panel.run";
    case runAction::actTest: return "panel.test";
  }
  return "panel.run";
}

// Maps by extension only, using the same extension test as the builders, so a language returned
// here matches a row in runnerCmd.
std::string languageOf(const std::string& path) {
  const std::string e = extOf(path);
  if (e == ".go") return "go";
  if (tsFamily(path)) return "typescript";
  if (e == ".php") return "php";
  if (e == ".py" || e == ".pyi") return "python";
  if (e == ".rs") return "rust";
  return {};
}

// The active document's language wins; "go" is the only fallback, from the workspace test.
std::string runnerFor(const RunInput& in) {
  if (!in.activePath.empty()) {
    std::string lang = languageOf(in.activePath);
    if (!lang.empty()) return lang;
  }
  if (goWorkspace(in)) return "go";
  return {};
}

// Even with a language chosen, the row's builder can still return nullopt for this action.
std::optional<taskCmd> runnerCmd(runAction act, const RunInput& in) {
  const std::string lang = runnerFor(in);
  if (lang == "go") return goCmd(act, in);
  if (lang == "typescript") return tsCmd(act, in);
  if (lang == "php") return phpCmd(act, in);
  if (lang == "python") return pythonCmd(act, in);
  if (lang == "rust") return cargoCmd(act, in);
  return std::nullopt;
}

// The project's own node_modules/.bin copy must be a regular, executable file; otherwise the PATH
// lookup's full path, else the bare name as given.
std::string localTool(const std::string& root, const std::string& name) {
  if (!root.empty()) {
    std::string p = platform::joinPath(platform::joinPath(platform::joinPath(root, "node_modules"), ".bin"), name);
    if (isFile(p) && ::access(p.c_str(), X_OK) == 0) return p;
  }
  std::string found = platform::findExecutable(name);
  return found.empty() ? name : found;
}

// Reads at most 1 MiB (1u << 20); an unreadable file, invalid JSON, or a root or "scripts" that is
// not an object all give an empty string.
std::string npmTestScript(const std::string& root) {
  auto text = util::readFile(platform::joinPath(root, "package.json"), 1u << 20);
  if (!text) return {};
  auto j = util::parseJson(*text);
  if (!j || !j->is_object()) return {};
  const util::json* scripts = util::findMember(*j, "scripts");
  if (!scripts || !scripts->is_object()) return {};
  return util::stringOr(*scripts, "test");
}

// The first trimmed line starting with "module" is taken; the rest after those 6 characters is
// trimmed and one pair of surrounding quotes removed, so `module "example.com/m"` gives
// example.com/m.
std::string goModulePath(const std::string& goModFile) {
  auto text = util::readFile(goModFile, 1u << 20);
  if (!text) return {};
  for (const std::string& raw : util::split(*text, "\n")) {
    std::string_view line = util::trim(raw);
    if (!util::startsWith(line, "module")) continue;
    std::string_view rest = util::trim(line.substr(6));
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    return std::string(rest);
  }
  return {};
}

}  // namespace app::run
