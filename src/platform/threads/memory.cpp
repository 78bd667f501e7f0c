#include "platform/threads/memory.h"

#include <cstdlib>  // defines __GLIBC__ with the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void setUpMemory()
{
#if defined(__GLIBC__)
    // Named, the size stays put, and so does the free space at the top of a
    // heap that goes back at once (128 KiB) instead of growing with it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace platform
