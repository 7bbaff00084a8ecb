// The external choosers and the picker's entry point; the in-window browser is picker_browser.cpp.
#include "ui/picker.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/dirs.h"
#include "platform/process.h"
#include "ui/loop.h"
#include "ui/picker_browser.h"
#include "util/log.h"
#include "util/signal_stack.h"

namespace fs = std::filesystem;

namespace ui {

// Any error from opening the folder or from advancing the iterator fails the whole listing with
// the system's message, while an entry whose own status cannot be read (for example a link to
// nothing) is simply skipped.
util::Result<std::vector<FolderEntry>> listFolder(const std::string& dir, PickTarget target) {
  std::error_code ec;
  fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  if (ec) return util::fail(dir + ": " + ec.message());
  std::vector<FolderEntry> dirs, files;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return util::fail(dir + ": " + ec.message());
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code sec;
    // Follows symbolic links: a link to a folder is browsed like a folder.
    fs::file_status st = fs::status(it->path(), sec);
    if (sec) continue;
    if (fs::is_directory(st)) dirs.push_back({name, true});
    else if (target == PickTarget::File && fs::is_regular_file(st)) files.push_back({name, false});
  }
  // Compares lowercased copies first and falls back to the exact bytes only when they match, so
  // the order is stable for names that differ only in case: "b", "a", "A" sorts to "A", "a", "b".
  auto byName = [](const FolderEntry& a, const FolderEntry& b) {
    std::string x = a.name, y = b.name;
    std::transform(x.begin(), x.end(), x.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::transform(y.begin(), y.end(), y.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return x != y ? x < y : a.name < b.name;
  };
  std::sort(dirs.begin(), dirs.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  // Folders end up first because the files are appended after the already sorted folders.
  dirs.insert(dirs.end(), files.begin(), files.end());
  return dirs;
}

// An empty dir means the home folder, and a failed or empty result becomes "/", so the result is
// never empty. lexically_normal drops "." and ".." parts, e.g. "/a/./b/../c" gives "/a/c".
static std::string absoluteDir(const std::string& dir) {
  std::error_code ec;
  fs::path p = fs::absolute(dir.empty() ? platform::homeDir() : dir, ec);
  if (ec || p.empty()) p = "/";
  return p.lexically_normal().string();
}

// The title is joined into one "--title=" word, so a title starting with a dash stays inside that
// argument.
std::vector<std::string> zenityArgv(const std::string& exe, const PickOptions& opts, const std::string& startDir) {
  std::vector<std::string> argv = {exe, "--file-selection"};
  if (opts.target == PickTarget::Folder) argv.push_back("--directory");
  if (!opts.title.empty()) argv.push_back("--title=" + opts.title);
  std::string start = absoluteDir(startDir);
  // The trailing slash makes the start name the folder itself rather than an entry in its parent;
  // back() is safe because absoluteDir never returns an empty string.
  if (start.back() != '/') start += '/';
  argv.push_back("--filename=" + start);
  return argv;
}

std::vector<std::string> kdialogArgv(const std::string& exe, const PickOptions& opts, const std::string& startDir) {
  std::vector<std::string> argv = {exe};
  if (!opts.title.empty()) {
    argv.push_back("--title");
    argv.push_back(opts.title);
  }
  argv.push_back(opts.target == PickTarget::Folder ? "--getexistingdirectory" : "--getopenfilename");
  argv.push_back(absoluteDir(startDir));
  return argv;
}

// A signal takes precedence over any exit code. On exit 0 a reply such as "/home/u/x\n" becomes
// Chosen "/home/u/x", while "x" or two lines become Failed with at most 200 characters of the raw
// output.
ExternalAnswer interpretChooser(int exitCode, int signal, const std::string& out, const std::string& err) {
  ExternalAnswer a;
  if (signal != 0) {
    a.why = "ended by signal " + std::to_string(signal);
    return a;
  }
  if (exitCode == 0) {
    std::string path = out;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    // One absolute path on one line; anything else is not an answer we trust.
    if (path.empty() || path[0] != '/' || path.find('\n') != std::string::npos) {
      a.why = "unexpected output: " + out.substr(0, 200);
      return a;
    }
    a.kind = ExternalAnswer::Kind::Chosen;
    a.path = path;
    return a;
  }
  // Both tools exit with 1 on Cancel; GTK also exits with 1 when it cannot open the display.
  if (exitCode == 1 && err.find("display") == std::string::npos) {
    a.kind = ExternalAnswer::Kind::Cancelled;
    return a;
  }
  // Only the last 300 characters of stderr are kept for the log, since the end usually holds the
  // actual error.
  std::string tail = err.size() > 300 ? err.substr(err.size() - 300) : err;
  a.why = "exit status " + std::to_string(exitCode) + (tail.empty() ? "" : ": " + tail);
  return a;
}

namespace {

// Set by pickPath and cleared just before `done` runs, so a `done` callback may start a new
// picker. Only the UI thread touches it.
bool pickerBusy = false;

// A display to show a chooser on (X11 or Wayland).
bool haveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// The chooser blocks for as long as the user keeps it open, so it runs on a detached thread and
// reports back only through post. The closure therefore runs on the UI thread, where pickerBusy
// and the browser may be used.
void runExternal(std::vector<std::string> argv, PickOptions opts, PickDone done) {
  std::thread([argv = std::move(argv), opts = std::move(opts), done = std::move(done)]() mutable {
    util::ensureSignalStack();
    ExternalAnswer answer;
    try {
      platform::ProcessOptions po;
      po.argv = argv;
      po.in = platform::Stdio::Null;
      auto r = platform::runCapture(po, std::chrono::milliseconds(-1));
      // A process that could not be started leaves the kind at Failed, which leads to the
      // in-window browser below.
      if (!r) answer.why = r.error();
      else answer = interpretChooser(r->status.code, r->status.signal, r->out, r->err);
    } catch (const std::exception& e) {
      answer.why = e.what();
    }
    // argv[0] is copied out for the log line, since argv itself stays behind with the thread.
    post([answer = std::move(answer), opts = std::move(opts), done = std::move(done), exe = argv[0]]() mutable {
      pickerBusy = false;
      switch (answer.kind) {
        case ExternalAnswer::Kind::Chosen: done(answer.path); return;
        case ExternalAnswer::Kind::Cancelled: done(std::nullopt); return;
        case ExternalAnswer::Kind::Failed: break;
      }
      util::logf("选择器 %s 失败，改用窗口内浏览: %s", exe, answer.why);
      // The picker stays busy while the fallback browser is open; the original options are reused,
      // so the browser works out its own start folder again.
      pickerBusy = true;
      openBrowser(std::move(opts), [done = std::move(done)](std::optional<std::string> p) {
        pickerBusy = false;
        done(std::move(p));
      });
    });
  }).detach();
}

}  // namespace

bool pickerOpen() { return pickerBusy; }

// The first tool found on the search path wins, zenity before kdialog, and the loop returns as
// soon as one is launched. Without a display, with the InWindow backend, or with neither tool
// present, control goes on to the browser.
void pickPath(PickOptions opts, PickDone done) {
  if (!done) done = [](std::optional<std::string>) {};
  if (pickerBusy) {
    done(std::nullopt);
    return;
  }
  pickerBusy = true;
  std::string start = absoluteDir(opts.startDir);
  if (opts.backend != PickerBackend::InWindow && haveDisplay()) {
    for (const char* tool : {"zenity", "kdialog"}) {
      std::string exe = platform::findExecutable(tool);
      if (exe.empty()) continue;
      auto argv = std::string(tool) == "zenity" ? zenityArgv(exe, opts, start) : kdialogArgv(exe, opts, start);
      runExternal(std::move(argv), std::move(opts), std::move(done));
      return;
    }
  }
  opts.startDir = start;
  openBrowser(std::move(opts), [done = std::move(done)](std::optional<std::string> p) {
    pickerBusy = false;
    done(std::move(p));
  });
}

}  // namespace ui
