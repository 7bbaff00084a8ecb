// The shared workspace index (see workspace_index.h).
#include "app/index/workspace_index.h"

#include <algorithm>
#include <thread>

#include "app/index/index_walk.h"
#include "ui/loop.h"
#include "util/guarded.h"
#include "util/ignore_rules.h"

namespace app::index {

std::shared_ptr<WorkspaceIndex> WorkspaceIndex::create(Spawn spawn, Post post) {
  // new rather than make_shared, because the constructor is private.
  std::shared_ptr<WorkspaceIndex> ix(new WorkspaceIndex());
  // An empty Spawn falls back to a detached thread running the body under util::runGuarded.
  ix->spawn_ = spawn ? std::move(spawn) : Spawn([](std::function<void()> body) {
    std::thread([body = std::move(body)] { util::runGuarded("索引", body); }).detach();
  });
  ix->post_ = post ? std::move(post) : Post([](std::function<void()> fn) { ui::post(std::move(fn)); });
  return ix;
}

void WorkspaceIndex::reset(const std::string& root) {
  std::lock_guard lock(mu_);
  root_ = root;
  // A new empty list rather than clearing the old one, so snapshots already handed out keep their
  // list.
  files_ = std::make_shared<std::vector<std::string>>();
  ready_ = false;
  truncated_ = false;
}

bool WorkspaceIndex::build(const std::string& root) {
  if (root.empty()) return false;
  {
    std::lock_guard lock(mu_);
    // A second build of the same root while its walk runs starts nothing; another root replaces
    // building_, and both walks run.
    if (building_ == root) return false;
    building_ = root;
  }
  std::weak_ptr<WorkspaceIndex> weak = weak_from_this();
  spawn_([weak, root] {
    // The worker holds only a weak pointer; if the index is gone before it starts, no walk is
    // done.
    auto self = weak.lock();
    if (!self) return;
    WalkResult r = walkWorkspace(root, util::loadIgnoreRules(root));
    // Walk order differs from byte order: folder "a" is walked before file "a-b", yet "a-b" sorts
    // before "a/x" because '-' precedes '/'.
    std::sort(r.files.begin(), r.files.end());
    self->finish(root, std::move(r.files), r.truncated);
  });
  return true;
}

void WorkspaceIndex::finish(const std::string& root, std::vector<std::string> files, bool truncated) {
  bool stored = false;
  {
    std::lock_guard lock(mu_);
    // Cleared only while it still names this root, so a newer build's marker survives.
    if (building_ == root) building_.clear();
    // A reset to another root since the build started drops this result and notifies nobody.
    if (root_ == root) {
      files_ = std::make_shared<const std::vector<std::string>>(std::move(files));
      ready_ = true;
      truncated_ = truncated;
      stored = true;
    }
  }
  if (!stored) return;
  std::weak_ptr<WorkspaceIndex> weak = weak_from_this();
  post_([weak] {
    if (auto self = weak.lock()) {
      const auto listeners = self->listeners_;  // a listener may add another
      for (const auto& fn : listeners) fn();
    }
  });
}

Snapshot WorkspaceIndex::snapshot() const {
  std::lock_guard lock(mu_);
  // Copies the shared pointer under the lock; the list it points to is only ever replaced, never
  // changed, so readers use it without the lock.
  return {root_, files_, ready_};
}

bool WorkspaceIndex::truncated() const {
  std::lock_guard lock(mu_);
  return ready_ && truncated_;
}

bool WorkspaceIndex::ready() const {
  std::lock_guard lock(mu_);
  return ready_;
}

std::vector<std::string> WorkspaceIndex::workspaceFiles() const {
  std::string root;
  {
    std::lock_guard lock(mu_);
    if (root_.empty()) return {};
    if (ready_) return *files_;
    root = root_;
  }
  // Walks without the lock; the result is unsorted and its truncation flag is dropped.
  return walkWorkspace(root, util::loadIgnoreRules(root)).files;
}

}  // namespace app::index
