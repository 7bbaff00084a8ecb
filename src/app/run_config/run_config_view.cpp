// The "Run configurations" dialog: one button per configuration, the draft's fields, New, Duplicate,
// Delete, Save and Cancel (see run_config.h). While open, every frame writes the draft back into the
// active entry so the list shows edits at once; Cancel and dismissing read the file again.
#include <imgui.h>
#include <imgui_stdlib.h>

#include "app/app.h"
#include "app/run_config/run_config.h"
#include "app/workbench/dialog_frame.h"
#include "i18n/catalog.h"
#include "ui/loop.h"
#include "ui/textfield.h"
#include "ui/widgets.h"
#include "util/strings.h"

namespace app::run_config {
namespace {

// Inner width shared by every text field and the environment box.
constexpr float kInner = 444;

ui::Node label(const std::string& key, float size = 12) {
  return ui::text(i18n::T(key), {.size = size, .color = ui::theme().TextMuted});
}

ui::Node field(std::string* value, const char* id) {
  ui::TextFieldOptions o;
  o.id = id;
  o.minWidth = kInner;
  return ui::textField(value, o);
}

// A multi-line input bound to *value (the environment lines).
ui::Node multiline(std::string* value, float height) {
  // A fixed-size leaf: the draw callback moves the ImGui cursor to the laid-out rectangle and the
  // multi-line input edits *value in place.
  return ui::leaf({.width = kInner, .height = height}, [height](float) { return ui::Size{kInner, height}; },
                  [value](const ui::Rect& r) {
                    ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
                    ImGui::InputTextMultiline("##runConfigEnv", value, ImVec2(r.w, r.h));
                  });
}

void closeDialog(App& a, ConfigState& st, bool reload) {
  st.open = false;
  st.error.clear();
  // Reloading drops everything not written to the file, including entries added, duplicated or
  // deleted in the dialog.
  if (reload) loadConfig(st);
  a.focusEditorSoon();
  ui::requestFrame();
}

}  // namespace

void dialogView(App& a, const std::shared_ptr<ConfigState>& stp) {
  ConfigState& st = *stp;
  if (!st.open) return;
  // Function-static, so shared by every call; it is set back to true after the dialog closes so
  // the next open shows it.
  static bool shown = true;
  // These two guards keep the index used on the next line in range.
  if (st.cfgs.Configs.empty()) st.cfgs = defaultConfigs();
  if (st.cfgs.Active < 0 || st.cfgs.Active >= static_cast<int>(st.cfgs.Configs.size())) st.cfgs.Active = 0;
  // Edits show at once in the list (and the debugger's selector).
  st.cfgs.Configs[static_cast<size_t>(st.cfgs.Active)] = st.draft;
  DialogDesc d;
  d.id = "##runConfigDialog";
  d.title = i18n::T("dialog.runConfig");
  d.width = 480;
  d.body = [&a, stp] {
    ConfigState& s = *stp;
    const ui::Theme& t = ui::theme();
    std::vector<ui::Node> list;
    for (size_t i = 0; i < s.cfgs.Configs.size(); ++i) {
      const runConfig& c = s.cfgs.Configs[i];
      const bool active = static_cast<int>(i) == s.cfgs.Active;
      std::string name = c.Name.empty() ? i18n::T("run.unnamed") : c.Name;
      list.push_back(ui::button(name,
                                {.kind = active ? ui::ButtonKind::Primary : ui::ButtonKind::Normal,
                                 .id = "runConfig.item." + std::to_string(i),
                                 .height = 24},
                                [stp, i] {
                                  // The previous entry's edits are not lost: each frame copies the
                                  // draft into the active entry before the list is built.
                                  stp->cfgs.Active = static_cast<int>(i);
                                  stp->draft = stp->cfgs.Configs[i];
                                }));
    }
    list.push_back(ui::spacer());
    list.push_back(ui::button(i18n::T("run.new"), {.id = "runConfig.new", .height = 24}, [stp] {
      // New appends an entry named by the catalog with program "." and makes it active.
      runConfig c{.Name = i18n::T("run.new"), .Program = "."};
      stp->cfgs.Configs.push_back(c);
      stp->cfgs.Active = static_cast<int>(stp->cfgs.Configs.size()) - 1;
      stp->draft = c;
    }));
    list.push_back(ui::button(i18n::T("run.copy"), {.id = "runConfig.copy", .height = 24}, [stp] {
      runConfig c = stp->draft;
      // Duplicate copies the draft with its trimmed name plus the catalog suffix, appends it and
      // selects it.
      c.Name = std::string(util::trim(c.Name)) + " " + i18n::T("run.copySuffix");
      stp->cfgs.Configs.push_back(c);
      stp->cfgs.Active = static_cast<int>(stp->cfgs.Configs.size()) - 1;
      stp->draft = c;
    }));
    list.push_back(ui::button(i18n::T("run.delete"), {.kind = ui::ButtonKind::Danger, .id = "runConfig.delete", .height = 24},
                              [stp] { deleteActive(stp->cfgs, stp->draft); }));
    std::vector<ui::Node> body;
    body.push_back(ui::row({.alignSelf = ui::Align::Stretch, .gap = 6}, std::move(list)));
    body.push_back(label("run.name"));
    body.push_back(field(&s.draft.Name, "runConfig.name"));
    body.push_back(label("run.program"));
    body.push_back(field(&s.draft.Program, "runConfig.program"));
    body.push_back(label("run.args"));
    body.push_back(field(&s.draft.Args, "runConfig.args"));
    body.push_back(ui::text(i18n::T("run.argsHint"), {.size = 10, .color = t.TextMuted}));
    body.push_back(label("run.workdir"));
    body.push_back(field(&s.draft.WorkDir, "runConfig.workDir"));
    body.push_back(ui::checkbox(i18n::T("run.stopOnEntry"), &s.draft.StopOnEntry, {.id = "runConfig.stopOnEntry"}));
    body.push_back(label("run.env", 11));
    body.push_back(multiline(&s.draft.Env, 84));
    // The message from the last failed Save, cleared when the dialog closes.
    if (!s.error.empty()) body.push_back(ui::text(s.error, {.size = 11, .color = t.Danger, .wrap = ui::Wrap::Words}));
    return body;
  };
  d.buttons = {{i18n::T("dialog.save"), true, false,
                [&a, stp] {
                  // On success st.cfgs already holds what was written, so no reload is needed; on
                  // failure the dialog stays open showing st.error.
                  if (saveDialog(*stp)) closeDialog(a, *stp, false);
                }},
               {i18n::T("dialog.cancel"), false, false, [&a, stp] { closeDialog(a, *stp, true); }}};
  // Dismissing behaves like Cancel and reads the file again.
  d.dismiss = [&a, stp] { closeDialog(a, *stp, true); };
  showDialog(&st.open, &shown, d);
  if (!st.open) shown = true;
}

}  // namespace app::run_config
