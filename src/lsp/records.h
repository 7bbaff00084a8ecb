// The LSP records shared by the whole IDE: positions, ranges, locations, edits, diagnostics,
// completion, hover, symbols, inlay hints, code actions and the initialize handshake. Plain values;
// any thread. Lines count from 0 and `Character` counts UTF-16 code units (positions.h converts).
// Members hold the JSON keys named beside them; records_json.h reads and writes them.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lsp {

// A JSON value kept as its text, passed on unchanged ("null" when the server sent null; empty when
// the member was absent).
using RawJson = std::string;

struct Position {
  int64_t Line = 0;       // line
  int64_t Character = 0;  // character, UTF-16 code units
  friend bool operator==(const Position&, const Position&) = default;
};

struct Range {
  Position Start;  // start
  Position End;    // end
  friend bool operator==(const Range&, const Range&) = default;
};

struct Location {
  std::string URI;  // uri
  lsp::Range Range;  // range
  friend bool operator==(const Location&, const Location&) = default;
};

struct TextEdit {
  lsp::Range Range;     // range
  std::string NewText;  // newText
  friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

struct TextDocumentIdentifier {
  std::string URI;  // uri
};

struct VersionedTextDocumentIdentifier {
  std::string URI;  // uri
  int64_t Version = 0;  // version
};

struct TextDocumentItem {
  std::string URI;         // uri
  std::string LanguageID;  // languageId
  int64_t Version = 0;     // version
  std::string Text;        // text
};

struct ContentChange {
  std::optional<lsp::Range> Range;  // range, omitted when absent
  std::string Text;                 // text
};

struct Diagnostic {
  lsp::Range Range;     // range
  int64_t Severity = 0;  // severity: 1 error, 2 warning, 3 information, 4 hint, 0 none sent
  std::string Source;   // source
  std::string Message;  // message
  RawJson Data;         // data, omitted when empty
};

struct PublishDiagnosticsParams {
  std::string URI;                      // uri
  int64_t Version = 0;                  // version, 0 when absent
  std::vector<Diagnostic> Diagnostics;  // diagnostics
};

struct MarkupContent {
  std::string Kind;   // kind
  std::string Value;  // value
};

struct CompletionItem {
  std::string Label;                    // label
  int64_t Kind = 0;                     // kind
  std::string Detail;                   // detail
  RawJson Documentation;                // documentation
  std::string InsertText;               // insertText
  int64_t InsertTextFormat = 0;         // insertTextFormat, 2 means snippet
  std::optional<lsp::TextEdit> TextEdit;  // textEdit; of an insert/replace edit only newText is used
  std::string FilterText;               // filterText
  std::string SortText;                 // sortText
};

struct CompletionList {
  std::vector<CompletionItem> Items;  // items
  bool IsIncomplete = false;          // isIncomplete, read and not used
};

struct Hover {
  RawJson Contents;                 // contents
  std::optional<lsp::Range> Range;  // range
};

struct DocumentSymbol {
  std::string Name;                      // name
  std::string Detail;                    // detail
  int64_t Kind = 0;                      // kind
  lsp::Range Range;                      // range
  lsp::Range SelectionRange;             // selectionRange
  std::vector<DocumentSymbol> Children;  // children
};

struct SymbolInformation {
  std::string Name;           // name
  int64_t Kind = 0;           // kind
  std::string ContainerName;  // containerName, omitted when empty
  lsp::Location Location;     // location
  std::string TargetURI;      // targetUri, omitted when empty
};

struct InlayLabel {
  std::vector<std::string> Parts;
  std::string Text() const {
    std::string s;
    for (const auto& p : Parts) s += p;
    return s;
  }
};

struct InlayHint {
  lsp::Position Position;     // position
  InlayLabel Label;           // label
  int64_t Kind = 0;           // kind, omitted when 0
  bool PaddingLeft = false;   // paddingLeft, omitted when false
  bool PaddingRight = false;  // paddingRight, omitted when false
};

struct TextDocumentEdit {
  std::string URI;              // textDocument.uri
  std::vector<TextEdit> Edits;  // edits
};

struct WorkspaceEdit {
  std::map<std::string, std::vector<TextEdit>> Changes;  // changes
  std::vector<TextDocumentEdit> DocumentChanges;         // documentChanges
};

struct Command {
  std::string Title;               // title
  std::string Command;             // command
  std::vector<RawJson> Arguments;  // arguments, omitted when empty
};

struct CodeAction {
  std::string Title;                        // title
  std::string Kind;                         // kind
  std::optional<WorkspaceEdit> Edit;        // edit
  std::optional<lsp::Command> Command;      // command
  std::vector<Diagnostic> Diagnostics;      // diagnostics, omitted when empty
  bool IsPreferred = false;                 // isPreferred, omitted when false
};

struct FormattingOptions {
  int64_t TabSize = 4;        // tabSize
  bool InsertSpaces = false;  // insertSpaces
};

struct ClientInfo {
  std::string Name;     // name
  std::string Version;  // version
};
using ServerInfo = ClientInfo;

struct WorkspaceFolder {
  std::string URI;   // uri
  std::string Name;  // name
};

struct InitializeResult {
  RawJson Capabilities;                   // capabilities, not interpreted
  std::optional<lsp::ServerInfo> ServerInfo;  // serverInfo
};

// The text of a hover's contents: a markup object or a bare string gives its value; a list of
// either gives each value followed by a blank line.
std::string HoverText(const Hover& h);
// The value of a completion item's documentation read as markup; empty when absent or unreadable.
std::string DocumentationText(const CompletionItem& item);
// A workspace edit as a map from URI to edits: `changes` first, then each `documentChanges` entry
// in order (entries without a URI are skipped); edits for one URI are appended in that order.
std::map<std::string, std::vector<TextEdit>> ByFile(const WorkspaceEdit& e);

}  // namespace lsp
