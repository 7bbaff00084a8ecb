// One JSON-RPC connection to a language server over a byte source and sink: numbers requests from
// 1, matches responses to waiting callers, queues outgoing bodies (512) for a single writer thread,
// hands notifications to a callback on the reader thread, and answers the server's own requests on
// one answering worker. call/notify/close may be called from any thread; the callbacks must be set
// right after newConn and before anything is sent. Used by Client.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "lsp/context.h"
#include "lsp/json_text.h"
#include "lsp/message.h"
#include "lsp/transport.h"

namespace lsp {

// Whether queueing an outgoing message may wait for room in the write queue. The user-interface
// thread never waits on a server: its notifications fail with ErrorKind::Busy when the queue is full.
enum class Queueing { Wait, NoWait };

// A log callback receives one finished line.
using LogFn = std::function<void(const std::string& line)>;

class Conn {
 public:
  Conn(std::unique_ptr<ByteSink> w, std::unique_ptr<ByteSource> r, LogFn logf);
  // Closes, stops the workers and interrupts the source, then joins every thread.
  ~Conn();
  Conn(const Conn&) = delete;
  Conn& operator=(const Conn&) = delete;

  using NotifyFn = std::function<void(const std::string& method, const std::string& params)>;
  using ConfigFn = std::function<Json(const std::string& section)>;
  using ApplyEditFn = std::function<bool(const std::string& params)>;

  // Notifications from the server: method and raw parameters; runs on the reader thread and must
  // return quickly.
  void setOnNotify(NotifyFn fn);
  // The value for one workspace/configuration item, by section; runs on the answering worker.
  void setOnConfig(ConfigFn fn);
  // Applies a workspace/applyEdit request's raw parameters and reports whether it was applied;
  // unset means every such request is answered {"applied": false}. Runs on the answering worker.
  void setOnApplyEdit(ApplyEditFn fn);

  // Sends a request and waits for its response: the raw result (empty when the response had none,
  // "null" for a null result), the server's error ("lsp: %d %s"), "lsp: 连接已关闭", or the
  // context's failure once it ends. A request given up on is not cancelled at the server; its late
  // response is dropped.
  Result<std::string> call(const Context& ctx, const std::string& method, const Json& params);
  // Queues a notification; returns once it is queued (NoWait: fails at once when the queue is full).
  Status notify(const std::string& method, const Json& params, Queueing q = Queueing::Wait);
  // Closes the connection: waiting and later calls fail with "lsp: 连接已关闭"; bodies already
  // queued are still written, then the server's input is closed. Idempotent, any thread.
  void close();
  bool closed() const;
  // The server's output has ended (or broke), so the reader loop is done.
  bool outputEnded() const { return outputEnded_.load(); }

 private:
  // Waits for room in the queue until the context's deadline (none: for ever) unless NoWait.
  Status send(Message m, Queueing q = Queueing::Wait, const Context& ctx = Context::background());
  void writerLoop();
  void readerLoop();
  void answerLoop();
  void dispatch(Message m);
  std::string answer(const Message& req);

  std::unique_ptr<ByteSink> w_;
  std::unique_ptr<ByteSource> r_;
  LogFn logf_;

  mutable std::mutex mu_;  // nextID_, pending_
  std::condition_variable responded_;
  int64_t nextID_ = 0;
  std::map<int64_t, std::optional<Message>> pending_;
  // Raised once by close(); set under both mutexes' notifications so no waiter misses it.
  std::atomic<bool> done_{false};
  std::atomic<bool> outputEnded_{false};

  std::mutex qmu_;  // writeCh_, answerQ_, stopping_
  std::condition_variable qcv_;
  std::deque<std::string> writeCh_;
  std::deque<Message> answerQ_;
  bool stopping_ = false;

  std::mutex cbmu_;  // the three callbacks
  NotifyFn onNotify_;
  ConfigFn onConfig_;
  ApplyEditFn onApplyEdit_;

  std::once_flag once_;
  std::thread writer_, reader_, answerer_;
};

// Starts both loops and the answering worker. The callbacks are assigned on the result before the
// first message is sent.
std::unique_ptr<Conn> newConn(std::unique_ptr<ByteSink> w, std::unique_ptr<ByteSource> r, LogFn logf);

}  // namespace lsp
