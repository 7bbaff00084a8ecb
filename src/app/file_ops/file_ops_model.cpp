// The tree's file operations over the file system (see file_ops_model.h).
#include "app/file_ops/file_ops_model.h"

#include <algorithm>

#include "i18n/catalog.h"
#include "platform/file_ops.h"
#include "platform/paths.h"
#include "util/strings.h"
#include "util/utf8.h"

namespace app::file_ops {
namespace {

// Lowers ASCII letters only. Bytes from 0x80 up are left alone, so UTF-8 text stays valid.
std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Letters and digits beyond ASCII: everything but the Latin-1 signs, the general and CJK
// punctuation blocks, the full-width signs and the replacement character.
bool wideLetterOrDigit(char32_t c) {
  // ASCII is handled by the caller, so anything below this bound is refused here.
  if (c < 0xC0) return false;
  if (c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;
  if (c >= 0x3000 && c <= 0x303F) return false;
  if ((c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
      (c >= 0xFF5B && c <= 0xFF65))
    return false;
  return c != util::utf8::kReplacement && !(c >= 0xFE30 && c <= 0xFE4F);
}

}  // namespace

bool isGoFile(std::string_view name) { return util::endsWith(lowerAscii(name), ".go"); }

// Keeps ASCII letters, digits and "_" plus the wide letters that decode validly; invalid UTF-8
// bytes are dropped. Examples: "My-App 2" becomes "myapp2", "2go" becomes "_2go", and "---"
// becomes "main".
std::string packageName(std::string_view name) {
  const std::string lower = lowerAscii(name);
  std::string out;
  for (size_t i = 0; i < lower.size();) {
    util::utf8::Decoded d = util::utf8::decode(lower, i);
    const char32_t c = d.cp;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || (d.valid && wideLetterOrDigit(c)))
      out.append(lower, i, d.len);
    i += d.len;
  }
  if (out.empty()) return "main";
  if (out[0] >= '0' && out[0] <= '9') out.insert(out.begin(), '_');
  return out;
}

std::string goPackageName(const std::string& path) {
  // A file named main.go (in any ASCII case) is always in package main, whatever its folder is
  // called.
  if (lowerAscii(platform::baseName(path)) == "main.go") return "main";
  return packageName(platform::baseName(platform::parentPath(path)));
}

std::string goFileTemplate(const std::string& path) {
  const std::string pkg = goPackageName(path);
  // A main package, including one from a folder name that reduces to "main", gets a main function.
  // Any other package gets an Example function instead.
  if (pkg == "main")
    return "package main\n\nimport \"fmt\"\n\nfunc main() {\n\tfmt.Println(\"Hello, World!\")\n}\n";
  return "package " + pkg +
         "\n\nimport \"fmt\"\n\n// Example 是一个可直接运行的示例：go test 会执行它，\n// 并把输出与下面的 Output "
         "注释比对。\nfunc Example() {\n\tfmt.Println(\"Hello, World!\")\n\t// Output: Hello, World!\n}\n";
}

CreateResult createEntry(const NewEntry& e) {
  const std::string name(util::trim(e.name));
  // A name that trims to empty yields Nothing, and the caller keeps its dialog open silently.
  if (name.empty()) return {};
  // Both separators are refused, so a new entry is always a single component directly in dir.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
    return {CreateOutcome::BadName, {}, i18n::T("new.badName") + name};
  const std::string path = platform::joinPath(e.dir, name);
  if (e.kind == EntryKind::Folder) {
    if (auto r = platform::createFolders(path); !r) return {CreateOutcome::Failed, {}, r.error()};
    return {CreateOutcome::Created, path, {}};
  }
  // The parent of path is e.dir, so a file's folder is created first when it is missing.
  if (auto r = platform::createFolders(platform::parentPath(path)); !r) return {CreateOutcome::Failed, {}, r.error()};
  std::string bytes;
  if (isGoFile(name))
    bytes = e.example == GoExample::With ? goFileTemplate(path) : "package " + goPackageName(path) + "\n";
  if (auto r = platform::createFileExclusive(path, bytes); !r) return {CreateOutcome::Failed, {}, r.error()};
  return {CreateOutcome::Created, path, {}};
}

std::string renameTarget(const std::string& path, std::string_view nameRef) {
  std::string name(util::trim(nameRef));
  if (name.empty()) return {};
  // Either separator is accepted in a typed sub-path.
  std::replace(name.begin(), name.end(), '\\', '/');
  if (platform::pathSeparator() != '/') std::replace(name.begin(), name.end(), '/', platform::pathSeparator());
  return platform::joinPath(platform::parentPath(path), name);
}

RenameResult renameEntry(const std::string& path, const std::string& target) {
  // Only ASCII case is compared. Example: "/p/Readme.md" to "/p/README.md" is caseOnly.
  const bool caseOnly = lowerAscii(path) == lowerAscii(target) && path != target;
  if (caseOnly && platform::sameEntry(path, target)) {
    // A file system that ignores case sees the target as the entry itself: go by a temporary name.
    const std::string tmp = path + ".renaming";
    platform::RenameResult a = platform::renameNoReplace(path, tmp);
    if (a.outcome != platform::RenameOutcome::Renamed)
      return {RenameOutcome::Failed, a.outcome == platform::RenameOutcome::TargetExists
                                         ? i18n::T("rename.exists") + platform::baseName(tmp)
                                         : a.error};
    platform::RenameResult b = platform::renameNoReplace(tmp, target);
    if (b.outcome == platform::RenameOutcome::Renamed) return {RenameOutcome::Renamed, {}};
    (void)platform::renameNoReplace(tmp, path);
    if (b.outcome == platform::RenameOutcome::TargetExists)
      return {RenameOutcome::TargetExists, i18n::T("rename.exists") + platform::baseName(target)};
    return {RenameOutcome::Failed, b.error};
  }
  platform::RenameResult r = platform::renameNoReplace(path, target);
  switch (r.outcome) {
    case platform::RenameOutcome::Renamed:
      return {RenameOutcome::Renamed, {}};
    case platform::RenameOutcome::TargetExists:
      return {RenameOutcome::TargetExists, i18n::T("rename.exists") + platform::baseName(target)};
    case platform::RenameOutcome::Failed:
      break;
  }
  return {RenameOutcome::Failed, r.error};
}

std::pair<std::string, bool> remapPath(const std::string& p, const std::string& from, const std::string& to) {
  if (platform::samePath(p, from)) return {to, true};
  if (!platform::within(p, from)) return {p, false};
  const std::string cp = platform::cleanPath(p);
  const std::string cf = platform::cleanPath(from);
  // Example: from "/p/src" to "/p/lib" with p "/p/src/a/b.go" gives skip 7, which leaves "a/b.go"
  // and the result "/p/lib/a/b.go". For from "/" only the one slash is skipped.
  const size_t skip = cf.size() == 1 ? 1 : cf.size() + 1;  // "/" or "<from>/"
  return {platform::joinPath(to, cp.substr(std::min(skip, cp.size()))), true};
}

bool underAny(const std::string& p, const std::vector<std::string>& paths) {
  return std::any_of(paths.begin(), paths.end(), [&](const std::string& q) { return platform::within(p, q); });
}

std::string deleteQuestion(const std::vector<std::string>& paths) {
  bool anyFolder = false;
  // Checked before anything is deleted. A single folder among many paths is enough to pick the
  // folder wording.
  for (const std::string& p : paths) anyFolder = anyFolder || platform::folderExists(p);
  std::string q;
  if (paths.size() == 1)
    q = anyFolder ? i18n::Tf("file.delDir", platform::baseName(paths[0]))
                  : i18n::Tf("file.delOne", platform::baseName(paths[0]));
  else
    q = i18n::Tf(anyFolder ? "file.delNDir" : "file.delN", static_cast<int>(paths.size()));
  return q + i18n::T("file.delHint");
}

std::vector<std::string> deleteForGood(const std::vector<std::string>& paths) {
  std::vector<std::string> errors;
  for (const std::string& p : paths)
    if (auto r = platform::removeTree(p); !r) errors.push_back(r.error());
  return errors;
}

util::Status trashAll(const std::vector<std::string>& paths) {
  // Paths before the failing one are already in the trash; the ones after it are not tried.
  for (const std::string& p : paths)
    if (auto r = platform::moveToTrash(p); !r) return r;
  return {};
}

std::vector<std::string> docsToClose(const std::vector<std::string>& docPaths, const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  for (const std::string& d : docPaths)
    if (underAny(d, paths) && !platform::entryExists(d)) out.push_back(d);
  return out;
}

}  // namespace app::file_ops
