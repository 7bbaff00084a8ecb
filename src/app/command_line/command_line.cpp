// Reading and opening the command line (see command_line.h).
#include "app/command_line/command_line.h"

#include <filesystem>
#include <system_error>

#include "app/dirs.h"
#include "app/session/session_files.h"
#include "i18n/catalog.h"
#include "platform/paths.h"
#include "util/log.h"

namespace app {
namespace {

// Error carries the system's message in Look::why; Missing also covers a path that runs through
// something that is not a folder.
enum class Found { Folder, File, Missing, Other, Error };

struct Look {
  Found what = Found::Missing;
  std::string why;
};

// status follows symbolic links, so a link to a folder counts as Folder. "No such file" and "not a
// directory" count as absence, not Error: "a.txt/b", where a.txt is a file, gives Missing.
Look look(const std::string& path) {
  std::error_code ec;
  auto st = std::filesystem::status(path, ec);
  const bool absent = ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
  if (ec && !absent) return {Found::Error, ec.message()};
  switch (st.type()) {
    case std::filesystem::file_type::directory: return {Found::Folder, {}};
    case std::filesystem::file_type::regular: return {Found::File, {}};
    case std::filesystem::file_type::not_found:
    case std::filesystem::file_type::none: return {Found::Missing, {}};
    default: return {Found::Other, {}};
  }
}

}  // namespace

// Three passes: sort the arguments into options and paths, choose the workspace, then classify
// each path. With folders src and docs, "src main.go docs" gives workspace cwd/src, files
// [cwd/main.go] and an ExtraFolder for "docs".
CommandLinePlan planCommandLine(const std::vector<std::string>& args, const std::string& cwd) {
  CommandLinePlan plan;
  struct Pending {
    std::string arg, path;
    Look found;
  };
  std::vector<Pending> paths;
  // Options are recognised only until "--"; after it, an argument such as "-x" is taken as a path.
  bool options = true;
  for (const std::string& arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--view") {
      plan.mode = OpenMode::ViewOnly;
    } else if (options && arg == "--new-window") {
      // Read by the single-instance claim before the window.
    } else if (options && !arg.empty() && arg[0] == '-') {
      plan.badArgs.push_back({ArgProblem::UnknownOption, arg, {}});
    } else if (!arg.empty()) {
      std::string path = platform::joinPath(cwd, arg);
      paths.push_back({arg, path, look(path)});
    }
  }
  // The first folder is the workspace; without one, the first file's folder.
  for (const Pending& p : paths)
    if (p.found.what == Found::Folder && plan.workspace.empty()) plan.workspace = p.path;
  // A relative file that is not in the working folder may be meant inside the workspace.
  if (!plan.workspace.empty())
    for (Pending& p : paths)
      if (p.found.what == Found::Missing && !platform::isAbsolutePath(p.arg)) {
        std::string inside = platform::joinPath(plan.workspace, p.arg);
        if (Look l = look(inside); l.what == Found::File) p = {p.arg, inside, l};
      }
  for (const Pending& p : paths) {
    switch (p.found.what) {
      case Found::Folder:
        // A folder equal to the workspace, such as a repeat of the first folder, is accepted
        // without a complaint.
        if (p.path != plan.workspace) plan.badArgs.push_back({ArgProblem::ExtraFolder, p.arg, {}});
        break;
      case Found::File:
        // Viewing a file keeps the last workspace; opening one makes its folder the workspace.
        if (plan.workspace.empty() && plan.mode == OpenMode::Normal) plan.workspace = platform::parentPath(p.path);
        plan.files.push_back(p.path);
        break;
      case Found::Missing: plan.badArgs.push_back({ArgProblem::Missing, p.arg, {}}); break;
      case Found::Other: plan.badArgs.push_back({ArgProblem::NotFileOrFolder, p.arg, {}}); break;
      case Found::Error: plan.badArgs.push_back({ArgProblem::Unreadable, p.arg, p.found.why}); break;
    }
  }
  return plan;
}

std::string describeBadArgs(const std::vector<BadArg>& badArgs) {
  std::string out;
  for (const BadArg& i : badArgs) {
    if (!out.empty()) out += '\n';
    switch (i.problem) {
      case ArgProblem::Missing: out += i18n::Tf("open.argMissing", i.arg); break;
      case ArgProblem::Unreadable: out += i18n::Tf("open.argUnreadable", i.arg, i.why); break;
      case ArgProblem::NotFileOrFolder: out += i18n::Tf("open.argNotFile", i.arg); break;
      case ArgProblem::ExtraFolder: out += i18n::Tf("open.argExtraFolder", i.arg); break;
      case ArgProblem::UnknownOption: out += i18n::Tf("open.argUnknownOption", i.arg); break;
    }
  }
  return out;
}

void openFromArgs(App& a, const std::vector<std::string>& args) {
  // args is copied into the handler because it runs later, in the Restore phase of started.
  a.services.events.started.subscribe(Phase::Restore, [&a, args] {
    CommandLinePlan plan = planCommandLine(args, platform::absolutePath("."));
    // Nothing named (or only files to view): the workspace of the last run.
    if (plan.workspace.empty() && (plan.mode == OpenMode::ViewOnly || (plan.files.empty() && plan.badArgs.empty())))
      plan.workspace = lastWorkspace(configDir());
    // The root is set before any file opens; the files then open in the order given, each
    // view-only or normal by the plan's mode.
    if (!plan.workspace.empty()) a.setRoot(plan.workspace);
    for (const std::string& f : plan.files) {
      if (plan.mode == OpenMode::ViewOnly) {
        OpenView(a, f);
      } else {
        OpenFile(a, f);
      }
    }
    if (plan.badArgs.empty()) return;
    // Each bad argument is logged, with the system's reason when there is one, before one alert
    // names them all.
    for (const BadArg& i : plan.badArgs) {
      if (i.why.empty()) {
        util::logf("命令行参数无法打开: %s", i.arg);
      } else {
        util::logf("命令行参数无法打开: %s: %s", i.arg, i.why);
      }
    }
    alert(i18n::T("open.argsTitle"), describeBadArgs(plan.badArgs));
  });
}

}  // namespace app
