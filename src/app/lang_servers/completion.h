// The editor's completion and hover hooks answered from the language servers: completion items
// (words of the document when no server runs or it has nothing), LSP snippets as editor snippets or
// plain text, and hover texts. The requests run on workers and post their results to the UI
// thread, where a result for a text that has changed since is dropped. The pure conversions here
// are usable from any thread; the snippet parse cache is shared and locked.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/records.h"
#include "syntax/snippet.h"
#include "text/snapshot.h"
#include "ui/editor/completion_popup.h"
#include "ui/editor/language_layer.h"

namespace app {

struct Doc;

namespace lang_servers {

class LangServers;

// The editor kind of an LSP completion item kind.
ui::editor::CompletionKind editorKind(int64_t lspKind);
// An LSP item as an editor item: its insert text (the edit's new text, else insertText, else the
// label), kind, documentation; snippets parsed, or inserted as plain text when they do not parse.
ui::editor::CompletionItem toEditorCompletion(const lsp::CompletionItem& item);
// The parse of a snippet text, remembered (failures too) for every later item with the same text.
std::optional<syntax::Snippet> parseCompletionSnippet(const std::string& text);
// A snippet's text with tab stops dropped, placeholders replaced by their defaults and choices by
// their first option; only \$ \} \\ (and \, \| in choices) are escapes.
std::string plainSnippetText(std::string_view text);
// The distinct words (letters, digits, "_") longer than two bytes, other than `prefix`, by label.
std::vector<ui::editor::CompletionItem> wordsOf(const textbuf::Snapshot& text, const std::string& prefix);
// The hover's text for the card: code fences (with any info string) removed, trimmed.
std::string hoverDisplayText(const std::string& hoverText);
// The hover text with its prose translated (documentation translation); unchanged for now.
std::string hoverTranslation(const std::string& text);

// The editor's hooks for one document.
void complete(LangServers& ls, Doc& d, const ui::editor::CompletionRequest& req);
void hover(LangServers& ls, Doc& d, textbuf::ByteOffset at);

}  // namespace lang_servers
}  // namespace app
