// The JSON-RPC connection against an in-process peer: id order, deadlines and late replies, errors,
// closing, notifications, and the answers to the server's own requests.
#include "lsp/conn.h"

#include <gtest/gtest.h>

#include <future>
#include <set>

#include "lsp/support/memory_pipe.h"

namespace lsp {
namespace {

using namespace std::chrono_literals;

// Peer holds an in-memory wire, and a Conn on its client end whose log lines are collected. The
// log callback writes logs while tests read them, so both sides take logMu.
struct Peer {
  testing::Wire wire;
  std::mutex logMu;
  std::vector<std::string> logs;
  // Declared after wire and logs, so both already exist when this initialiser runs.
  std::unique_ptr<Conn> conn = newConn(wire.clientSink(), wire.clientSource(), [this](const std::string& l) {
    std::lock_guard g(logMu);
    logs.push_back(l);
  });

  // The next message the client sent, parsed; null JSON at the end of the stream.
  Json next() {
    // readFrame returns an empty optional once the client's output stream has ended.
    auto f = wire.serverFrames.readFrame();
    if (!f) return Json();
    auto j = parseJson(*f);
    // A frame that does not parse comes back as a string, so a failed assertion shows its text.
    return j ? *j : Json("unparsable: " + *f);
  }
  void reply(const Json& msg) { wire.sendFrame(writeJson(msg)); }
  // Closing the server-to-client direction first gives the connection's reader end of input. conn
  // is then destroyed before wire and logs go.
  ~Peer() {
    wire.toClient->close();
    conn.reset();
  }
};

Json response(int64_t id, const Json& result) { return Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", result}}; }

TEST(Conn, IdsCountFromOneInOrderEvenAfterATimeout) {
  Peer p;
  // Nothing answers, so the call returns after 50 ms. The request was still written, and next()
  // reads it.
  auto first = p.conn->call(Context::withTimeout(50ms), "textDocument/hover", Json::object());
  EXPECT_EQ(first.kind(), ErrorKind::DeadlineExceeded);
  EXPECT_EQ(first.error(), "context deadline exceeded");
  Json m1 = p.next();
  EXPECT_EQ(m1["id"], 1);
  EXPECT_EQ(m1["method"], "textDocument/hover");

  // The late answer to request 1 is dropped; request 2 gets its own answer.
  auto second = std::async(std::launch::async, [&] { return p.conn->call(Context::withTimeout(5s), "b", Json()); });
  Json m2 = p.next();
  EXPECT_EQ(m2["id"], 2);
  EXPECT_EQ(m2["params"], nullptr);
  // The late reply to id 1 comes first. Replies are matched by id, so id 2's caller still gets
  // "two".
  p.reply(response(1, "late"));
  p.reply(response(2, "two"));
  auto r2 = second.get();
  ASSERT_TRUE(r2.ok()) << r2.error();
  // The result is raw JSON text, so a string result keeps its quotes.
  EXPECT_EQ(*r2, "\"two\"");

  auto third = std::async(std::launch::async, [&] { return p.conn->call(Context::withTimeout(5s), "c", Json()); });
  EXPECT_EQ(p.next()["id"], 3);
  p.reply(Json{{"jsonrpc", "2.0"}, {"id", 3}, {"error", {{"code", -32601}, {"message", "no such method"}}}});
  auto r3 = third.get();
  EXPECT_EQ(r3.kind(), ErrorKind::Rpc);
  // The JSON-RPC error code stays available in failure().
  EXPECT_EQ(r3.failure().rpcCode, -32601);
  EXPECT_EQ(r3.error(), "lsp: -32601 no such method");
}

TEST(Conn, CancellationAndNullResults) {
  Peer p;
  std::stop_source stop;
  auto waiting = std::async(std::launch::async, [&] {
    // withStop ties the call to the token. request_stop then ends the wait with "context
    // canceled".
    return p.conn->call(Context::background().withStop(stop.get_token()), "slow", Json());
  });
  EXPECT_EQ(p.next()["id"], 1);
  stop.request_stop();
  EXPECT_EQ(waiting.get().error(), "context canceled");

  auto nullish = std::async(std::launch::async, [&] { return p.conn->call(Context::withTimeout(5s), "n", Json()); });
  EXPECT_EQ(p.next()["id"], 2);
  p.reply(response(2, nullptr));
  // A null result is the text "null", while a reply without a result member gives an empty string.
  EXPECT_EQ(*nullish.get(), "null");
  auto none = std::async(std::launch::async, [&] { return p.conn->call(Context::withTimeout(5s), "e", Json()); });
  EXPECT_EQ(p.next()["id"], 3);
  p.reply(Json{{"jsonrpc", "2.0"}, {"id", 3}});
  EXPECT_EQ(*none.get(), "");  // no result member: nothing to decode
}

TEST(Conn, CloseReleasesWaitersAndFailsLaterCalls) {
  Peer p;
  auto waiting = std::async(std::launch::async, [&] { return p.conn->call(Context::background(), "w", Json()); });
  EXPECT_EQ(p.next()["id"], 1);
  p.conn->close();
  // close wakes a waiter that has no deadline and reports the connection as closed.
  EXPECT_EQ(waiting.get().error(), "lsp: 连接已关闭");
  EXPECT_EQ(p.conn->call(Context::background(), "x", Json()).kind(), ErrorKind::Closed);
  EXPECT_EQ(p.conn->notify("x", Json()).error(), "lsp: 连接已关闭");
  p.conn->close();  // again: harmless
}

TEST(Conn, QueuedMessagesAreWrittenBeforeTheInputCloses) {
  Peer p;
  ASSERT_TRUE(p.conn->notify("exit", Json()).ok());
  p.conn->close();
  // The exit notification queued before close is still written. Only then does the server's input
  // end.
  Json exit = p.next();
  EXPECT_EQ(exit, Json::parse(R"({"jsonrpc":"2.0","method":"exit","params":null})"));
  EXPECT_TRUE(p.next().is_null());  // then the server's input ends
}

TEST(Conn, ServerOutputEndingClosesTheConnection) {
  Peer p;
  auto waiting = std::async(std::launch::async, [&] { return p.conn->call(Context::background(), "w", Json()); });
  EXPECT_EQ(p.next()["id"], 1);
  // Content-Length promises 50 bytes, but fewer arrive before the stream closes.
  p.wire.sendRaw("Content-Length: 50\r\n\r\n{\"id\":1");  // dies mid-body
  p.wire.toClient->close();
  EXPECT_EQ(waiting.get().error(), "lsp: 连接已关闭");
}

TEST(Conn, NotificationsAndUnreadableFrames) {
  Peer p;
  std::promise<std::pair<std::string, std::string>> got;
  p.conn->setOnNotify([&](const std::string& m, const std::string& params) { got.set_value({m, params}); });
  // Only the empty body is logged. The single log entry shows the string-id response was dropped
  // silently.
  p.wire.sendFrame("");                    // empty body: logged, skipped
  p.wire.sendFrame(R"({"id":"x","result":1})");  // response with a string id: not ours, dropped
  p.reply(Json{{"jsonrpc", "2.0"}, {"method", "window/logMessage"}, {"params", {{"message", "hi"}}}});
  auto [method, params] = got.get_future().get();
  EXPECT_EQ(method, "window/logMessage");
  EXPECT_EQ(params, R"({"message":"hi"})");
  std::lock_guard g(p.logMu);
  ASSERT_EQ(p.logs.size(), 1u);
  EXPECT_EQ(p.logs[0].rfind("lsp: 无法解析报文: ", 0), 0u) << p.logs[0];
}

TEST(Conn, AnswersServerRequestsWithTheirOwnIds) {
  Peer p;
  // Three items; the second has no section, so the handler receives an empty string and answers
  // "cfg:".
  Json items = {{"items", Json::array({{{"section", "gopls"}}, Json::object(), {{"section", "x"}}})}};
  p.reply(Json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "workspace/configuration"}, {"params", items}});
  Json a1 = p.next();
  EXPECT_EQ(a1["id"], 1);
  // There is one result per item, even when no handler is set.
  ASSERT_EQ(a1["result"].size(), 3u);
  // The generic connection knows no server: null for every item unless told otherwise.
  for (const auto& e : a1["result"]) EXPECT_TRUE(e.is_null());

