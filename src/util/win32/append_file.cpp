// Windows side of AppendFile: a handle opened with append-only access, so each WriteFile lands at
// the end of the file as one piece even with several processes appending. The handle is kept as a
// C runtime descriptor so the header stays the same on both systems.
#include <fcntl.h>
#include <io.h>
#include <algorithm>
#include <windows.h>

#include "util/append_file.h"
#include "util/win32/wide.h"

namespace util {

namespace {

bool writeAll(HANDLE h, std::string_view data) {
  while (!data.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size(), 1u << 30));
    DWORD n = 0;
    if (!::WriteFile(h, data.data(), chunk, &n, nullptr)) return false;
    data.remove_prefix(n);
  }
  return true;
}

}  // namespace

AppendFile::~AppendFile() { close(); }

bool AppendFile::open(const std::string& path) {
  HANDLE h = ::CreateFileW(win::longPath(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_APPEND | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(h);
    return false;
  }
  close();
  fd_ = fd;
  return true;
}

bool AppendFile::append(std::string_view record) {
  if (fd_ < 0) return false;
  return writeAll(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)), record);
}

void AppendFile::close() {
  if (fd_ >= 0) ::_close(fd_);
  fd_ = -1;
}

void writeStderr(std::string_view text) {
  HANDLE h = ::GetStdHandle(STD_ERROR_HANDLE);
  if (h != nullptr && h != INVALID_HANDLE_VALUE) writeAll(h, text);
}

}  // namespace util
