// The editor's context menu (see editor_menu.h).
#include "app/menus/editor_menu.h"

#include <imgui.h>

#include <filesystem>
#include <memory>

#include "app/app.h"
#include "app/core/services.h"
#include "app/docs/docs.h"
#include "app/workbench/menu_popup.h"
#include "platform/shell_open.h"
#include "ui/clipboard.h"
#include "util/log.h"

namespace app::menus {

// Purely lexical: the filesystem is not touched and symlinks are not resolved. Example: path
// "/p/src/a.go" with root "/p" gives "src/a.go"; "/q/b.go" gives "../q/b.go", whose first part is
// "..", so "/q/b.go" is returned as it was. An empty root also returns the path unchanged.
std::string relativeToRoot(const std::string& path, const std::string& root) {
  if (root.empty()) return path;
  const std::filesystem::path rel = std::filesystem::path(path).lexically_relative(root);
  // `rel` is empty when the two paths cannot be related lexically, for instance when one is
  // absolute and the other relative.
  if (rel.empty() || *rel.begin() == "..") return path;
  return rel.generic_string();
}

namespace {

// Shared by the command that opens the menu and the layer that draws it. The shared_ptr keeps both
// lambdas on the same instance.
struct EditorMenuState {
  bool open = false;
  ui::Rect anchor{};
};

// Relies on relativeToRoot returning its input unchanged for outside paths. The root itself yields
// "." and so counts as inside.
bool insideRoot(App& a, const std::string& path) {
  return !a.root.empty() && relativeToRoot(path, a.root) != path;
}

// Only documents with an absolute path count as files here, so the path commands are disabled for
// any other document.
const Doc* activeFile(App& a) {
  const Doc* d = activeDoc(a);
  return d && std::filesystem::path(d->path).is_absolute() ? d : nullptr;
}

// An empty text leaves the clipboard as it was.
void copyToClipboard(const std::string& text) {
  if (!text.empty()) ui::setClipboardText(text);
}

}  // namespace

void installEditorMenu(Services& s) {
  App& a = s.app;
  auto st = std::make_shared<EditorMenuState>();
  // Opened by the editor's right-click (the language layer's hook), at the pointer.
  s.commands.add({.id = "edit.contextMenu",
                  .titleKey = "menu.edit",
                  .icon = "",
                  .run = [st] {
                    const ImVec2 p = ImGui::GetIO().MousePos;
                    // A zero-size anchor placed 2 pixels above the pointer.
                    st->anchor = ui::Rect{p.x, p.y - 2, 0, 0};
                    st->open = true;
                  },
                  .enabled = [&a] { return activeDoc(a) != nullptr; }});
  // Runs on every frame and never returns a node. While `open` is set, the popup is drawn directly
  // with the "editor.context" rows, and `open` is handed over by address.
  s.workbench.slots.add(SlotKind::Dialog, viewSlot("layer.editorMenu", 90, [&a, st]() -> std::optional<ui::Node> {
                          if (st->open)
                            menuPopupAt("editor.contextMenu", &st->open, st->anchor,
                                        a.services.menus.items("editor.context"), a.services);
                          return std::nullopt;
                        }));
  s.commands.add({.id = "file.copyRelativePath",
                  .titleKey = "ctx.editor.copyRel",
                  .icon = "",
                  .run = [&a] {
                    if (const Doc* d = activeFile(a)) copyToClipboard(relativeToRoot(d->path, a.root));
                  },
                  .enabled = [&a] {
                    const Doc* d = activeFile(a);
                    // Enabled only inside the open folder, since outside it the copied text would
                    // equal the absolute path.
                    return d && insideRoot(a, d->path);
                  }});
  s.commands.add({.id = "file.copyAbsolutePath",
                  .titleKey = "ctx.editor.copyAbs",
                  .icon = "",
                  .run = [&a] {
                    if (const Doc* d = activeFile(a)) copyToClipboard(d->path);
                  },
                  .enabled = [&a] { return activeFile(a) != nullptr; }});
  s.commands.add({.id = "file.revealActiveInOS",
                  .titleKey = "ctx.editor.revealOS",
                  .icon = "",
                  .run = [&a] {
                    const Doc* d = activeFile(a);
                    if (!d) return;
                    // A failure is only logged; no dialog is shown.
                    if (util::Status r = platform::revealInFileManager(d->path); !r)
                      util::logf("在文件管理器中显示失败：%v", r.error());
                  },
                  .enabled = [&a] { return activeFile(a) != nullptr; }});
}

}  // namespace app::menus
