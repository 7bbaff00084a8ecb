// LexScanner: runs a line-state cache's pending scan on a worker thread over a snapshot of the text,
// so that a jump far into a large file never waits for the lines above it to be lexed. The worker
// reads the snapshot's lines in order (a block of text at a time, no lookup per line), lexes them and
// posts the states back in batches; each batch reaches `deliver` on the UI thread unless the scanner
// was stopped or given another scan meanwhile. UI thread (the worker only reads its own snapshot);
// owned by the language layer, which hands the batches to its cache.
#pragma once
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "text/snapshot.h"
#include "syntax/line_cache.h"

namespace ui::editor {

class LexScanner {
 public:
  // states[k] is the state at the start of line from + 1 + k in the text of `version`.
  using Deliver = std::function<void(int32_t version, int64_t from, std::vector<syntax::LexState> states)>;

  explicit LexScanner(Deliver deliver) : deliver_(std::move(deliver)) {}
  ~LexScanner() { stop(); }
  LexScanner(const LexScanner&) = delete;
  LexScanner& operator=(const LexScanner&) = delete;

  // Starts the scan (stopping one that runs); `text` must be the text of job.version.
  void run(const textbuf::Snapshot& text, const syntax::Lexer& lexer, const syntax::ScanJob& job);
  // Stops the scan; batches it posted and not yet delivered are dropped.
  void stop();
  // Whether a scan of this text version is still lexing.
  bool busyWith(int32_t version) const { return live_ && *live_ && version_ == version && !*done_; }

 private:
  Deliver deliver_;
  std::jthread thread_;
  int32_t version_ = 0;
  std::shared_ptr<bool> live_;  // cleared by stop(); read by the posted batches (UI thread)
  std::shared_ptr<bool> done_;  // set when the scan's last batch is delivered (UI thread)
};

}  // namespace ui::editor
