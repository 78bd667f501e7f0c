#pragma once
// Memory the program no longer uses, given back to the system.

namespace platform {

/// Returns the memory freed on every thread to the system (the C library
/// keeps freed memory for its next allocations otherwise). Takes a moment
/// after long work: call it off the window's thread.
void returnFreedMemory();

}  // namespace platform
