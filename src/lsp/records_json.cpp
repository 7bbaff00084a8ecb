/*
 * Decodes parsed JSON into the records of records.h and encodes the few records sent to servers.
 * Each read overload checks the value's type, then pulls members through field, which skips absent
 * keys, so only members present in the JSON overwrite what the caller put in the record. Failures
 * go to the shared Decoder, which keeps only the first reason. Reading carries on after a failure,
 * so callers must check the Decoder rather than the record. Members whose shape is left to later
 * code, such as diagnostic data, documentation, hover contents and capabilities, are kept as JSON
 * text by readRaw.
 */
#include "lsp/records_json.h"

namespace lsp {

namespace {

// An absent key leaves out untouched; a present null reaches the matching overload, which for
// scalars and objects also leaves it untouched.
template <class T>
void field(const Json& obj, const char* key, T& out, Decoder& d) {
  auto it = obj.find(key);
  if (it != obj.end()) read(*it, out, d);
}

// Objects only; null leaves the record as it is. False when there is nothing to read.
bool object(const Json& j, Decoder& d, const char* what) {
  // Null is not a failure: the caller keeps its record, so an explicit null member reads the same
  // as an absent one.
  if (j.is_null()) return false;
  if (!j.is_object()) {
    d.fail(std::string("expected an object for ") + what);
    return false;
  }
  return true;
}

}  // namespace

void read(const Json& j, std::string& out, Decoder& d) {
  if (j.is_null()) return;
  if (!j.is_string()) return d.fail("expected a string");
  out = j.get<std::string>();
}

void read(const Json& j, int64_t& out, Decoder& d) {
  if (j.is_null()) return;
  // Unsigned values are checked against INT64_MAX before narrowing: 9223372036854775807 is kept,
  // while 9223372036854775808 fails with "integer out of range". Floating values such as 1.5 reach
  // the last branch and fail.
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return d.fail("integer out of range");
    out = static_cast<int64_t>(j.get<uint64_t>());
  } else if (j.is_number_integer()) {
    out = j.get<int64_t>();
  } else {
    d.fail("expected an integer");
  }
}

void read(const Json& j, bool& out, Decoder& d) {
  if (j.is_null()) return;
  if (!j.is_boolean()) return d.fail("expected a boolean");
  out = j.get<bool>();
}

// Any JSON type is accepted, so this never fails and needs no Decoder.
void readRaw(const Json& j, RawJson& out) { out = writeJson(j); }

void read(const Json& j, Position& out, Decoder& d) {
  if (!object(j, d, "a position")) return;
  field(j, "line", out.Line, d);
  field(j, "character", out.Character, d);
}

void read(const Json& j, Range& out, Decoder& d) {
  if (!object(j, d, "a range")) return;
  field(j, "start", out.Start, d);
  field(j, "end", out.End, d);
}

void read(const Json& j, Location& out, Decoder& d) {
  if (!object(j, d, "a location")) return;
  field(j, "uri", out.URI, d);
  field(j, "range", out.Range, d);
}

void read(const Json& j, TextEdit& out, Decoder& d) {
  if (!object(j, d, "a text edit")) return;
  field(j, "range", out.Range, d);
  field(j, "newText", out.NewText, d);
}

void read(const Json& j, Diagnostic& out, Decoder& d) {
  if (!object(j, d, "a diagnostic")) return;
  field(j, "range", out.Range, d);
  field(j, "severity", out.Severity, d);
  field(j, "source", out.Source, d);
  field(j, "message", out.Message, d);
  // data is kept as text whatever its type, so toJson can send it back to the server as it came.
  if (auto it = j.find("data"); it != j.end()) readRaw(*it, out.Data);
}

void read(const Json& j, PublishDiagnosticsParams& out, Decoder& d) {
  if (!object(j, d, "diagnostics")) return;
  field(j, "uri", out.URI, d);
  field(j, "version", out.Version, d);
  field(j, "diagnostics", out.Diagnostics, d);
}

