#pragma once
// Memory the program no longer uses, given back to the system.

namespace platform {

/// Returns the memory freed on every thread to the system (the C library
/// keeps freed memory for its next allocations otherwise). Takes a moment
/// after long work: call it off the window's thread.
void returnFreedMemory();
/// The same on a thread of its own, for the window's thread (a window that
/// held a great deal closing); nothing when one is under way already. The
/// program waits for it when it ends.
void returnFreedMemoryLater();

}  // namespace platform
