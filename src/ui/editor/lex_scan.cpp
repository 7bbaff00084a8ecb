#include "ui/editor/lex_scan.h"

#include <chrono>
#include <exception>
#include <string>

#include "ui/loop.h"
#include "util/log.h"
#include "util/signal_stack.h"

namespace ui::editor {

namespace {

// Lines handed to the lexer between checks of the clock (and of the stop request).
constexpr int64_t kLinesPerStep = 4096;
// How often a batch goes back to the UI thread: each one lets the view draw again.
constexpr auto kBatchEvery = std::chrono::milliseconds(60);

// The lines of a snapshot read in order from a first line, a block of text at a time. line(i) must be
// called for i = first, first + 1, ...; the text of lines after the last one asked for is read ahead.
class ForwardLines : public syntax::LineProvider {
 public:
  ForwardLines(const textbuf::Snapshot& snap, int64_t first)
      : snap_(snap), pos_(snap.lineStart(textbuf::LineIndex{first})) {}
  int64_t lineCount() const override { return snap_.lineCount(); }
  std::string_view line(int64_t) const override {
    for (;;) {
      const size_t nl = buf_.find('\n', off_);
      if (nl != std::string::npos) {
        const std::string_view line = std::string_view(buf_).substr(off_, nl - off_);
        off_ = nl + 1;
        return line;
      }
      if (pos_ >= snap_.end()) {  // the last line has no "\n"
        const std::string_view line = std::string_view(buf_).substr(off_);
        off_ = buf_.size();
        return line;
      }
      buf_.erase(0, off_);
      off_ = 0;
      const textbuf::ByteOffset to = std::min(snap_.end(), pos_ + kBlock);
      snap_.forEachChunk(pos_, to, [this](std::string_view chunk) {
        buf_.append(chunk);
        return true;
      });
      pos_ = to;
    }
  }

 private:
  static constexpr int64_t kBlock = 256 << 10;
  textbuf::Snapshot snap_;
  mutable textbuf::ByteOffset pos_;  // the text before it is in buf_ or was handed out
  mutable std::string buf_;
  mutable size_t off_ = 0;  // where the next line starts in buf_
};

}  // namespace

void LexScanner::run(const textbuf::Snapshot& text, const syntax::Lexer& lexer, const syntax::ScanJob& job) {
  stop();
  // Both flags are read and written on the UI thread only: in stop() and in the posted batches.
  auto live = std::make_shared<bool>(true);
  auto done = std::make_shared<bool>(false);
  live_ = live;
  done_ = done;
  version_ = job.version;
  auto send = [live, done, deliver = deliver_, version = job.version](int64_t from, std::vector<syntax::LexState> states,
                                                                      bool last) {
    ui::post([=, states = std::move(states)]() mutable {
      if (!*live) return;
      if (last) *done = true;
      if (!states.empty()) deliver(version, from, std::move(states));
    });
  };
  thread_ = std::jthread([text, &lexer, job, send](std::stop_token stop) {
    util::ensureSignalStack();
    int64_t batchFrom = job.from;
    std::vector<syntax::LexState> batch;
    try {
      ForwardLines lines(text, job.from);
      const int64_t until = std::min(job.until, text.lineCount());
      syntax::ScanJob step = job;
      auto lastPost = std::chrono::steady_clock::now();
      while (step.from < until && !stop.stop_requested()) {
        step.until = std::min(until, step.from + kLinesPerStep);
        const std::vector<syntax::LexState> states = syntax::scanStates(lexer, lines, step, stop);
        if (states.empty()) break;
        batch.insert(batch.end(), states.begin(), states.end());
        step.state = states.back();
        step.from += static_cast<int64_t>(states.size());
        const auto now = std::chrono::steady_clock::now();
        if (now - lastPost < kBatchEvery || step.from >= until) continue;
        send(batchFrom, std::move(batch), false);
        batch = {};
        batchFrom = step.from;
        lastPost = now;
      }
    } catch (const std::exception& e) {
      util::logf("后台词法扫描失败: %v", e.what());
    }
    // The last batch also tells the UI thread that the scan is over (a stopped one is dropped anyway).
    if (!stop.stop_requested()) send(batchFrom, std::move(batch), true);
  });
}

void LexScanner::stop() {
  if (live_) *live_ = false;
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
  thread_ = {};
}

}  // namespace ui::editor
