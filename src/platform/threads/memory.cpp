#include "platform/threads/memory.h"

#include <cstdlib>  // defines __GLIBC__ with the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void setUpMemory()
{
#if defined(__GLIBC__)
    // Every block of 32 MiB or more is mapped on its own and goes back to
    // the system the moment it is freed, whichever thread frees it. Smaller
    // blocks come from the heaps: each page of a PDF being drawn takes and
    // frees again two buffers of 16 MiB (Qt's PDF writer compresses the page
    // through them), which mapped on their own would be mapped and unmapped
    // for every page, each unmapping a TLB shoot-down to every processor
    // running one of the program's threads. Up to kKept freed at the top of
    // a heap stays there too, so a page's content and its zlib state of
    // about 270 KiB are not trimmed off and faulted in again on the next
    // page. Named, the bounds stay put (the C library would otherwise raise
    // both after each large block freed, and keep far more in its heaps).
    // The C library's own trim leaves a worker's heap top alone, so kKept is
    // the most each heap keeps after a report closes; the rest goes back
    // through returnFreedMemory.
    constexpr int kMapped = 32 << 20;  // the C library's own ceiling
    constexpr int kKept = 8 << 20;
    mallopt(M_MMAP_THRESHOLD, kMapped);
    mallopt(M_TRIM_THRESHOLD, kKept);
#endif
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace platform
