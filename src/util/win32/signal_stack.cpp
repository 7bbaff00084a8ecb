// Windows side of util/signal_stack.h: the system reserves stack for its own exception handling
// (SetThreadStackGuarantee), so a stack overflow can still be reported on the thread's stack.
#include <windows.h>

#include "util/signal_stack.h"

namespace util {

void ensureSignalStack() {
  thread_local bool done = false;
  if (done) return;
  done = true;
  ULONG size = 64 * 1024;
  ::SetThreadStackGuarantee(&size);
}

}  // namespace util
