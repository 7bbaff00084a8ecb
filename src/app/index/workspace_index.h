// The workspace index: the workspace's file list, built once per opened workspace on a worker and
// shared by quick open, text search, the test tree and navigation. Only the builder's worker and the
// readers below touch the list, under the mutex; `ready` and `truncated` say what it holds. One build
// per root runs at a time: asking again while it runs starts nothing. Readers: any thread. reset,
// build and onReady: UI thread (the ready listeners run there, posted by the worker).
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace app::index {

struct Snapshot {
  std::string root;
  std::shared_ptr<const std::vector<std::string>> files;  // relative, "/" separated, byte order
  bool ready = false;
};

class WorkspaceIndex : public std::enable_shared_from_this<WorkspaceIndex> {
 public:
  // Runs `body` on a worker thread (tests may run it at once). Default: a detached thread.
  using Spawn = std::function<void(std::function<void()> body)>;
  // Hands a closure to the UI thread (ui::post by default).
  using Post = std::function<void(std::function<void()> fn)>;

  static std::shared_ptr<WorkspaceIndex> create(Spawn spawn = {}, Post post = {});

  // Sets the root and forgets the list, ready and truncated (a build for another root then drops its
  // result).
  void reset(const std::string& root);
  // Loads root/.gitignore and walks the root on a worker, unless a build of this root is running.
  // Returns whether a walk started.
  bool build(const std::string& root);
  // The list and whether it is ready (an empty, unready list while building).
  Snapshot snapshot() const;
  // Ready, and the walk stopped at the file limit.
  bool truncated() const;
  bool ready() const;
  // The ready list; otherwise the same walk on the calling thread (unsorted). Empty with no root.
  // It may walk the whole workspace: call it from a worker (text search's), never the UI thread.
  std::vector<std::string> workspaceFiles() const;
  // Called on the UI thread after a build stored its list.
  void onReady(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }

 private:
  WorkspaceIndex() = default;
  void finish(const std::string& root, std::vector<std::string> files, bool truncated);

  Spawn spawn_;
  Post post_;
  mutable std::mutex mu_;  // guards the fields below
  std::string root_;
  std::shared_ptr<const std::vector<std::string>> files_ = std::make_shared<std::vector<std::string>>();
  bool ready_ = false;
  bool truncated_ = false;
  std::string building_;  // the root whose walk is running; empty when none
  std::vector<std::function<void()>> listeners_;  // UI thread only
};

}  // namespace app::index
