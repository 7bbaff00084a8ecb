// What particular language servers need beyond the protocol: the command that starts them and their
// answers to workspace/configuration. The language table reads this by language id; the client itself
// knows no server. Pure; any thread.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "lsp/conn.h"

namespace lsp {

struct ServerDefaults {
  std::string command;
  std::vector<std::string> args;
  Conn::ConfigFn configuration;  // unset: every item is answered with null
};

// The defaults for a language id ("go"); null when the language has none.
const ServerDefaults* serverDefaultsFor(std::string_view languageId);

// gopls's inlay-hint switches: its answer to every configuration item.
Json goplsSettings();

}  // namespace lsp
