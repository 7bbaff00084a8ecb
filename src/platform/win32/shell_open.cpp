// Windows: ShellExecuteExW with the default verb for opening, SHOpenFolderAndSelectItems for
// revealing (falling back to opening the folder). Paths are made absolute first and passed as the
// file to open, never as a command line. Revealing runs on a short-lived worker with COM of its own.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <exception>
#include <system_error>
#include <thread>

#include "platform/paths.h"
#include "platform/shell_open.h"
#include "util/log.h"
#include "util/signal_stack.h"
#include "util/strings.h"
#include "util/win32/wide.h"

namespace platform {

namespace {

// Hands files, folders and web or mail addresses to the Windows shell, and builds file URIs. Local
// paths are made absolute first, while openUrl admits only http, https and mailto prefixes,
// compared without regard to ASCII case. shellOpen is the single launch point and reports failure
// as a Status carrying the system's error text. revealInFileManager returns once its worker
// starts, so a failed reveal only reaches the log.
util::Status shellOpen(const std::string& target, const char* what) {
  std::wstring w = util::win::widen(target);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // NOASYNC makes the call finish before returning, and NO_UI keeps the shell from showing its own
  // error dialogs, so failures come back through GetLastError.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpFile = w.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExW(&info)) {
    return util::fail(std::string(what) + " " + target + ": " + util::win::errorText(::GetLastError()));
  }
  return {};
}

bool selectInExplorer(const std::string& abs) {
  PIDLIST_ABSOLUTE item = ::ILCreateFromPathW(util::win::widen(abs).c_str());
  if (item == nullptr) return false;
  // The item list is freed whatever the result; a false return sends the caller to the
  // folder-opening fallback.
  HRESULT hr = ::SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
  ::ILFree(item);
  return SUCCEEDED(hr);
}

}  // namespace

std::string encodedFileUri(const std::string& absolutePath) {
  static const char* hx = "0123456789ABCDEF";
  std::string out = "file://";
  std::string p = absolutePath;
  for (char& c : p) c = c == '\\' ? '/' : c;
  if (p.rfind("//", 0) == 0) {
    p.erase(0, 2);  // a share: file://server/share/...
  } else if (!p.empty() && p[0] != '/') {
    p.insert(p.begin(), '/');  // a drive: file:///C:/...
  }
  for (unsigned char c : p) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
    if (keep) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // Each byte outside the kept set, including every byte of a multi-byte UTF-8 character,
      // becomes % and two upper-case hex digits for its high and low nibble.
      out.push_back(hx[c >> 4]);
      out.push_back(hx[c & 0xF]);
    }
  }
  return out;
}

util::Status openWithDefaultApp(const std::string& path) {
  if (path.empty()) return util::fail("open: empty path");
  return shellOpen(absolutePath(path), "open");
}

util::Status openUrl(const std::string& url) {
  std::string lower = util::toLowerAscii(url.substr(0, 8));
  bool allowed = util::startsWith(lower, "https://") || util::startsWith(lower, "http://") ||
                 util::startsWith(lower, "mailto:");
  if (!allowed) return util::fail("open: not a web or mail address: " + url);
  return shellOpen(url, "open");
}

util::Status revealInFileManager(const std::string& path) {
  if (path.empty()) return util::fail("reveal: empty path");
  const std::string abs = absolutePath(path);
  auto work = [abs] {
    util::ensureSignalStack();
    try {
      // COM is set up on this thread for the shell call and released before the fallback, but only
      // when set-up succeeded.
      HRESULT co = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
      bool shown = selectInExplorer(abs);
      if (SUCCEEDED(co)) ::CoUninitialize();
      if (shown) return;
      util::Status st = shellOpen(parentPath(abs), "reveal");
      if (!st) util::logf("reveal: %s", st.error());
    } catch (const std::exception& e) {
      util::logf("reveal: %s", e.what());
    }
  };
  try {
    // Once detached, success is returned before the folder is shown.
    std::thread(std::move(work)).detach();
  } catch (const std::system_error& e) {
    return util::fail(std::string("reveal: ") + e.what());
  }
  return {};
}

}  // namespace platform
