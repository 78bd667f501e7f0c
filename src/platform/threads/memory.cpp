#include "platform/threads/memory.h"

#include <cstdlib>  // defines __GLIBC__ with the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void setUpMemory()
{
#if defined(__GLIBC__)
    // Every block of a megabyte or more (a long report's rows, its pages
    // and their texts, the pictures of its pages) is mapped on its own and
    // goes back to the system the moment it is freed, whichever thread frees
    // it. Smaller blocks stay in the heaps, and so does up to kKept freed at
    // the top of a heap: each page of a PDF being drawn takes and frees again
    // its content and a zlib state of about 270 KiB, which would otherwise
    // be trimmed off the top after every page and faulted in again on the
    // next, with a TLB shoot-down to every processor running one of the
    // program's threads. Named, the bounds stay put (the C library would
    // otherwise raise both after each large block freed, and keep the next
    // ones in its heaps). The C library's own trim leaves a worker's heap
    // top alone, so kKept is the most each heap keeps after a report closes;
    // the rest goes back through returnFreedMemory.
    constexpr int kMapped = 1 << 20;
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