void read(const Json& j, MarkupContent& out, Decoder& d) {
  // A bare string is handled before the object check, which would otherwise reject it.
  if (j.is_string()) {
    out.Kind = "plaintext";
    out.Value = j.get<std::string>();
    return;
  }
  if (!object(j, d, "markup")) return;
  field(j, "kind", out.Kind, d);
  field(j, "value", out.Value, d);
}

void read(const Json& j, CompletionItem& out, Decoder& d) {
  if (!object(j, d, "a completion item")) return;
  field(j, "label", out.Label, d);
  field(j, "kind", out.Kind, d);
  field(j, "detail", out.Detail, d);
  if (auto it = j.find("documentation"); it != j.end()) readRaw(*it, out.Documentation);
  field(j, "insertText", out.InsertText, d);
  field(j, "insertTextFormat", out.InsertTextFormat, d);
  // Read as a plain TextEdit: an edit without a range member keeps a zero range, and only its
  // newText is filled in.
  field(j, "textEdit", out.TextEdit, d);
  field(j, "filterText", out.FilterText, d);
  field(j, "sortText", out.SortText, d);
}

void read(const Json& j, CompletionList& out, Decoder& d) {
  if (!object(j, d, "a completion list")) return;
  field(j, "items", out.Items, d);
  field(j, "isIncomplete", out.IsIncomplete, d);
}

void read(const Json& j, Hover& out, Decoder& d) {
  if (!object(j, d, "a hover")) return;
  if (auto it = j.find("contents"); it != j.end()) readRaw(*it, out.Contents);
  field(j, "range", out.Range, d);
}

void read(const Json& j, DocumentSymbol& out, Decoder& d) {
  if (!object(j, d, "a document symbol")) return;
  field(j, "name", out.Name, d);
  field(j, "detail", out.Detail, d);
  field(j, "kind", out.Kind, d);
  field(j, "range", out.Range, d);
  field(j, "selectionRange", out.SelectionRange, d);
  field(j, "children", out.Children, d);
}

void read(const Json& j, SymbolInformation& out, Decoder& d) {
  if (!object(j, d, "a symbol")) return;
  field(j, "name", out.Name, d);
  field(j, "kind", out.Kind, d);
  field(j, "containerName", out.ContainerName, d);
  field(j, "location", out.Location, d);
  field(j, "targetUri", out.TargetURI, d);
}

void read(const Json& j, InlayLabel& out, Decoder& d) {
  // Parts are cleared first, so a null label ends up empty instead of keeping earlier parts.
  out.Parts.clear();
  if (j.is_null()) return;
  if (j.is_string()) {
    out.Parts.push_back(j.get<std::string>());
    return;
  }
  if (!j.is_array()) return d.fail("expected a label string or list");
  for (const auto& part : j) {
    std::string value;
    // A null part or one without a value still adds an empty string, so parts stay in step with
    // the list; any other non-object part also records a failure.
    if (object(part, d, "a label part")) field(part, "value", value, d);
    out.Parts.push_back(std::move(value));
  }
}

void read(const Json& j, InlayHint& out, Decoder& d) {
  if (!object(j, d, "an inlay hint")) return;
  field(j, "position", out.Position, d);
  field(j, "label", out.Label, d);
  field(j, "kind", out.Kind, d);
  field(j, "paddingLeft", out.PaddingLeft, d);
  field(j, "paddingRight", out.PaddingRight, d);
}

void read(const Json& j, WorkspaceEdit& out, Decoder& d) {
  if (!object(j, d, "a workspace edit")) return;
  if (auto it = j.find("changes"); it != j.end() && !it->is_null()) {
    if (!it->is_object()) {
      d.fail("expected an object for changes");
    } else {
      // Each URI's list is read straight into Changes under that key.
      for (auto c = it->begin(); c != it->end(); ++c) read(c.value(), out.Changes[c.key()], d);
    }
  }
  if (auto it = j.find("documentChanges"); it != j.end() && !it->is_null()) {
    // Returning here keeps the changes already read above.
    if (!it->is_array()) return d.fail("expected an array for documentChanges");
    for (const auto& e : *it) {
      // An entry that fails or lacks textDocument is still appended with an empty URI; ByFile
      // skips such entries.
      TextDocumentEdit te;
      if (object(e, d, "a document change")) {
        if (auto td = e.find("textDocument"); td != e.end() && object(*td, d, "a text document")) {
          field(*td, "uri", te.URI, d);
        }
        field(e, "edits", te.Edits, d);
      }
      out.DocumentChanges.push_back(std::move(te));
    }
  }
}

