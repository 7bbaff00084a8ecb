// Windows side of the whole-file helpers: the replace step through a temporary file (ReplaceFileW,
// which keeps the replaced file's attributes, security and streams; MoveFileExW for a new file),
// bounded reads of regular files, and folder creation. Every path goes through the long form.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>

#include "util/atomic_file.h"
#include "util/win32/handle_sink.h"
#include "util/win32/wide.h"

namespace util {

namespace {

constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

Error sysError(const char* op, const std::string& path, DWORD err) {
  return fail(std::string(op) + " " + path + ": " + win::errorText(err));
}

size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

std::string dirOf(const std::string& path) {
  size_t k = lastSeparator(path);
  if (k == std::string::npos) return ".";
  return path.substr(0, k + 1);
}

std::string baseOf(const std::string& path) {
  size_t k = lastSeparator(path);
  return k == std::string::npos ? path : path.substr(k + 1);
}

// Closes the handle and removes the temporary file unless released.
struct TempFile {
  HANDLE h = INVALID_HANDLE_VALUE;
  std::wstring path;
  ~TempFile() {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    if (!path.empty()) {
      ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileW(path.c_str());
    }
  }
};

// A new file beside `path` that nothing else names yet.
DWORD createTemp(const std::string& path, TempFile& tmp) {
  static std::atomic<unsigned> counter{0};
  std::string stem = dirOf(path);
  if (stem == ".") stem.clear();
  stem += "." + baseOf(path) + ".corvo-";
  DWORD err = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned n = counter.fetch_add(1) ^ (::GetCurrentProcessId() << 12) ^ ::GetTickCount();
    std::wstring candidate = win::longPath(stem + std::to_string(n % 1000000));
    HANDLE h = ::CreateFileW(candidate.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      tmp.h = h;
      tmp.path = candidate;
      return 0;
    }
    err = ::GetLastError();
    if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return err;
  }
  return err;
}

}  // namespace

