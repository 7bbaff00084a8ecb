// Linux: xdg-open for opening, the org.freedesktop.FileManager1.ShowItems D-Bus call (through gdbus
// or dbus-send) for revealing. Paths are made absolute first, so that a name starting with "-"
// is never read as an option, and always travel as one argv element.
#include <exception>
#include <system_error>
#include <thread>

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shell_open.h"
#include "util/log.h"
#include "util/strings.h"
#include "util/signal_stack.h"

namespace platform {

namespace {

using namespace std::chrono_literals;

ProcessOptions quiet(std::vector<std::string> argv) {
  ProcessOptions o;
  o.argv = std::move(argv);
  o.in = o.out = o.err = Stdio::Null;
  return o;
}

// Starts a helper without waiting for it; the process is reaped in the background when it ends.
util::Status launch(std::vector<std::string> argv) {
  auto p = spawn(quiet(std::move(argv)));
  if (!p) return util::fail(p.error());
  return {};
}

bool askFileManager(const std::string& gdbus, const std::string& dbusSend, const std::string& uri) {
  ProcessOptions o;
  if (!gdbus.empty()) {
    o.argv = {gdbus, "call", "--session", "--timeout", "3", "--dest", "org.freedesktop.FileManager1",
              "--object-path", "/org/freedesktop/FileManager1", "--method",
              "org.freedesktop.FileManager1.ShowItems", "['" + uri + "']", "''"};
  } else if (!dbusSend.empty()) {
    o.argv = {dbusSend, "--session", "--print-reply", "--reply-timeout=3000", "--dest=org.freedesktop.FileManager1",
              "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems", "array:string:" + uri,
              "string:"};
  } else {
    return false;
  }
  o.in = Stdio::Null;
  auto r = runCapture(o, 5s);
  if (!r) {
    util::logf("reveal: %s", r.error());
    return false;
  }
  if (r->timedOut) {
    util::logf("reveal: %s did not answer in time", baseName(o.argv[0]));
    return false;
  }
  if (!r->status.ok()) {
    util::logf("reveal: %s failed (exit %d, signal %d): %s", baseName(o.argv[0]), r->status.code, r->status.signal,
               std::string(util::trim(r->err)));
    return false;
  }
  return true;
}

}  // namespace

std::string encodedFileUri(const std::string& absolutePath) {
  static const char* hx = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : absolutePath) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hx[c >> 4]);
      out.push_back(hx[c & 0xF]);
    }
  }
  return out;
}

util::Status openWithDefaultApp(const std::string& path) {
  if (path.empty()) return util::fail("open: empty path");
  std::string xdg = findExecutable("xdg-open");
  if (xdg.empty()) return util::fail("open: xdg-open not found");
  return launch({xdg, absolutePath(path)});
}

util::Status openUrl(const std::string& url) {
  std::string lower = util::toLowerAscii(url.substr(0, 8));
  bool allowed = util::startsWith(lower, "https://") || util::startsWith(lower, "http://") ||
                 util::startsWith(lower, "mailto:");
  if (!allowed) return util::fail("open: not a web or mail address: " + url);
  std::string xdg = findExecutable("xdg-open");
  if (xdg.empty()) return util::fail("open: xdg-open not found");
  return launch({xdg, url});
}

util::Status revealInFileManager(const std::string& path) {
  if (path.empty()) return util::fail("reveal: empty path");
  const std::string abs = absolutePath(path);
  std::string gdbus = findExecutable("gdbus");
  std::string dbusSend = gdbus.empty() ? findExecutable("dbus-send") : std::string();
  std::string xdg = findExecutable("xdg-open");
  if (gdbus.empty() && dbusSend.empty() && xdg.empty()) {
    return util::fail("reveal: neither gdbus, dbus-send nor xdg-open was found");
  }
  // The D-Bus call may take a moment (the file manager may be started for it): a short-lived worker
  // waits for it and falls back to opening the parent folder.
  auto work = [abs, gdbus, dbusSend, xdg] {
    util::ensureSignalStack();
    try {
      if (askFileManager(gdbus, dbusSend, encodedFileUri(abs))) return;
      if (xdg.empty()) {
        util::logf("reveal: no file manager answered for %s", abs);
        return;
      }
      util::Status st = launch({xdg, parentPath(abs)});
      if (!st) util::logf("reveal: %s", st.error());
    } catch (const std::exception& e) {
      util::logf("reveal: %s", e.what());
    }
  };
  try {
    std::thread(std::move(work)).detach();
  } catch (const std::system_error& e) {
    return util::fail(std::string("reveal: ") + e.what());
  }
  return {};
}

}  // namespace platform
