// Server defaults by language (see server_defaults.h).
#include "lsp/server_defaults.h"

namespace lsp {

// Builds {"hints": {...}} with every inlay-hint switch set explicitly, false ones included.
Json goplsSettings() {
  Json hints = Json::object();
  hints["assignVariableTypes"] = true;
  hints["compositeLiteralFields"] = true;
  hints["compositeLiteralTypes"] = true;
  hints["constantValues"] = false;
  hints["functionTypeParameters"] = true;
  hints["parameterNames"] = true;
  hints["rangeVariableTypes"] = true;
  hints["unusedVariableNames"] = false;
  Json s = Json::object();
  s["hints"] = hints;
  return s;
}

const ServerDefaults* serverDefaultsFor(std::string_view languageId) {
  // A function-local static, built once on first call. Its configuration ignores its string
  // argument and answers every item with the same settings.
  static const ServerDefaults go{.command = "gopls", .args = {}, .configuration = [](const std::string&) {
                                   return goplsSettings();
                                 }};
  // Only "go" has defaults; any other id, including a different letter case, gives null.
  if (languageId == "go") return &go;
  return nullptr;
}

}  // namespace lsp
