// The command line's folder or file (see doc_open.h).
#include "app/doc_open.h"

#include "app/docs.h"
#include "platform/doc_file.h"
#include "platform/paths.h"
#include "util/log.h"

namespace app {

void openCommandLine(App& a, const std::vector<std::string>& args) {
  // Nothing opens without a first argument, with an empty one, or with one starting with '-',
  // which is taken as an option.
  if (args.empty() || args[0].empty() || args[0][0] == '-') return;
  const std::string path = platform::absolutePath(args[0]);
  // Any start hook already set runs first, so chaining keeps earlier start work ahead of the
  // opening.
  auto before = std::move(a.startHook);
  a.startHook = [&a, path, before] {
    if (before) before();
    auto st = platform::statFile(path);
    if (!st) {
      util::logf("打开失败: %v", st.error());
      return;
    }
    if (st->type == platform::FileType::Directory) {
      a.setRoot(path);
      return;
    }
    a.setRoot(platform::parentPath(path));
    OpenFile(a, path);
  };
}

}  // namespace app
