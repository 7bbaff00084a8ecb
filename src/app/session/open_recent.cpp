// The recent-projects command (see open_recent.h).
#include "app/session/open_recent.h"

#include "app/app.h"
#include "app/core/services.h"
#include "app/dirs.h"
#include "app/palette/palette.h"
#include "app/session/session.h"
#include "i18n/catalog.h"
#include "platform/paths.h"

namespace app::session {

namespace {

// Reads the list afresh on each run, so it holds only folders that still exist, newest first, at
// most ten; with none, a notice is shown instead of an empty palette.
void OpenRecent(App& a, palette::Palette& pal) {
  std::vector<RecentItem> items = loadRecent(configDir());
  if (items.empty()) {
    alert(i18n::T("recent.title"), i18n::T("recent.none"));
    return;
  }
  std::vector<palette::PaletteItem> rows;
  // Each row keeps its place in the list as Idx, shows the folder's base name as its label and the
  // full path as its hint.
  for (size_t i = 0; i < items.size(); ++i)
    rows.push_back({.Kind = palette::ItemKind::File,
                    .Path = items[i].path,
                    .Label = platform::baseName(items[i].path),
                    .Hint = items[i].path,
                    .Idx = static_cast<int>(i)});
  // Set before OpenList, so that choosing a row in this list switches the workspace through
  // switchWorkspace; the App is held by reference.
  pal.switchWorkspace = [&a](const std::string& path) { switchWorkspace(a, path); };
  pal.OpenList(palette::ListMode::Recent, std::move(rows));
}

}  // namespace

void installOpenRecent(Services& s, std::shared_ptr<palette::Palette> pal) {
  App& a = s.app;
  s.commands.add({.id = "palette.recentProjects",
                  .titleKey = "menu.file.recent",
                  .icon = "",
                  .run = [&a, pal] { OpenRecent(a, *pal); },
                  .enabled = {},
                  .title = {},
                  .shown = {},
                  .checked = {}});
}

}  // namespace app::session
