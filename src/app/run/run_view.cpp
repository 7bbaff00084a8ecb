// The Run page's toolbar in the panel header (see run.h): Build, Run, Test when the current file has
// them (tooltips are the command lines), Stop while a task runs, Clear always.
#include "app/app.h"
#include "app/output/output.h"
#include "app/run/run.h"
#include "app/workbench/icon_button.h"
#include "i18n/catalog.h"
#include "ui/widgets.h"

namespace app::run {

std::vector<ui::Node> toolbar(App& a, const std::shared_ptr<RunState>& st) {
  const ui::Theme& t = ui::theme();
  std::vector<ui::Node> items;
  if (const auto& b = cachedRunCmd(a, *st, runAction::actBuild))
    items.push_back(iconButton("run.tb.build", "build", "", b->label, t.Text, [&a, st] { execRun(a, st, runAction::actBuild); }));
  if (const auto& r = cachedRunCmd(a, *st, runAction::actRun))
    items.push_back(iconButton("run.tb.run", "run", "", r->label, t.Accent, [&a, st] { execRun(a, st, runAction::actRun); }));
  if (const auto& te = cachedRunCmd(a, *st, runAction::actTest))
    items.push_back(iconButton("run.tb.test", "test", "", te->label, t.Text, [&a, st] { RunTestAction(a, st); }));
  if (st->running)
    items.push_back(iconButton("run.tb.stop", "stop", i18n::T("panel.stop"), i18n::T("panel.stopHint"), t.Danger,
                               [st] { StopTask(*st); }));
  items.push_back(iconButton("run.tb.clear", "clear", i18n::T("panel.clear"), i18n::T("panel.clearHint"), t.TextMuted,
                             [&a, st] { output::ClearOutput(a, *st->out); }));
  return items;
}

}  // namespace app::run
