// Windows file operations of the project tree. Renames never replace (MoveFileExW without
// MOVEFILE_REPLACE_EXISTING), the recycle bin is used only where the drive has one (so a "move to
// trash" is never a silent permanent delete), and a tree is removed without following links or
// junctions. Every path goes through the long form.
#include <windows.h>
#include <shellapi.h>

#include "platform/file_ops.h"
#include "platform/paths.h"
#include "util/atomic_file.h"
#include "util/win32/handle_sink.h"
#include "util/win32/wide.h"

namespace platform {

namespace {

util::Error fail(std::string_view op, const std::string& path, DWORD err) {
  return util::fail(std::string(op) + " " + path + ": " + util::win::errorText(err));
}

// Reads GetLastError at once, so it must be called right after the call that failed.
util::Error lastFail(std::string_view op, const std::string& path) { return fail(op, path, ::GetLastError()); }

DWORD attributesOf(const std::string& path) { return ::GetFileAttributesW(util::win::longPath(path).c_str()); }

// Removes one entry that is not a real folder (a file, or a link or junction to anything).
bool removeEntry(const std::wstring& p, DWORD attrs) {
  // DeleteFileW refuses read-only files, so that flag is cleared first; a link to a folder is
  // removed with RemoveDirectoryW, which removes the link and not its target.
  if (attrs & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesW(p.c_str(), attrs & ~FILE_ATTRIBUTE_READONLY);
  return (attrs & FILE_ATTRIBUTE_DIRECTORY) ? ::RemoveDirectoryW(p.c_str()) : ::DeleteFileW(p.c_str());
}

// Recurses only into real folders, so a junction or symbolic link inside the tree is removed as an
// entry and nothing outside is touched. Stops at the first failure and returns it; shown carries
// the path for messages without the long-form prefix.
util::Status removeUnder(const std::wstring& dir, const std::string& shown) {
  WIN32_FIND_DATAW fd{};
  HANDLE find = ::FindFirstFileExW((dir + L"\\*").c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) {
    DWORD e = ::GetLastError();
    // An empty listing counts as success.
    if (e == ERROR_FILE_NOT_FOUND) return {};
    return fail("open", shown, e);
  }
  util::Status result;
  do {
    std::wstring name = fd.cFileName;
    // A continue inside a do-while still evaluates the loop condition, so FindNextFileW moves past
    // these entries.
    if (name == L"." || name == L"..") continue;
    std::wstring child = dir + L"\\" + name;
    std::string childShown = shown + "\\" + util::win::narrow(name);
    const DWORD a = fd.dwFileAttributes;
    if ((a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT)) {
      result = removeUnder(child, childShown);
      // The folder itself is removed only after its contents were removed.
      if (result && !::RemoveDirectoryW(child.c_str())) result = lastFail("remove", childShown);
    } else if (!removeEntry(child, a)) {
      result = lastFail("remove", childShown);
    }
  } while (result && ::FindNextFileW(find, &fd));
  ::FindClose(find);
  return result;
}

bool fileId(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  // Opening the reparse point itself compares a link as its own entry rather than its target, and
  // backup semantics allows folders.
  HANDLE h = ::CreateFileW(util::win::longPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = ::GetFileInformationByHandle(h, &info) != 0;
  ::CloseHandle(h);
  return ok;
}

// The root of the drive or share holding `abs` ("C:\", "\\server\share\").
std::wstring volumeRoot(const std::wstring& abs) {
  // The volume path is never longer than the path plus a trailing backslash, so two extra
  // characters hold it and its terminator.
  std::wstring buf(abs.size() + 2, L'\0');
  if (!::GetVolumePathNameW(abs.c_str(), buf.data(), static_cast<DWORD>(buf.size()))) return {};
  buf.resize(::wcslen(buf.c_str()));
  return buf;
}

}  // namespace

util::Status createFileExclusive(const std::string& path, std::string_view bytes) {
  const std::wstring p = util::win::longPath(path);
  HANDLE h = ::CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CREATE_NEW fails whenever anything already has the name, which makes the creation exclusive.
  if (h == INVALID_HANDLE_VALUE) return lastFail("open", path);
  DWORD err = util::win::writeAll(h, bytes);
  ::CloseHandle(h);
  // Only the file just created is deleted, so a failed write leaves nothing behind.
  if (err != 0) {
    ::DeleteFileW(p.c_str());
    return fail("write", path, err);
  }
  return {};
}

util::Status createFolders(const std::string& path) {
  DWORD a = attributesOf(path);
  // An existing folder goes on to makeDirs, while an existing entry that is not a folder is
  // refused with the system's "already exists" text.
  if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY)) return fail("mkdir", path, ERROR_ALREADY_EXISTS);
  return util::makeDirs(path);
}

RenameResult renameNoReplace(const std::string& from, const std::string& to) {
  const std::wstring f = util::win::longPath(from), t = util::win::longPath(to);
  // With flags 0 there is no replacing and no copying across volumes, so a move to another drive
  // fails rather than copying.
  if (::MoveFileExW(f.c_str(), t.c_str(), 0)) return {RenameOutcome::Renamed, {}};
  DWORD err = ::GetLastError();
  // Both codes mean the target name is taken; the caller gets no message and can choose another
  // name.
  if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) return {RenameOutcome::TargetExists, {}};
  return {RenameOutcome::Failed, fail("rename", from, err).message};
}

