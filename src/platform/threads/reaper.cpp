#include "platform/threads/reaper.h"

#include "platform/threads/memory.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <optional>
#include <set>

namespace platform {

namespace {

// Joins the threads handed to it, one after the other, on a thread of its
// own. Made once and never destroyed: it may still hold a thread when the
// process ends.
class Reaper {
public:
    // Counts a thread about to start; its number, for the count of the
    // threads started after a mark that still work.
    std::uint64_t started()
    {
        std::lock_guard lock(mutex_);
        workingNumbers_.insert(numbered_ + 1);
        ++unjoined_;
        return ++numbered_;
    }

    // The thread's work has returned (it waits to be joined, maybe behind a
    // thread still inside a library).
    void finished(std::uint64_t number)
    {
        std::lock_guard lock(mutex_);
        workingNumbers_.erase(number);
    }

    // A thread joined by whoever held it, or that never started.
    void ended(std::uint64_t number)
    {
        std::lock_guard lock(mutex_);
        endedLocked(number);
    }

    // Takes the thread to join; false (the thread left with the caller) when
    // the reaper has no thread of its own and none can be had, or no room.
    bool take(std::thread& thread, std::uint64_t number) noexcept
    {
        std::lock_guard lock(mutex_);
        try {
            startLocked();
            queue_.emplace_back(std::move(thread), number);
        } catch (...) {
            return false;
        }
        wake_.notify_all();
        return true;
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

    std::uint64_t mark()
    {
        std::lock_guard lock(mutex_);
        return numbered_;
    }

    int workingAfter(std::uint64_t mark)
    {
        std::lock_guard lock(mutex_);
        return int(std::distance(workingNumbers_.upper_bound(mark), workingNumbers_.end()));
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
            std::thread(&Reaper::reap, this).detach();
            running_ = true;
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
            Handed handed = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            handed.thread.join();
            lock.lock();
            endedLocked(handed.number);
        }
    }

    void endedLocked(std::uint64_t number)
    {
        workingNumbers_.erase(number);
        --unjoined_;
        joined_.notify_all();
    }

    struct Handed {
        std::thread thread;
        std::uint64_t number;
    };

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable joined_;
    std::deque<Handed> queue_;
    int unjoined_ = 0;
    std::uint64_t numbered_ = 0;
    std::set<std::uint64_t> workingNumbers_;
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

ReapedThread::ReapedThread(std::function<void()> work) : number_(reaper().started())
{
    // The thread's heap stays in reach of the trim: what its work made is
    // often freed after it ended, into its heap, by the window or freeAside.
    try {
        thread_ = std::thread([work = std::move(work), number = number_]() mutable {
            work();
            work = nullptr;  // what it holds goes with the work
            keepHeapInReach();
            reaper().finished(number);
        });
    } catch (...) {
        reaper().ended(number_);
        throw;
    }
}

ReapedThread& ReapedThread::operator=(ReapedThread&& other) noexcept
{
    if (this != &other) {
        release();
        thread_ = std::move(other.thread_);
        number_ = other.number_;
    }
    return *this;
}

void ReapedThread::release()
{
    if (!thread_.joinable() || reaper().take(thread_, number_))
        return;
    // No thread to join it on: joined here after all, as freeAside frees
    // here when no thread can be had.
    thread_.join();
    reaper().ended(number_);
}

int unjoinedThreads() { return reaper().unjoined(); }

std::uint64_t reapedThreadMark() { return reaper().mark(); }

int workingThreadsAfter(std::uint64_t mark) { return reaper().workingAfter(mark); }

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
