// Reading and writing the LSP records of records.h as JSON. Readers follow the usual rules of a
// lenient JSON decoder: unknown members are ignored, absent and null members leave the zero value,
// and a member of the wrong type fails the read with a reason. Writers omit the members marked
// "omitted when empty". Pure functions; any thread.
#pragma once
#include <string>

#include "lsp/json_text.h"
#include "lsp/records.h"

namespace lsp {

// Collects the first failure of a read.
struct Decoder {
  std::string err;
  bool ok() const { return err.empty(); }
  void fail(const std::string& why) {
    if (err.empty()) err = why;
  }
};

void read(const Json& j, std::string& out, Decoder& d);
void read(const Json& j, int64_t& out, Decoder& d);
void read(const Json& j, bool& out, Decoder& d);
// A raw member keeps the value's JSON text ("null" for null).
void readRaw(const Json& j, RawJson& out);
void read(const Json& j, Position& out, Decoder& d);
void read(const Json& j, Range& out, Decoder& d);
void read(const Json& j, Location& out, Decoder& d);
void read(const Json& j, TextEdit& out, Decoder& d);
void read(const Json& j, Diagnostic& out, Decoder& d);
void read(const Json& j, PublishDiagnosticsParams& out, Decoder& d);
// A bare string is plain text; an object gives its kind and value.
void read(const Json& j, MarkupContent& out, Decoder& d);
void read(const Json& j, CompletionItem& out, Decoder& d);
void read(const Json& j, CompletionList& out, Decoder& d);
void read(const Json& j, Hover& out, Decoder& d);
void read(const Json& j, DocumentSymbol& out, Decoder& d);
void read(const Json& j, SymbolInformation& out, Decoder& d);
// A string is one part; a list of objects gives each object's value.
void read(const Json& j, InlayLabel& out, Decoder& d);
void read(const Json& j, InlayHint& out, Decoder& d);
void read(const Json& j, WorkspaceEdit& out, Decoder& d);
void read(const Json& j, Command& out, Decoder& d);
// A bare Command in a code-action reply (its `command` member is a string) becomes an action that
// runs it.
void read(const Json& j, CodeAction& out, Decoder& d);
void read(const Json& j, ServerInfo& out, Decoder& d);
void read(const Json& j, InitializeResult& out, Decoder& d);

template <class T>
void read(const Json& j, std::vector<T>& out, Decoder& d) {
  if (j.is_null()) return;
  if (!j.is_array()) return d.fail("expected an array");
  out.clear();
  for (const auto& e : j) {
    T v{};
    read(e, v, d);
    out.push_back(std::move(v));
  }
}

template <class T>
void read(const Json& j, std::optional<T>& out, Decoder& d) {
  if (j.is_null()) return;
  T v{};
  read(j, v, d);
  out = std::move(v);
}

// Reads raw JSON text into a record; false (with the reason in `err`) when it does not fit.
template <class T>
bool readText(const std::string& raw, T& out, std::string* err = nullptr) {
  auto j = parseJson(raw, err);
  if (!j) return false;
  Decoder d;
  read(*j, out, d);
  if (err) *err = d.err;
  return d.ok();
}

Json toJson(const Position& p);
Json toJson(const Range& r);
Json toJson(const TextDocumentIdentifier& t);
Json toJson(const VersionedTextDocumentIdentifier& t);
Json toJson(const TextDocumentItem& t);
Json toJson(const ContentChange& c);
Json toJson(const Diagnostic& dg);
Json toJson(const FormattingOptions& f);

}  // namespace lsp
