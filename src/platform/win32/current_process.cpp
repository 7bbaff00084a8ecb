// The IDE's own process id on Windows.
#include <windows.h>

#include "platform/process.h"

namespace platform {

int currentProcessId() { return static_cast<int>(::GetCurrentProcessId()); }

}  // namespace platform
