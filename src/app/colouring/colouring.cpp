// Language layers by document (see colouring.h).
#include "app/colouring/colouring.h"

#include <map>
#include <memory>

#include "app/app.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "platform/paths.h"
#include "syntax/code_theme.h"
#include "ui/editor/language_layer.h"

namespace app::colouring {
namespace {

// Every layer gets its colours through this one choice, both when it is made and when the chrome
// changes brightness.
const syntax::CodeTheme& codeThemeFor(bool light) {
  return syntax::codeTheme(light ? syntax::ThemeLight::Light : syntax::ThemeLight::Dark);
}

}  // namespace

// Returns null for a document without a layer, such as one that opened with no text state, so
// callers must check.
ui::editor::LanguageLayer* Layers::find(uint64_t doc) const {
  auto it = byDoc.find(doc);
  return it == byDoc.end() ? nullptr : it->second.get();
}

std::shared_ptr<Layers> install(Services& s) {
  auto layers = std::make_shared<Layers>();
  App& a = s.app;
  // Documents without a text state (d.st unset) get no layer, so find and the completion command
  // treat them as having none.
  s.events.docOpened.subscribe(Phase::Start, [layers, &a](Doc& d) {
    if (!d.st) return;
    auto layer = std::make_unique<ui::editor::LanguageLayer>(*d.st);
    layer->setFileName(platform::baseName(d.path));
    layer->setTheme(codeThemeFor(a.light));
    // A right-click on the text opens the editor's context menu.
    layer->setHooks({.complete = {},
                     .hover = {},
                     .definition = {},
                     .contextMenu = [&a](textbuf::ByteOffset) { a.services.commands.run("edit.contextMenu"); },
                     .gutterClick = {}});
    // Keyed by document id; a second open with the same id replaces, and so destroys, the earlier
    // layer.
    layers->byDoc[d.id] = std::move(layer);
  });
  // Subscribed in the Reset phase of docClosed, so the layer is erased when its document closes.
  s.events.docClosed.subscribe(Phase::Reset, [layers](Doc& d) { layers->byDoc.erase(d.id); });
  s.events.themeChanged.subscribe(Phase::Start, [layers](bool light) {
    for (auto& [id, layer] : layers->byDoc) layer->setTheme(codeThemeFor(light));
  });
  // Resolves the active document's layer each time it is called rather than once at install, so
  // the command follows whichever tab is active.
  auto activeLayer = [layers, &a]() -> ui::editor::LanguageLayer* {
    const Doc* d = activeDoc(a);
    if (!d) return nullptr;
    return layers->find(d->id);
  };
  // edit.complete is enabled only while the active document has a layer; run looks the layer up
  // again before requesting completion.
  s.commands.add({.id = "edit.complete", .titleKey = "menu.edit.complete", .icon = "",
                  .run = [activeLayer] {
                    if (auto* l = activeLayer()) l->requestCompletion(ui::editor::CompletionTrigger::Explicit);
                  },
                  .enabled = [activeLayer] { return activeLayer() != nullptr; }});
  return layers;
}

}  // namespace app::colouring
