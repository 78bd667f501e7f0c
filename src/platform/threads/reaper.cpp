#include "platform/threads/reaper.h"

#include "platform/threads/memory.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>

namespace platform {

namespace {

// Joins the threads handed to it, one after the other, on a thread of its
// own. Made once and never destroyed: it may still hold a thread when the
// process ends.
class Reaper {
public:
    void started()
    {
        std::lock_guard lock(mutex_);
        ++unjoined_;
    }

    void hand(std::thread thread)
    {
        std::lock_guard lock(mutex_);
        startLocked();
        queue_.push_back(std::move(thread));
        wake_.notify_all();
    }

    void returnMemoryWhenJoined()
    {
        std::lock_guard lock(mutex_);
        returnMemory_ = true;
        startLocked();
        wake_.notify_all();
    }

    bool idle()
    {
        std::lock_guard lock(mutex_);
        return unjoined_ == 0 && !returnMemory_ && !returning_;
    }

    int unjoined()
    {
        std::lock_guard lock(mutex_);
        return unjoined_;
    }

    bool waitUntilJoined(std::chrono::milliseconds within)
    {
        std::unique_lock lock(mutex_);
        if (!deadline_)
            deadline_ = std::chrono::steady_clock::now() + within;
        return joined_.wait_until(lock, *deadline_, [this] { return unjoined_ == 0; });
    }

private:
    void startLocked()
    {
        if (!running_) {
            running_ = true;
            std::thread(&Reaper::reap, this).detach();
        }
    }

    void reap()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty() || returnMemory_; });
            if (queue_.empty()) {
                // Every thread handed over so far has ended: what they and
                // the windows that let them go freed goes back now.
                returnMemory_ = false;
                returning_ = true;
                lock.unlock();
                returnFreedMemory();
                lock.lock();
                returning_ = false;
                continue;
            }
            std::thread thread = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            thread.join();
            lock.lock();
            --unjoined_;
            joined_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable joined_;
    std::deque<std::thread> queue_;
    int unjoined_ = 0;
    bool running_ = false;
    bool returnMemory_ = false;
    bool returning_ = false;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
};

Reaper& reaper()
{
    static Reaper* const one = new Reaper;
    return *one;
}

}  // namespace

ReapedThread::ReapedThread(std::function<void()> work)
{
    // The thread's heap stays in reach of the trim: what its work made is
    // often freed after it ended, into its heap, by the window or freeAside.
    thread_ = std::thread([work = std::move(work)] {
        work();
        keepHeapInReach();
    });
    reaper().started();
}

ReapedThread& ReapedThread::operator=(ReapedThread&& other) noexcept
{
    if (this != &other) {
        release();
        thread_ = std::move(other.thread_);
    }
    return *this;
}

void ReapedThread::release()
{
    if (thread_.joinable())
        reaper().hand(std::move(thread_));
}

int unjoinedThreads() { return reaper().unjoined(); }

void returnFreedMemoryWhenReaped() { reaper().returnMemoryWhenJoined(); }

bool reaperIsIdle() { return reaper().idle(); }

bool waitForReapedThreads(std::chrono::milliseconds within) { return reaper().waitUntilJoined(within); }

void endProcess(int code)
{
    if (unjoinedThreads() == 0)
        std::exit(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace platform
