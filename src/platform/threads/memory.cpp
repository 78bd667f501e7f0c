#include "platform/threads/memory.h"

#include <cstdio>
#include <cstdlib>  // defines __GLIBC__ with the GNU C library
#include <deque>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {

#if defined(__GLIBC__)
// Every block of kMapped or more is mapped on its own and goes back to the
// system the moment it is freed, whichever thread frees it: the C library's
// own ceiling, and above the two 16 MiB buffers Qt's PDF writer takes and
// frees for every page (mapped on their own, they would be mapped and
// unmapped for every page, each unmapping a TLB shoot-down to every
// processor running one of the program's threads).
constexpr int kMapped = 32 << 20;
// What a heap takes from the system ahead of its blocks, and keeps when it
// gives its top back: a worker's heap is at most 64 MiB, and when the next
// page's buffers do not fit (a heap full of a report's rows) they go to a
// heap of their own, which is unmapped as they are freed unless the heap
// before keeps this much room; kept, no page makes and unmaps a heap. Below
// kMapped, so a heap grown for small blocks has no room for a block that is
// to be mapped on its own.
constexpr int kAhead = 32 << 20;
// What a heap keeps at its top before a free gives the rest back: the room
// taken ahead and both page buffers and the page's content twice over, so a
// PDF's pages are drawn in the same memory page after page instead of
// giving the heap's top back and faulting it in again for every page. (The
// C library would keep 128 KiB, raised to twice the largest mapped block
// freed once one has been mapped and unmapped; named, the bounds stay put.)
constexpr int kKept = kAhead + (64 << 20);
// The bounds while returnFreedMemory runs: what is freed then gives back the
// top of its heap (the C library's own bounds).
constexpr int kReturnedAbove = 128 << 10;
constexpr int kReturnedPad = 128 << 10;
// A block that, freed, makes its heap give its top back: the C library
// looks at the heap's top after a free of 64 KiB or more.
constexpr std::size_t kHandle = 64 << 10;
// The heaps kept in reach, the latest threads' (the C library makes at most
// eight heaps for each processor, and threads take turns with them).
constexpr std::size_t kHandles = 64;

std::mutex& returning()
{
    static std::mutex* const one = new std::mutex;
    return *one;
}

// A block in each heap kept in reach, the latest last.
std::deque<void*>& handles()
{
    static std::deque<void*>* const one = new std::deque<void*>;
    return *one;
}

bool set(int option, int value, const char* name)
{
    if (mallopt(option, value) == 1)
        return true;
    std::fprintf(stderr, "memory: the C library refused %s = %d\n", name, value);
    return false;
}
#endif

}  // namespace

bool setUpMemory()
{
#if defined(__GLIBC__)
    const bool mapped = set(M_MMAP_THRESHOLD, kMapped, "M_MMAP_THRESHOLD");
    const bool kept = set(M_TRIM_THRESHOLD, kKept, "M_TRIM_THRESHOLD");
    const bool padded = set(M_TOP_PAD, kAhead, "M_TOP_PAD");
    return mapped && kept && padded;
#else
    return true;
#endif
}

void keepHeapInReach()
{
#if defined(__GLIBC__)
    void* handle = std::malloc(kHandle);
    if (!handle)
        return;
    void* dropped = nullptr;
    {
        std::lock_guard lock(returning());
        handles().push_back(handle);
        if (handles().size() > kHandles) {
            dropped = handles().front();
            handles().pop_front();
        }
    }
    std::free(dropped);
#endif
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    std::lock_guard lock(returning());
    // For this moment a free gives its heap's top back: the handles' heaps
    // and the calling thread's (the C library's trim leaves every heap's top
    // but the first one's alone). A thread freeing meanwhile gives its
    // heap's top back too, once.
    const bool lowered = set(M_TRIM_THRESHOLD, kReturnedAbove, "M_TRIM_THRESHOLD");
    const bool unpadded = set(M_TOP_PAD, kReturnedPad, "M_TOP_PAD");
    for (void* handle : handles())
        std::free(handle);
    handles().clear();
    void* volatile own = std::malloc(kHandle);
    std::free(own);
    malloc_trim(0);
    if (lowered)
        set(M_TRIM_THRESHOLD, kKept, "M_TRIM_THRESHOLD");
    if (unpadded)
        set(M_TOP_PAD, kAhead, "M_TOP_PAD");
#endif
}

}  // namespace platform
