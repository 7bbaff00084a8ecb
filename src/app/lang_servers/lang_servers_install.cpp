// The language servers' registrations (see lang_servers.h): the workspace, document and quit
// events, the per-frame sync of the active document, the status item, the editor hooks and the
// restart command.
#include <map>

#include "app/app.h"
#include "app/colouring/colouring.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/lang_servers/completion.h"
#include "app/lang_servers/lang_servers.h"
#include "app/workbench/status_bar.h"
#include "ui/editor/language_layer.h"
#include "ui/widgets.h"

namespace app::lang_servers {
namespace {

void setHooks(const std::shared_ptr<LangServers>& ls, Doc& d) {
  auto layers = ls->layers();
  auto* layer = layers ? layers->find(d.id) : nullptr;
  if (!layer || d.viewOnly) return;
  std::weak_ptr<LangServers> weak = ls;
  const uint64_t id = d.id;
  // The other hooks (the context menu) are kept.
  ui::editor::LanguageHooks hooks = layer->hooks();
  hooks.complete = [weak, id](const ui::editor::CompletionRequest& req) {
    auto me = weak.lock();
    Doc* d = me ? findById(me->app(), id) : nullptr;
    if (d) complete(*me, *d, req);
  };
  hooks.hover = [weak, id](textbuf::ByteOffset at) {
    auto me = weak.lock();
    Doc* d = me ? findById(me->app(), id) : nullptr;
    if (d) hover(*me, *d, at);
  };
  layer->setHooks(std::move(hooks));
}

std::map<const App*, std::weak_ptr<LangServers>>& registry() {
  static std::map<const App*, std::weak_ptr<LangServers>> r;
  return r;
}

}  // namespace

LangServers* find(App& a) {
  auto it = registry().find(&a);
  auto ls = it == registry().end() ? nullptr : it->second.lock();
  return ls.get();
}

std::shared_ptr<LangServers> install(Services& s, std::shared_ptr<Problems> problems,
                                     std::shared_ptr<colouring::Layers> layers) {
  App& a = s.app;
  auto ls = std::make_shared<LangServers>(a, std::move(problems), std::move(layers));
  registry()[&a] = ls;
  s.events.workspaceWillChange.subscribe(Phase::Stop, [ls](const std::string&) { ls->workspaceWillChange(); });
  s.events.workspaceChanged.subscribe(Phase::Start, [ls](const std::string&) { ls->workspaceChanged(); });
  // After the colouring's layer exists (same phase, installed before).
  s.events.docOpened.subscribe(Phase::Start, [ls](Doc& d) {
    setHooks(ls, d);
    if (d.viewOnly) return;
    ls->ensureLSP(ls->lspLang(d));
    ls->lspOpen(d);
  });
  s.events.docSaved.subscribe(Phase::Announce, [ls](Doc& d) { ls->didSave(d); });
  s.events.docClosed.subscribe(Phase::Stop, [ls](Doc& d) { ls->didClose(d); });
  s.events.docMoved.subscribe(Phase::Start, [ls](Doc& d, const std::string&) {
    // The server knows the old URI: it is closed there and opened under the new one.
    ls->reopenMoved(d);
  });
  s.events.settingsChanged.subscribe(Phase::Start, [ls](const settings& before, const settings& now) {
    for (const lsp::Language& l : lsp::Languages()) {
      auto of = [&l](const settings& x) -> std::optional<langOverride> {
        if (!x.Languages) return std::nullopt;
        auto it = x.Languages->find(l.ID);
        return it == x.Languages->end() ? std::nullopt : std::optional(it->second);
      };
      if (of(before) != of(now)) ls->restartLSPLang(&l);
    }
  });
  s.events.willQuit.subscribe(Phase::Stop, [ls] { ls->closeAllAndWait(); });

  // Edits reach the server every frame the editor area is drawn: one ranged change per frame.
  s.workbench.slots.add(SlotKind::EditorTop, viewSlot("lsp.sync", 0, [ls, &a]() -> std::optional<ui::Node> {
                          if (Doc* d = activeDoc(a)) ls->lspSync(*d);
                          return std::nullopt;
                        }));
  s.workbench.slots.add(SlotKind::StatusItem, viewSlot("status.lsp", 20, [ls, &a]() -> std::optional<ui::Node> {
                          const std::string text = ls->lspStatus(activeDoc(a));
                          if (text.empty()) return std::nullopt;
                          return statusSegment(text, ui::theme().TextMuted);
                        }));
  s.commands.add({.id = "run.restartLanguageServer", .titleKey = "menu.run.restartLSP", .icon = "",
                  .run = [ls] { ls->restartLSP(); },
                  .enabled = [&a] { return !a.root.empty(); }});
  return ls;
}

}  // namespace app::lang_servers