bool sameEntry(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  if (!fileId(a, x) || !fileId(b, y)) return false;
  // The volume serial and the 64-bit file index identify one file, so two hard-linked names of the
  // same file compare equal; an entry that cannot be opened compares unequal.
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

bool entryExists(const std::string& path) { return attributesOf(path) != INVALID_FILE_ATTRIBUTES; }

bool folderExists(const std::string& path) {
  DWORD a = attributesOf(path);
  // A junction or symbolic link to a folder does not count as a folder.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

util::Status moveToTrash(const std::string& pathRef) {
  if (pathRef.empty()) return util::fail("trash: empty path");
  const std::string path = absolutePath(pathRef);
  if (!entryExists(path)) return lastFail("trash", path);
  // The shell's file operation takes plain absolute paths, ending in two NULs.
  std::wstring from = util::win::widen(path);
  // On a drive without a recycle bin the shell's delete would be permanent, so such drives are
  // refused before anything changes.
  const std::wstring root = volumeRoot(from);
  SHQUERYRBINFO bin{};
  bin.cbSize = sizeof(bin);
  if (root.empty() || FAILED(::SHQueryRecycleBinW(root.c_str(), &bin))) {
    return util::fail("trash " + path + ": the drive has no recycle bin");
  }
  // c_str supplies one NUL and this adds the second, which ends the list holding one path.
  from.push_back(L'\0');
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  // No confirmation, progress or error dialogs are shown, and FOF_ALLOWUNDO sends the entry to the
  // recycle bin.
  op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR;
  int rc = ::SHFileOperationW(&op);
  // The shell's return code is passed to errorText as if it were a system error code.
  if (rc != 0) return fail("trash", path, static_cast<DWORD>(rc));
  if (op.fAnyOperationsAborted) return util::fail("trash " + path + ": cancelled");
  // Success is reported only once the entry is gone from its old path.
  if (entryExists(path)) return util::fail("trash " + path + ": still present after moving it to the recycle bin");
  return {};
}

util::Status removeTree(const std::string& path) {
  const std::wstring p = util::win::longPath(path);
  DWORD a = ::GetFileAttributesW(p.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return lastFail("remove", path);
  // A file, or a link or junction at the top level, is removed itself and never followed.
  if (!(a & FILE_ATTRIBUTE_DIRECTORY) || (a & FILE_ATTRIBUTE_REPARSE_POINT)) {
    if (!removeEntry(p, a)) return lastFail("remove", path);
    return {};
  }
  if (auto st = removeUnder(p, path); !st) return st;
  if (!::RemoveDirectoryW(p.c_str())) return lastFail("remove", path);
  return {};
}

}  // namespace platform
