/*
 * Implements the JSON-RPC connection with three threads started in the constructor: the writer
 * drains writeCh_ to the sink, the reader decodes frames and dispatches them, and the answerer
 * replies to the server's requests from answerQ_. call first registers an empty slot in pending_
 * under mu_. It then queues the request through send and waits on responded_ until dispatch fills
 * the slot, the connection closes, or the context ends. Both queues and send's wait for room share
 * qmu_ and qcv_, so every change notifies all waiters. close only raises done_ and wakes waiters;
 * the destructor also sets stopping_ and interrupts the source before joining.
 */
#include "lsp/conn.h"
#include "util/guarded.h"

#include "lsp/framing.h"
#include "util/format.h"

namespace lsp {

namespace {

// Bound on queued outgoing bodies: at this size a NoWait send fails with Busy, and a Wait send
// blocks until the writer pops one.
constexpr size_t kWriteQueue = 512;
// Server requests waiting for an answer; beyond this a flooding server's requests are dropped.
constexpr size_t kAnswerQueue = 1024;

Failure closedFailure() { return failure(ErrorKind::Closed, "lsp: 连接已关闭"); }

}  // namespace

Conn::Conn(std::unique_ptr<ByteSink> w, std::unique_ptr<ByteSource> r, LogFn logf)
    : w_(std::move(w)), r_(std::move(r)), logf_(logf ? std::move(logf) : [](const std::string&) {}) {
  writer_ = std::thread([this] { util::runGuarded("lsp: 写线程", [this] { writerLoop(); }); });
  reader_ = std::thread([this] { util::runGuarded("lsp: 读线程", [this] { readerLoop(); }); });
  answerer_ = std::thread([this] { util::runGuarded("lsp: 应答线程", [this] { answerLoop(); }); });
}

Conn::~Conn() {
  // close lets the writer drain and exit, but the answerer stops only on stopping_, so both are
  // needed before joining.
  close();
  {
    std::lock_guard q(qmu_);
    stopping_ = true;
  }
  qcv_.notify_all();
  // Wakes the reader, which may be blocked waiting for server output that never comes.
  r_->interrupt();
  writer_.join();
  answerer_.join();
  reader_.join();
}

std::unique_ptr<Conn> newConn(std::unique_ptr<ByteSink> w, std::unique_ptr<ByteSource> r, LogFn logf) {
  return std::make_unique<Conn>(std::move(w), std::move(r), std::move(logf));
}

void Conn::setOnNotify(NotifyFn fn) {
  std::lock_guard l(cbmu_);
  onNotify_ = std::move(fn);
}

void Conn::setOnConfig(ConfigFn fn) {
  std::lock_guard l(cbmu_);
  onConfig_ = std::move(fn);
}

void Conn::setOnApplyEdit(ApplyEditFn fn) {
  std::lock_guard l(cbmu_);
  onApplyEdit_ = std::move(fn);
}

bool Conn::closed() const { return done_.load(); }

void Conn::close() {
  // Each mutex is held while notifying, so a waiter that checked done_ under that mutex cannot
  // miss the wake before it starts waiting.
  std::call_once(once_, [this] {
    done_ = true;
    {
      std::lock_guard l(mu_);
      responded_.notify_all();
    }
    std::lock_guard q(qmu_);
    qcv_.notify_all();
  });
}

Status Conn::send(Message m, Queueing mode, const Context& ctx) {
  m.JSONRPC = "2.0";
  std::string body = encodeMessage(m);
  std::unique_lock q(qmu_);
  // A closed connection is not reported as Busy; it falls through to the closed failure below.
  if (mode == Queueing::NoWait && writeCh_.size() >= kWriteQueue && !done_)
    return failure(ErrorKind::Busy, "lsp: 发送队列已满");
  auto room = [&] { return writeCh_.size() < kWriteQueue || done_; };
  if (ctx.deadline() == Context::Clock::time_point::max()) {
    qcv_.wait(q, room);
  } else if (!qcv_.wait_until(q, ctx.deadline(), room)) {
    // A server that stopped reading: the request is given up on with its deadline.
    return ctx.endedFailure();
  }
  // The room predicate is also met by close, so this check keeps anything from being queued after
  // close.
  if (done_) return closedFailure();
  writeCh_.push_back(std::move(body));
  // Wakes the writer waiting for work; other senders waiting for room share the same condition
  // variable.
  qcv_.notify_all();
  return {};
}

Result<std::string> Conn::call(const Context& ctx, const std::string& method, const Json& params) {
  std::string body = writeJson(params);
  int64_t id;
  {
    std::lock_guard l(mu_);
    id = ++nextID_;
    // The slot exists before the request is sent, because dispatch fills only existing empty
    // slots; a fast response would otherwise be dropped.
    pending_[id] = std::nullopt;
  }
  // Erases the slot on every return path, so a late response finds no slot and is dropped.
  struct Unregister {
    Conn* c;
    int64_t id;
    ~Unregister() {
      std::lock_guard l(c->mu_);
      c->pending_.erase(id);
    }
  } unregister{this, id};

  Message req;
  req.ID = id;
  req.Method = method;
  req.Params = std::move(body);
  if (auto st = send(std::move(req), Queueing::Wait, ctx); !st) return st.failure();

  // Registered before taking mu_: a token already stopped runs the callback at once.
  std::stop_callback wake(ctx.stopToken(), [this] {
    std::lock_guard l(mu_);
    responded_.notify_all();
  });
  std::unique_lock l(mu_);
  // Every wake re-checks all conditions, so spurious wakes and answers for other ids just loop; at
  // the deadline, expired() ends the wait.
  for (;;) {
    auto& slot = pending_[id];
    if (slot) break;
    if (done_) return closedFailure();
    if (ctx.cancelled() || ctx.expired()) return ctx.endedFailure();
    if (ctx.deadline() == Context::Clock::time_point::max()) {
      responded_.wait(l);
    } else {
      responded_.wait_until(l, ctx.deadline());
    }
  }
  Message resp = std::move(*pending_[id]);
  l.unlock();
  if (resp.Error) {
    Failure f = failure(ErrorKind::Rpc, resp.Error->text());
    f.rpcCode = resp.Error->Code;
    return f;
  }
  return std::move(resp.Result);
}

Status Conn::notify(const std::string& method, const Json& params, Queueing q) {
  Message m;
  m.Method = method;
  m.Params = writeJson(params);
  return send(std::move(m), q);
}

void Conn::writerLoop() {
  for (;;) {
    std::unique_lock q(qmu_);
    qcv_.wait(q, [&] { return !writeCh_.empty() || done_ || stopping_; });
    // After close, what was queued before it (an `exit` notification, say) is still written.
    if (writeCh_.empty()) break;
    std::string body = std::move(writeCh_.front());
    writeCh_.pop_front();
    qcv_.notify_all();
    q.unlock();
    // A failed write closes the connection, so waiting calls fail as closed instead of hanging.
    if (!writeFrame(*w_, body)) {
      close();
      break;
    }
  }
  // Closing the sink ends the server's input once everything queued has been written.
  w_->close();
}

void Conn::readerLoop() {
  FrameReader frames(*r_);
  for (;;) {
    auto body = frames.readFrame();
    if (!body) {
      // Closed is the normal end of the stream and is not logged; any other read error is.
      if (body.kind() != ErrorKind::Closed) logf_(body.error());
      break;
    }
    auto m = decodeMessage(*body);
    if (!m) {
      logf_(util::format("lsp: 无法解析报文: %v", m.error()));
      continue;
    }
    dispatch(std::move(*m));
  }
  // Set before close, so anyone who sees the connection closed by the reader also sees the output
  // ended.
  outputEnded_ = true;
  close();
}

void Conn::dispatch(Message m) {
  if (m.Method.empty() && m.ID) {
    // A response; one with a string id cannot be ours and is dropped like an unknown one.
    if (auto* id = std::get_if<int64_t>(&*m.ID)) {
      std::lock_guard l(mu_);
      auto it = pending_.find(*id);
      // A response for id 7 fills pending_[7] only while that slot exists and is empty, so
      // duplicate responses are ignored.
      if (it != pending_.end() && !it->second) {
        it->second = std::move(m);
        responded_.notify_all();
      }
    }
    return;
  }
  if (!m.Method.empty() && m.ID) {
    std::lock_guard q(qmu_);
    if (answerQ_.size() >= kAnswerQueue) {
      logf_(util::format("lsp: 服务器请求过多，忽略 %s", m.Method));
      return;
    }
    // Server requests are answered in order on the answerer, so slow callbacks never block the
    // reader.
    answerQ_.push_back(std::move(m));
    qcv_.notify_all();
    return;
  }
  if (!m.Method.empty()) {
    NotifyFn fn;
    {
      std::lock_guard l(cbmu_);
      // The callback is copied under cbmu_ and run outside it, so a setter never waits on a
      // running callback.
      fn = onNotify_;
    }
    if (fn) util::runGuarded("lsp: " + m.Method, [&] { fn(m.Method, m.Params); });
  }
}

void Conn::answerLoop() {
  for (;;) {
    Message req;
    {
      std::unique_lock q(qmu_);
      qcv_.wait(q, [&] { return !answerQ_.empty() || stopping_; });
      // On destruction, queued server requests are dropped unanswered.
      if (stopping_) break;
      req = std::move(answerQ_.front());
      answerQ_.pop_front();
    }
    Message ans;
    ans.ID = req.ID;
    try {
      ans.Result = answer(req);
    } catch (const std::exception& e) {
      logf_(util::format("lsp: 回答 %s 失败: %v", req.Method, e.what()));
      // A throwing callback still gets the server an answer, a null result.
      ans.Result = "null";
    }
    (void)send(std::move(ans));  // a closed connection swallows the answer
  }
}

std::string Conn::answer(const Message& req) {
  ConfigFn config;
  ApplyEditFn applyEdit;
  {
    std::lock_guard l(cbmu_);
    config = onConfig_;
    applyEdit = onApplyEdit_;
  }
  if (req.Method == "workspace/configuration") {
    Json result = Json::array();
    auto params = parseJson(req.Params);
    // Malformed params get an empty array. Items [{"section":"a"},{}] yield [config("a"),
    // config("")], or [null, null] when no callback is set.
    if (!params || !params->is_object()) return "[]";
    auto items = params->find("items");
    if (items == params->end() || !items->is_array()) return "[]";
    for (const auto& item : *items) {
      std::string section;
      if (item.is_object()) {
        auto s = item.find("section");
        if (s != item.end() && s->is_string()) section = s->get<std::string>();
      }
      result.push_back(config ? config(section) : Json(nullptr));
    }
    return writeJson(result);
  }
  if (req.Method == "workspace/workspaceFolders") return "[]";
  if (req.Method == "workspace/applyEdit") {
    Json r = Json::object();
    r["applied"] = applyEdit ? applyEdit(req.Params) : false;
    return writeJson(r);
  }
  return "null";
}

}  // namespace lsp
