// Alternate signal stacks: a fatal signal caused by a stack overflow can only be handled on a stack
// of its own, and each thread needs its own. ensureSignalStack gives the calling thread one (freed
// when the thread ends); the crash guard calls it for the main thread, runGuarded for every worker
// body, and thread bodies that do not run guarded call it first. Any thread; cheap after the first
// call on a thread.
#pragma once

namespace util {

void ensureSignalStack();

}  // namespace util
