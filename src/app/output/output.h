// The output capability: the Run page's list of lines (output_model.h), its view (rows coloured by
// kind, the time of each run's opening line, a click on a located line jumps there, a right-click
// menu to copy or clear), the clear command and the output event's subscriber that replaces logging
// file notices. The run capability starts tasks and feeds it. UI thread.
#pragma once
#include <memory>
#include <optional>

#include "app/output/output_model.h"
#include "ui/layout.h"

namespace app {
struct App;
struct Services;
}

namespace app::output {

struct OutputState {
  OutputList list;
  int sel = -1;            // selected row, -1 for none
  uint64_t shownUpTo = 0;  // list.appended() when the view last followed the end
  int followFrames = 0;    // frames left that keep the last line in view
  bool menuOpen = false;
  float menuX = 0, menuY = 0;
};

std::shared_ptr<OutputState> install(Services& s);

// Opens the line's location: a relative path is joined to the line's folder (or the root).
void jumpTo(App& a, const OutLine& line);
void ClearOutput(App& a, OutputState& st);
// The Run page body: "No commands yet", or the list.
ui::Node runPage(App& a, const std::shared_ptr<OutputState>& st);

}  // namespace app::output
