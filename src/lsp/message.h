// One JSON-RPC 2.0 message as it crosses the wire, with its codec. Members are written in the
// order jsonrpc, id, method, params, result, error; raw members pass through as JSON text. Pure
// functions; any thread. Used by Conn.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "lsp/failure.h"

namespace lsp {

struct RpcError {
  int64_t Code = 0;     // code
  std::string Message;  // message
  // "lsp: %d %s"
  std::string text() const;
};

// A request id. Ours are numbers; servers may use strings, and their requests are answered with
// the id exactly as they sent it.
using RequestId = std::variant<int64_t, std::string>;

struct Message {
  std::string JSONRPC;             // jsonrpc; every outgoing message carries "2.0"
  std::optional<RequestId> ID;     // id, written when present
  std::string Method;              // method, written when not empty
  std::string Params;              // params: raw JSON, written when not zero bytes
  std::string Result;              // result: raw JSON, written when not zero bytes
  std::optional<RpcError> Error;   // error, written when present
};

// The message as JSON text. Raw members must already be JSON text.
std::string encodeMessage(const Message& m);

// Reads a body. Invalid UTF-8 and lone surrogate escapes are repaired first; a body that is not a
// JSON object, or whose members have the wrong types, fails as a whole with the reason.
Result<Message> decodeMessage(std::string_view body);

}  // namespace lsp
