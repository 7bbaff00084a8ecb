// Syntax colouring, decorations and completion of each open document's editor: one language layer
// per document, kept by document id, created when the document opens, re-themed with the chrome and
// dropped when it closes (before its editor goes). UI thread.
// The layers are handed to the language servers, which answer their hooks and set their diagnostics.
#pragma once
#include <cstdint>
#include <map>
#include <memory>

namespace ui::editor {
class LanguageLayer;
}

namespace app {

struct Services;

namespace colouring {

// The language layer of each open document's editor, by document id.
class Layers {
 public:
  ui::editor::LanguageLayer* find(uint64_t doc) const;
  std::map<uint64_t, std::unique_ptr<ui::editor::LanguageLayer>> byDoc;
};

std::shared_ptr<Layers> install(Services& s);

}  // namespace colouring
}  // namespace app