  p.conn->setOnConfig([](const std::string& section) { return Json("cfg:" + section); });
  p.reply(Json{{"jsonrpc", "2.0"}, {"id", "s-9"}, {"method", "workspace/configuration"}, {"params", items}});
  Json a2 = p.next();
  EXPECT_EQ(a2["id"], "s-9");  // a string id is answered with the same string
  EXPECT_EQ(a2["result"], Json::array({"cfg:gopls", "cfg:", "cfg:x"}));

  // Requests the connection answers on its own with fixed results. They are sent with ids 10 to
  // 13.
  const std::pair<const char*, Json> plain[] = {
      {"workspace/workspaceFolders", Json::array()},
      {"client/registerCapability", nullptr},
      {"window/workDoneProgress/create", nullptr},
      {"workspace/applyEdit", {{"applied", false}}},
  };
  int64_t id = 10;
  for (const auto& [method, want] : plain) {
    p.reply(Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", Json::object()}});
    Json a = p.next();
    EXPECT_EQ(a["id"], id) << method;
    ASSERT_TRUE(a.contains("result")) << method;
    EXPECT_EQ(a["result"], want) << method;
    ++id;
  }
  // Unreadable configuration parameters count as no items.
  p.reply(Json{{"jsonrpc", "2.0"}, {"id", 20}, {"method", "workspace/configuration"}, {"params", "bad"}});
  // Params that are not an object give an empty result list rather than an error.
  EXPECT_EQ(p.next()["result"], Json::array());
}

TEST(Conn, ManyConcurrentCallersEachGetTheirOwnAnswer) {
  Peer p;
  std::vector<std::future<Result<std::string>>> calls;
  // 40 callers run at once, each on its own thread.
  for (int i = 0; i < 40; ++i) {
    calls.push_back(std::async(std::launch::async, [&] { return p.conn->call(Context::withTimeout(10s), "m", Json()); }));
  }
  std::vector<int64_t> ids;
  for (int i = 0; i < 40; ++i) ids.push_back(p.next()["id"].get<int64_t>());
  // Replies go in reverse order with result id × 10. Forty distinct results, including 10 and 400
  // for ids 1 and 40, show that each caller got its own answer.
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) p.reply(response(*it, *it * 10));
  std::set<std::string> results;
  for (auto& c : calls) results.insert(*c.get());
  EXPECT_EQ(results.size(), 40u);
  EXPECT_TRUE(results.count("10") && results.count("400"));
}

}  // namespace
}  // namespace lsp
