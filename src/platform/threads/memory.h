#pragma once
// Memory the program no longer uses, given back to the system.

namespace platform {

/// Sets the C library's allocator up, once at the start before any thread:
/// every block of 32 MiB or more is mapped on its own and goes back to the
/// system the moment it is freed, whichever thread frees it. Smaller blocks
/// come from the heaps, so work that takes and frees the same blocks again
/// and again (a PDF's pages and their compression buffers) does not map
/// and unmap them each time, and up to 8 MiB freed at the top of a heap
/// stay there for the next blocks; the rest goes back through
/// returnFreedMemory once the work is done.
void setUpMemory();

/// Returns the memory freed on every thread to the system (the C library
/// keeps freed memory for its next allocations otherwise). Takes a moment
/// after long work and holds the heaps' locks meanwhile, the window's too:
/// call it off the window's thread, and only after work the window waits for.
void returnFreedMemory();

}  // namespace platform
