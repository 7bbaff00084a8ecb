// The IDE's own process id on Linux.
#include <unistd.h>

#include "platform/process.h"

namespace platform {

int currentProcessId() { return static_cast<int>(::getpid()); }

}  // namespace platform
