// Decoding of request results whose shape varies between servers: completion (list or
// CompletionList), locations (Location, LocationLink, one or many), document symbols (hierarchical or
// flat), and the organize-imports edits picked from code actions. An empty or `null` result means
// nothing. Pure functions; any thread. Used by Client and by tests with recorded replies.
#pragma once
#include <string>
#include <vector>

#include "lsp/records.h"

namespace lsp {

std::vector<CompletionItem> decodeCompletion(const std::string& raw);
std::vector<Location> decodeLocations(const std::string& raw);
std::vector<DocumentSymbol> decodeDocumentSymbols(const std::string& raw);
// The edits for `uri` of the actions whose kind starts with "source.organizeImports" and that carry
// an edit, in action order.
std::vector<TextEdit> organizeImportsEdits(const std::vector<CodeAction>& actions, const std::string& uri);

}  // namespace lsp
