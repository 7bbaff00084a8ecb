// The workbench's icon button on top of the toolkit's (see icon_button.h).
#include "app/workbench/icon_button.h"

#include "ui/widgets.h"

namespace app {

// Copies the views into the toolkit's options and adds the workbench's fixed icon size, padding
// and radius; only the id tells apart buttons that share an icon and label.
ui::Node iconButton(std::string_view id, std::string_view icon, std::string_view label, std::string_view tooltip,
                    ui::Color color, std::function<void()> onClick) {
  ui::IconButtonOptions o;
  o.icon = std::string(icon);
  o.label = std::string(label);
  o.tooltip = std::string(tooltip);
  o.color = color;
  o.iconSize = 14;
  o.padding = ui::Insets::xy(5, 2);
  o.radius = 4;
  o.id = std::string(id);
  return ui::iconButton(o, std::move(onClick));
}

ui::Node iconButtonEl(std::string_view icon, std::string_view label, std::string_view tooltip, ui::Color color,
                      std::function<void()> onClick) {
  // Passes an empty id; everything else is the same as iconButton.
  return iconButton({}, icon, label, tooltip, color, std::move(onClick));
}

}  // namespace app
