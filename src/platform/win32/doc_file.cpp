// Windows side of the document files. A plain file (one name, not a link) is replaced through a
// temporary file and ReplaceFileW, which carries over its attributes, security, alternate streams
// and creation time; a file with several names or a symbolic link is rewritten in place with the
// old content kept for restoring. A read-only file is refused. Devices (NUL, CON, pipes) are never
// read. Every path goes through the long form.
#include <windows.h>

#include "platform/doc_file.h"
#include "util/win32/handle_sink.h"
#include "util/win32/wide.h"

namespace platform {

namespace {

// FILETIME counts 100 ns ticks from an earlier epoch than Unix time; statFile subtracts this and
// multiplies by 100, so a write time of kEpochDelta100ns + 5 becomes 500 ns.
constexpr int64_t kEpochDelta100ns = 116444736000000000LL;  // 1601-01-01 to 1970-01-01

// Builds "op path: text", where text is the system's message for err, e.g. "stat C:\x: " followed
// by that message.
util::Error fail(std::string_view op, const std::string& path, DWORD err) {
  return util::fail(std::string(op) + " " + path + ": " + util::win::errorText(err));
}

// Owns one handle and closes it on scope exit; code that closes early must set h back to
// INVALID_HANDLE_VALUE so the destructor does not close it twice.
struct Handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  explicit Handle(HANDLE v) : h(v) {}
  ~Handle() {
    if (ok()) ::CloseHandle(h);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return h != INVALID_HANDLE_VALUE; }
};

// Access 0 reads only metadata, full sharing lets it open a file that others hold open, and backup
// semantics lets it open folders too.
HANDLE openForQuery(const std::wstring& p) {
  return ::CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// CREATE_NEW with no sharing fails if the name has appeared since it was checked, so an existing
// file is never overwritten here.
util::Result<ReplaceMethod> createNew(const std::string& path, const ContentWriter& content) {
  const std::wstring p = util::win::longPath(path);
  Handle f(::CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.ok()) return fail("open", path, ::GetLastError());
  DWORD err = util::win::produce(f.h, content);
  if (err == 0 && !::FlushFileBuffers(f.h)) err = ::GetLastError();
  if (err != 0) {
    ::CloseHandle(f.h);
    // The handle must be closed before DeleteFileW can remove the file, and clearing it keeps
    // ~Handle from closing it again.
    f.h = INVALID_HANDLE_VALUE;
    ::DeleteFileW(p.c_str());  // nothing was there before; leave nothing half-written
    return fail("write", path, err);
  }
  return ReplaceMethod::Created;
}

// Appends 64 KiB reads until ReadFile reports zero bytes at end of file, and returns 0 or the
// first error code.
DWORD readAll(HANDLE h, std::string& out) {
  char buf[65536];
  while (true) {
    DWORD n = 0;
    if (!::ReadFile(h, buf, sizeof buf, &n, nullptr)) return ::GetLastError();
    if (n == 0) return 0;
    out.append(buf, n);
  }
}

// Moves the position to size and cuts the file there, which drops any old bytes past the new end.
DWORD truncateAt(HANDLE h, int64_t size) {
  LARGE_INTEGER pos{};
  pos.QuadPart = size;
  if (!::SetFilePointerEx(h, pos, nullptr, FILE_BEGIN) || !::SetEndOfFile(h)) return ::GetLastError();
  return 0;
}

DWORD rewindTo0(HANDLE h) {
  LARGE_INTEGER zero{};
  return ::SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) ? 0 : ::GetLastError();
}

// Rewrites the file in place, keeping its identity; the old content is written back on failure.
util::Result<ReplaceMethod> rewriteInPlace(const std::string& path, const ContentWriter& content) {
  Handle f(::CreateFileW(util::win::longPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.ok()) return fail("open", path, ::GetLastError());
  if (::GetFileType(f.h) != FILE_TYPE_DISK) return util::fail("write " + path + ": not a regular file");
  std::string old;
  if (DWORD err = readAll(f.h, old)) return fail("read", path, err);
  int64_t size = 0;
  // readAll left the position at the end of the file, so writing starts only after rewinding.
  DWORD err = rewindTo0(f.h);
  if (err == 0) err = util::win::produce(f.h, content, &size);
  // Without this, new content shorter than the old would leave the old tail behind.
  if (err == 0) err = truncateAt(f.h, size);
  if (err == 0 && !::FlushFileBuffers(f.h)) err = ::GetLastError();
  if (err == 0) return ReplaceMethod::InPlace;
  // The restore keeps its own error code, so the message reports the write failure and, when the
  // restore also failed, that failure too; the result of the restore's flush is not checked.
  DWORD back = rewindTo0(f.h);
  if (back == 0) back = util::win::writeAll(f.h, old);
  if (back == 0) back = truncateAt(f.h, static_cast<int64_t>(old.size()));
  if (back == 0) ::FlushFileBuffers(f.h);
  std::string msg = fail("write", path, err).message;
  if (back != 0) msg += "; restoring the old content failed: " + util::win::errorText(back);
  return util::fail(msg);
}

}  // namespace

util::Result<FileStat> statFile(const std::string& path) {
  Handle f(openForQuery(util::win::longPath(path)));
  if (!f.ok()) return fail("stat", path, ::GetLastError());
  FileStat st;
  // For devices and pipes, the default FileStat is returned without size or time.
  if (::GetFileType(f.h) != FILE_TYPE_DISK) return st;  // a device or pipe: Other
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(f.h, &info)) return fail("stat", path, ::GetLastError());
  st.type = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileType::Directory : FileType::Regular;
  // The size comes in two 32-bit halves; for example, high 1 and low 0 give 4294967296.
  st.size = (static_cast<int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  const int64_t t = (static_cast<int64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                    info.ftLastWriteTime.dwLowDateTime;
  st.mtimeNs = (t - kEpochDelta100ns) * 100;
  return st;
}

util::Result<FileHead> readFileHead(const std::string& path, size_t limit) {
  auto st = statFile(path);
  if (!st) return util::fail(st.error());
  if (st->type == FileType::Directory) return util::fail("read " + path + ": is a directory");
  if (st->type != FileType::Regular) return util::fail("read " + path + ": not a regular file");
  // The path is stat'ed first so that a folder gets a clear message, and the handle is checked
  // again because by now the name may point to something else.
  Handle f(::CreateFileW(util::win::longPath(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.ok()) return fail("open", path, ::GetLastError());
  if (::GetFileType(f.h) != FILE_TYPE_DISK) return util::fail("read " + path + ": not a regular file");
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(f.h, &size)) return fail("stat", path, ::GetLastError());
  FileHead head;
  head.size = size.QuadPart;
  // One byte past the limit tells whether there is more.
  head.bytes.resize(limit + 1);
  size_t got = 0;
  while (got < head.bytes.size()) {
    // ReadFile takes a DWORD count, so each read is capped at 1 GiB.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(head.bytes.size() - got, 1u << 30));
    DWORD n = 0;
    if (!::ReadFile(f.h, head.bytes.data() + got, chunk, &n, nullptr)) return fail("read", path, ::GetLastError());
    if (n == 0) break;
    got += n;
  }
  // With limit 10, a 15-byte file reads 11 bytes, so truncated is true and 10 bytes are kept; a
  // 10-byte file reads 10 bytes and is not truncated.
  head.truncated = got > limit;
  head.bytes.resize(std::min(got, limit));
  return head;
}

util::Result<ReplaceMethod> replaceFile(const std::string& path, std::string_view bytes) {
  // The lambda writes the whole view in one call, and the view is used only during this
  // synchronous call.
  return replaceFileWith(path, static_cast<int64_t>(bytes.size()), [bytes](ByteSink& sink) { sink.write(bytes); });
}

util::Result<ReplaceMethod> replaceFileWith(const std::string& path, int64_t /*sizeHint*/, const ContentWriter& content) {
  const std::wstring p = util::win::longPath(path);
  // Only ERROR_FILE_NOT_FOUND leads to creating the file; any other failure, such as a missing
  // folder, is reported.
  DWORD attrs = ::GetFileAttributesW(p.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) {
    DWORD e = ::GetLastError();
    if (e == ERROR_FILE_NOT_FOUND) return createNew(path, content);
    return fail("stat", path, e);
  }
  // A reparse point that is also a folder is not refused here and goes on to the in-place path.
  if ((attrs & FILE_ATTRIBUTE_DIRECTORY) && !(attrs & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return util::fail("write " + path + ": is a directory");
  }
  // A file we may not write stays protected: a replace would go through all the same.
  if (attrs & FILE_ATTRIBUTE_READONLY) return fail("open", path, ERROR_ACCESS_DENIED);
  bool plain = !(attrs & FILE_ATTRIBUTE_REPARSE_POINT);
  if (plain) {
    Handle f(openForQuery(p));
    if (!f.ok()) return fail("open", path, ::GetLastError());
    if (::GetFileType(f.h) != FILE_TYPE_DISK) return util::fail("write " + path + ": not a regular file");
    BY_HANDLE_FILE_INFORMATION info{};
    // A replace would give this name a new file while its other hard links keep the old one, so
    // only a single link keeps plain true; a failed query also counts as not plain.
    plain = ::GetFileInformationByHandle(f.h, &info) && info.nNumberOfLinks == 1;
  }
  if (plain) {
    auto r = util::replaceThroughTemp(path, util::Likeness::Exact, content);
    if (!r) return util::fail(r.error());
    // Any other outcome of the temporary replace falls through to rewriting in place.
    if (*r == util::TempReplace::Replaced) return ReplaceMethod::Renamed;
  }
  return rewriteInPlace(path, content);
}

}  // namespace platform
