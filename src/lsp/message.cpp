/*
 * Converts between Message and JSON-RPC text. encodeMessage assembles the text by hand in fixed
 * member order, passes each name or string through writeJson for escaping, and splices Params and
 * Result in raw. decodeMessage first repairs the body and refuses nesting beyond kMaxJsonDepth,
 * since the parse recurses. It then walks the object's members: unknown keys are ignored, null
 * counts as absent for jsonrpc, id, method and error, and any wrongly typed member fails the whole
 * message with kind Decode.
 */
#include "lsp/message.h"

#include "lsp/json_text.h"
#include "util/format.h"

namespace lsp {

std::string RpcError::text() const { return util::format("lsp: %d %s", Code, Message); }

std::string encodeMessage(const Message& m) {
  std::string out = "{\"jsonrpc\":";
  out += writeJson(Json(m.JSONRPC));
  if (m.ID) {
    out += ",\"id\":";
    // Integer ids are written as bare digits and string ids as JSON strings, so a server's own id
    // comes back in its own form.
    if (auto* n = std::get_if<int64_t>(&*m.ID)) {
      out += std::to_string(*n);
    } else {
      out += writeJson(Json(std::get<std::string>(*m.ID)));
    }
  }
  if (!m.Method.empty()) out += ",\"method\":" + writeJson(Json(m.Method));
  // Params and Result are spliced in without any check, so they must already be valid JSON text.
  if (!m.Params.empty()) out += ",\"params\":" + m.Params;
  if (!m.Result.empty()) out += ",\"result\":" + m.Result;
  if (m.Error) {
    Json e = Json::object();
    e["code"] = m.Error->Code;
    e["message"] = m.Error->Message;
    out += ",\"error\":" + writeJson(e);
  }
  out += "}";
  return out;
}

namespace {

Failure bad(std::string why) { return failure(ErrorKind::Decode, std::move(why)); }

bool readInt(const Json& v, int64_t& out) {
  // Signed integers are read directly. Unsigned values are accepted only up to INT64_MAX, so 2^63
  // fails, and floating values such as 1.0 are refused.
  if (v.is_number_integer() && !v.is_number_unsigned()) {
    out = v.get<int64_t>();
    return true;
  }
  if (v.is_number_unsigned() && v.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX)) {
    out = static_cast<int64_t>(v.get<uint64_t>());
    return true;
  }
  return false;
}

}  // namespace

Result<Message> decodeMessage(std::string_view body) {
  int depth = 0;
  std::string text = repairJsonText(body, &depth);
  // Depth is checked before parsing so that deep input never reaches the recursive parser.
  if (depth > kMaxJsonDepth) return bad(util::format("nesting deeper than %d", kMaxJsonDepth));
  std::string why;
  auto parsed = parseJson(text, &why);
  if (!parsed) return bad(why);
  const Json& j = *parsed;
  if (!j.is_object()) return bad("not a JSON object");
  Message m;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "jsonrpc") {
      if (v.is_null()) continue;
      if (!v.is_string()) return bad("jsonrpc is not a string");
      m.JSONRPC = v.get<std::string>();
    } else if (key == "id") {
      if (v.is_null()) continue;
      int64_t n = 0;
      if (readInt(v, n)) {
        m.ID = n;
      } else if (v.is_string()) {
        m.ID = v.get<std::string>();
      } else {
        return bad("id is neither an integer nor a string");
      }
    } else if (key == "method") {
      if (v.is_null()) continue;
      if (!v.is_string()) return bad("method is not a string");
      m.Method = v.get<std::string>();
    } else if (key == "params") {
      // params and result are re-serialised even when null. An explicit null becomes the text
      // "null", which is non-empty, so it counts as present.
      m.Params = writeJson(v);
    } else if (key == "result") {
      m.Result = writeJson(v);
    } else if (key == "error") {
      if (v.is_null()) continue;
      if (!v.is_object()) return bad("error is not an object");
      RpcError e;
      // A missing or null code leaves Code at 0, and a missing message leaves it empty.
      if (auto c = v.find("code"); c != v.end() && !c->is_null() && !readInt(*c, e.Code)) {
        return bad("error.code is not an integer");
      }
      if (auto s = v.find("message"); s != v.end() && !s->is_null()) {
        if (!s->is_string()) return bad("error.message is not a string");
        e.Message = s->get<std::string>();
      }
      m.Error = e;
    }
  }
  return m;
}

}  // namespace lsp
