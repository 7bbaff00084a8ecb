/*
 * Adapts one child process's pipes to the transport interfaces. Each adapter holds a shared_ptr to
 * the Process, so the process object lives as long as any end that was handed out. InputSink
 * reports success only when a single write call takes all the bytes, and its close shuts the
 * child's standard input. OutputSource forwards reads to standard output or standard error,
 * whichever was chosen at construction.
 */
#include "lsp/process_streams.h"

namespace lsp {

namespace {

class InputSink final : public ByteSink {
 public:
  explicit InputSink(std::shared_ptr<platform::Process> p) : p_(std::move(p)) {}
  // A partial write counts as failure; the call is not repeated for the remainder.
  bool write(const void* data, size_t n) override { return p_->write(data, n) == static_cast<long>(n); }
  void close() override { p_->closeIn(); }

 private:
  std::shared_ptr<platform::Process> p_;
};

class OutputSource final : public ByteSource {
 public:
  OutputSource(std::shared_ptr<platform::Process> p, ProcessStream which) : p_(std::move(p)), which_(which) {}
  long read(void* buf, size_t n) override {
    return which_ == ProcessStream::Out ? p_->readOut(buf, n) : p_->readErr(buf, n);
  }

 private:
  std::shared_ptr<platform::Process> p_;
  ProcessStream which_;
};

}  // namespace

std::unique_ptr<ByteSink> processInput(std::shared_ptr<platform::Process> proc) {
  return std::make_unique<InputSink>(std::move(proc));
}

std::unique_ptr<ByteSource> processOutput(std::shared_ptr<platform::Process> proc, ProcessStream which) {
  return std::make_unique<OutputSource>(std::move(proc), which);
}

}  // namespace lsp
