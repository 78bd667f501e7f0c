#include "platform/memory.h"

#include <cstdlib>  // defines __GLIBC__ with the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <mutex>
#include <thread>

namespace platform {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace {

// The one thread giving memory back for a window; waited for when the program ends.
struct LaterReturn {
    std::mutex mutex;
    std::thread thread;
    std::atomic<bool> running{false};
    ~LaterReturn()
    {
        if (thread.joinable())
            thread.join();
    }
};

LaterReturn& laterReturn()
{
    static LaterReturn r;
    return r;
}

}  // namespace

void returnFreedMemoryLater()
{
    LaterReturn& r = laterReturn();
    const std::lock_guard lock(r.mutex);
    if (r.running)
        return;
    if (r.thread.joinable())
        r.thread.join();  // ended already
    r.running = true;
    r.thread = std::thread([&r] {
        returnFreedMemory();
        r.running = false;
    });
}

}  // namespace platform
