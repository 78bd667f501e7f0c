#pragma once
// Memory the program no longer uses, given back to the system.

namespace platform {

/// Sets the C library's allocator up, once at the start before any thread:
/// a block of 32 MiB or more is mapped on its own (unless a heap's top has
/// room for it) and goes back to the system the moment it is freed,
/// whichever thread frees it. Smaller blocks come from the heaps, which take
/// 32 MiB ahead from the system and keep up to 96 MiB freed at their tops,
/// so work that takes and frees the same large blocks again and again (a
/// PDF's pages: Qt's PDF writer compresses each through two buffers of 16
/// MiB) neither maps and unmaps them nor gives a heap's top back and faults
/// it in again for every page. What the heaps keep goes back through
/// returnFreedMemory once the work is done. False, with the setting named
/// on the standard error, when the C library refused one.
bool setUpMemory();

/// Puts the calling thread's heap in reach of the next returnFreedMemory: a
/// thread calls it as its work ends (every ReapedThread does), so what is
/// freed into its heap afterwards, by whichever thread, goes back too. The
/// C library's own trim gives back the free blocks inside every heap but
/// the top of the first one only; a heap's top goes back when a block of
/// that heap is freed, and the heap keeps a block for that meanwhile (the
/// last 64 threads' heaps are kept in reach).
void keepHeapInReach();

/// Returns the memory freed on every thread to the system (the C library
/// keeps freed memory for its next allocations otherwise): the free blocks
/// in every heap, the top of the first heap, of the calling thread's heap
/// and of every heap kept in reach. Takes a moment after long work and
/// holds the heaps' locks meanwhile, the window's too: call it off the
/// window's thread, and only after work the window waits for.
void returnFreedMemory();

}  // namespace platform