void read(const Json& j, Command& out, Decoder& d) {
  if (!object(j, d, "a command")) return;
  field(j, "title", out.Title, d);
  field(j, "command", out.Command, d);
  if (auto it = j.find("arguments"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) return d.fail("expected an array for arguments");
    // Each argument is stored as its JSON text, so arguments of any shape pass through unchanged.
    for (const auto& a : *it) out.Arguments.push_back(writeJson(a));
  }
}

void read(const Json& j, CodeAction& out, Decoder& d) {
  if (!object(j, d, "a code action")) return;
  field(j, "title", out.Title, d);
  // A string command marks a bare Command: the whole object is read as one, giving title, command
  // and arguments, while kind, edit and diagnostics stay empty.
  if (auto c = j.find("command"); c != j.end() && c->is_string()) {
    Command cmd;
    read(j, cmd, d);
    out.Command = std::move(cmd);
    return;
  }
  field(j, "kind", out.Kind, d);
  field(j, "edit", out.Edit, d);
  field(j, "command", out.Command, d);
  field(j, "diagnostics", out.Diagnostics, d);
  field(j, "isPreferred", out.IsPreferred, d);
}

void read(const Json& j, ServerInfo& out, Decoder& d) {
  if (!object(j, d, "server info")) return;
  field(j, "name", out.Name, d);
  field(j, "version", out.Version, d);
}

void read(const Json& j, InitializeResult& out, Decoder& d) {
  if (!object(j, d, "an initialize result")) return;
  if (auto it = j.find("capabilities"); it != j.end()) readRaw(*it, out.Capabilities);
  field(j, "serverInfo", out.ServerInfo, d);
}

Json toJson(const Position& p) {
  Json j = Json::object();
  j["line"] = p.Line;
  j["character"] = p.Character;
  return j;
}

Json toJson(const Range& r) {
  Json j = Json::object();
  j["start"] = toJson(r.Start);
  j["end"] = toJson(r.End);
  return j;
}

Json toJson(const TextDocumentIdentifier& t) {
  Json j = Json::object();
  j["uri"] = t.URI;
  return j;
}

Json toJson(const VersionedTextDocumentIdentifier& t) {
  Json j = Json::object();
  j["uri"] = t.URI;
  j["version"] = t.Version;
  return j;
}

Json toJson(const TextDocumentItem& t) {
  Json j = Json::object();
  j["uri"] = t.URI;
  j["languageId"] = t.LanguageID;
  j["version"] = t.Version;
  j["text"] = t.Text;
  return j;
}

Json toJson(const ContentChange& c) {
  Json j = Json::object();
  // Without a range only text is sent, which the protocol treats as the whole document's new
  // content.
  if (c.Range) j["range"] = toJson(*c.Range);
  j["text"] = c.Text;
  return j;
}

Json toJson(const Diagnostic& dg) {
  Json j = Json::object();
  j["range"] = toJson(dg.Range);
  j["severity"] = dg.Severity;
  j["source"] = dg.Source;
  j["message"] = dg.Message;
  // Empty data is left out; stored text that no longer parses is sent as null.
  if (!dg.Data.empty()) {
    auto data = parseJson(dg.Data);
    j["data"] = data ? *data : Json();
  }
  return j;
}

Json toJson(const FormattingOptions& f) {
  Json j = Json::object();
  j["tabSize"] = f.TabSize;
  j["insertSpaces"] = f.InsertSpaces;
  return j;
}

}  // namespace lsp
