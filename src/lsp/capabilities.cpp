// The initialize request's parameters and the fixed client capabilities. Maps are written with their
// keys in sorted order, records in member order.
#include "lsp/client.h"
#include "lsp/uri.h"

namespace lsp {

namespace {

// A JSON array of the given strings, in the given order.
Json strings(std::initializer_list<const char*> list) {
  Json a = Json::array();
  for (const char* s : list) a.push_back(s);
  return a;
}

// Trailing separators are trimmed but never the last character, so "/" stays "/"; then the part
// after the last slash or backslash is returned: "/work/app/" gives "app", "C:\src" gives "src", a
// name without separators comes back whole.
std::string baseNameOf(std::string_view path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

Json clientCapabilities() {
  Json workspaceEdit = Json::object();
  workspaceEdit["documentChanges"] = true;
  // Tells the server that applying a workspace edit stops at the first change that fails.
  workspaceEdit["failureHandling"] = "abort";
  Json workspace = Json::object();
  workspace["workspaceFolders"] = true;
  workspace["configuration"] = true;
  workspace["workspaceEdit"] = workspaceEdit;
  workspace["applyEdit"] = true;

  Json sync = Json::object();
  // With dynamic registration declined, the server has to state its synchronisation options in the
  // initialize result instead of registering them later.
  sync["dynamicRegistration"] = false;
  sync["didSave"] = true;
  sync["willSave"] = false;

  Json completionItem = Json::object();
  completionItem["documentationFormat"] = strings({"markdown", "plaintext"});
  completionItem["snippetSupport"] = true;
  Json completion = Json::object();
  completion["completionItem"] = completionItem;
  completion["contextSupport"] = true;

  Json hover = Json::object();
  hover["contentFormat"] = strings({"markdown", "plaintext"});
  Json definition = Json::object();
  definition["linkSupport"] = false;
  Json publish = Json::object();
  publish["relatedInformation"] = false;
  Json documentSymbol = Json::object();
  documentSymbol["hierarchicalDocumentSymbolSupport"] = true;

  Json kinds = Json::object();
  kinds["valueSet"] = strings({"", "quickfix", "refactor", "refactor.extract", "refactor.inline", "refactor.rewrite",
                               "source", "source.organizeImports", "source.fixAll"});
  Json literal = Json::object();
  literal["codeActionKind"] = kinds;
  Json resolveEdit = Json::object();
  // Lets a server send code actions without their edits and fill them in on a later resolve
  // request; dataSupport keeps the data field that round trip needs.
  resolveEdit["properties"] = strings({"edit"});
  Json codeAction = Json::object();
  codeAction["codeActionLiteralSupport"] = literal;
  codeAction["dataSupport"] = true;
  codeAction["isPreferredSupport"] = true;
  codeAction["resolveSupport"] = resolveEdit;

  Json rename = Json::object();
  rename["prepareSupport"] = false;
  Json inlayResolve = Json::object();
  // The listed inlay-hint properties may likewise be left out by the server and resolved later.
  inlayResolve["properties"] = strings({"tooltip", "textEdits", "label.tooltip", "label.location", "label.command"});
  Json inlayHint = Json::object();
  inlayHint["dynamicRegistration"] = false;
  inlayHint["resolveSupport"] = inlayResolve;

  Json textDocument = Json::object();
  textDocument["synchronization"] = sync;
  textDocument["completion"] = completion;
  textDocument["hover"] = hover;
  textDocument["definition"] = definition;
  textDocument["publishDiagnostics"] = publish;
  textDocument["documentSymbol"] = documentSymbol;
  textDocument["codeAction"] = codeAction;
  textDocument["rename"] = rename;
  textDocument["inlayHint"] = inlayHint;

  Json caps = Json::object();
  caps["workspace"] = workspace;
  caps["textDocument"] = textDocument;
  return caps;
}

// Builds the initialize request from the root, this process's id and the server's options; the
// capabilities are the fixed set above.
Json initializeParams(const std::string& root, int processId, const Json& initOptions) {
  Json p = Json::object();
  p["processId"] = processId;
  Json info = Json::object();
  info["name"] = kClientName;
  info["version"] = clientVersion();
  p["clientInfo"] = info;
  p["rootUri"] = PathToURI(root);
  // rootPath is only sent for a non-empty root, while workspaceFolders always holds exactly one
  // folder built from the same root.
  if (!root.empty()) p["rootPath"] = root;
  Json folder = Json::object();
  folder["uri"] = PathToURI(root);
  // The folder name is the root's last component: "/work/app" gives "app".
  folder["name"] = baseNameOf(root);
  p["workspaceFolders"] = Json::array({folder});
  p["capabilities"] = clientCapabilities();
  // Options pass through only as a non-empty object; null, arrays, scalars and {} leave the key
  // out.
  if (initOptions.is_object() && !initOptions.empty()) p["initializationOptions"] = initOptions;
  return p;
}

}  // namespace lsp