Result<TempReplace> replaceThroughTemp(const std::string& path, Likeness likeness, const ContentWriter& content) {
  if (path.empty()) return fail("write: empty path");
  const bool exact = likeness == Likeness::Exact;
  const std::wstring target = win::longPath(path);
  WIN32_FILE_ATTRIBUTE_DATA old{};
  bool existed = false;
  if (::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &old)) {
    if (old.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return fail("write " + path + ": not a regular file");
    existed = true;
  } else {
    DWORD e = ::GetLastError();
    if (e != ERROR_FILE_NOT_FOUND) return sysError("stat", path, e);
  }

  TempFile tmp;
  if (DWORD e = createTemp(path, tmp)) {
    if (exact) return TempReplace::Unmatched;  // e.g. a folder where only the file may be written
    return sysError("create temporary file for", path, e);
  }
  if (DWORD err = win::produce(tmp.h, content)) return sysError("write", path, err);
  if (!::FlushFileBuffers(tmp.h)) return sysError("sync", path, ::GetLastError());
  HANDLE h = tmp.h;
  tmp.h = INVALID_HANDLE_VALUE;
  if (!::CloseHandle(h)) return sysError("close", path, ::GetLastError());

  if (!existed) {
    if (!::MoveFileExW(tmp.path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return sysError("rename", path, ::GetLastError());
    }
    tmp.path.clear();
    return TempReplace::Replaced;
  }
  // A read-only file cannot be replaced: its flag is lifted for the step and set again after.
  const DWORD kept = old.dwFileAttributes & kKeptAttributes;
  if (kept & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesW(target.c_str(), kept & ~FILE_ATTRIBUTE_READONLY);
  BOOL replaced = ::ReplaceFileW(target.c_str(), tmp.path.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                 nullptr, nullptr);
  DWORD err = replaced ? 0 : ::GetLastError();
  if (!replaced && err != ERROR_UNABLE_TO_MOVE_REPLACEMENT && err != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
    // Where the system cannot replace with merge (some file systems), a plain move does the same step.
    replaced = ::MoveFileExW(tmp.path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced) err = ::GetLastError();
  }
  if (!replaced) {
    if (kept & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesW(target.c_str(), kept);
    return sysError("rename", path, err);
  }
  tmp.path.clear();
  ::SetFileAttributesW(target.c_str(), kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept);
  return TempReplace::Replaced;
}

Status writeFileAtomic(const std::string& path, std::string_view bytes) {
  if (path.empty()) return fail("write: empty path");
  std::string target = path;
  DWORD attrs = ::GetFileAttributesW(win::longPath(path).c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // Write through the link so it keeps pointing where the user made it point.
    HANDLE h = ::CreateFileW(win::longPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      wchar_t buf[32768];
      DWORD n = ::GetFinalPathNameByHandleW(h, buf, 32768, FILE_NAME_NORMALIZED);
      if (n > 0 && n < 32768) target = win::narrow(std::wstring_view(buf, n));
      ::CloseHandle(h);
    }
  }
  auto r = replaceThroughTemp(target, Likeness::BestEffort, [&](ByteSink& sink) { sink.write(bytes); });
  if (!r) return r.failure();
  return {};
}

Result<std::string> readFile(const std::string& path, size_t maxBytes) {
  const std::wstring wpath = win::longPath(path);
  DWORD attrs = ::GetFileAttributesW(wpath.c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY)) {
    return fail("read " + path + ": not a regular file");
  }
  HANDLE h = ::CreateFileW(wpath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return sysError("open", path, ::GetLastError());
  struct Closer {
    HANDLE h;
    ~Closer() { ::CloseHandle(h); }
  } closer{h};
  if (::GetFileType(h) != FILE_TYPE_DISK) return fail("read " + path + ": not a regular file");
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(h, &size)) return sysError("stat", path, ::GetLastError());
  if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
    return fail("read " + path + ": file too large (" + std::to_string(size.QuadPart) + " bytes)");
  }
  std::string out;
  out.resize(static_cast<size_t>(size.QuadPart));
  size_t got = 0;
  // The file may grow while it is read: one byte past the limit is enough to tell.
  while (true) {
    if (got == out.size()) {
      if (out.size() > maxBytes) return fail("read " + path + ": file too large");
      const size_t limit = maxBytes == SIZE_MAX ? SIZE_MAX : maxBytes + 1;
      out.resize(std::min(limit, std::max<size_t>(out.size() * 2, 4096)));
    }
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(out.size() - got, 1u << 30));
    DWORD n = 0;
    if (!::ReadFile(h, out.data() + got, chunk, &n, nullptr)) return sysError("read", path, ::GetLastError());
    if (n == 0) break;
    got += n;
  }
  if (got > maxBytes) return fail("read " + path + ": file too large");
  out.resize(got);
  return out;
}

Status makeDirs(const std::string& path) {
  if (path.empty()) return fail("mkdir: empty path");
  // Each prefix ending before a separator, then the whole path; the drive or share at the start
  // cannot be created and is only checked through the final result.
  DWORD lastErr = 0;
  std::string failedAt;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/' && path[i] != '\\') continue;
    std::string cur = path.substr(0, i);
    if (cur.empty() || cur.back() == ':' || cur.back() == '/' || cur.back() == '\\') continue;
    if (!::CreateDirectoryW(win::longPath(cur).c_str(), nullptr)) {
      DWORD e = ::GetLastError();
      if (e != ERROR_ALREADY_EXISTS) {
        lastErr = e;
        failedAt = cur;
      }
    }
  }
  DWORD attrs = ::GetFileAttributesW(win::longPath(path).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) {
    return sysError("mkdir", failedAt.empty() ? path : failedAt, lastErr ? lastErr : ::GetLastError());
  }
  if (!(attrs & FILE_ATTRIBUTE_DIRECTORY)) return fail("mkdir " + path + ": not a folder");
  return {};
}

}  // namespace util
