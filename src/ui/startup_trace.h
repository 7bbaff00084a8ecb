// Phases of the start-up for the start-up benchmark: with CORVO_REPORT_FIRST_FRAME set, each mark
// before the first frame prints "corvo-phase <name> <steady clock ns>" on stdout. Any thread; a
// no-op once the first frame is out or when the variable is unset.
#pragma once

namespace ui::startup_trace {

void mark(const char* name);
// Called once the first frame is presented: later marks print nothing.
void firstFrameDone();

}  // namespace ui::startup_trace
