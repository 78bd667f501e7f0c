#pragma once
// Threads a window must not wait for. A thread that may run on for a while
// (inside the PDF reader, say, which cannot always be stopped at once) is
// handed to the reaper as its window goes, and the reaper joins it on a
// thread of its own, so closing never waits. At the program's end the
// reaper is waited for a bounded time; a thread still running after that
// ends with the process.
//
// What a thread hands back to its window goes through a WindowPost: it runs
// on the window's thread while the window lives and is dropped once the
// window is gone.

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace platform {

/// A thread counted from its start until it has been joined. Whoever holds
/// it never waits for it: destroyed or released, it is handed to the reaper.
class ReapedThread {
public:
    ReapedThread() = default;
    explicit ReapedThread(std::function<void()> work);
    ~ReapedThread() { release(); }
    ReapedThread(ReapedThread&& other) noexcept : thread_(std::move(other.thread_)), number_(other.number_) {}
    ReapedThread& operator=(ReapedThread&& other) noexcept;
    ReapedThread(const ReapedThread&) = delete;
    ReapedThread& operator=(const ReapedThread&) = delete;

    /// Hands the thread (when there is one) to the reaper; returns at once.
    /// When the reaper has no thread to join it on and none can be had, the
    /// thread is joined here.
    void release();

private:
    std::thread thread_;
    std::uint64_t number_ = 0;  ///< in the order threads are started, from 1
};

/// Frees what (moved in) on a thread of its own that the reaper joins: a
/// window letting go of a long report's rows (hundreds of thousands of
/// blocks), its pages or its pictures (a megabyte each) is not held
/// while they are freed. Freed before the memory given back after them
/// (returnFreedMemoryWhenReaped asked for later waits for that thread).
template <typename T>
void freeAside(T&& what)
{
    static_assert(!std::is_lvalue_reference_v<T>, "what is moved in, so that nothing else holds it");
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(what));
    try {
        ReapedThread([held = std::move(held)]() mutable { held.reset(); });
    } catch (...) {
        // No thread to be had: freed here after all.
    }
}

/// How many threads started as ReapedThread have not been joined yet.
int unjoinedThreads();

/// A mark of the threads started so far, and how many of those started
/// after it are still at their work: a test counts the threads it started,
/// whether or not the reaper, joining one after the other, is held by a
/// thread an earlier test left inside a library.
std::uint64_t reapedThreadMark();
int workingThreadsAfter(std::uint64_t mark);

/// Gives the memory freed on every thread back to the system
/// (`returnFreedMemory`) on the reaper's thread, once every thread handed to
/// it by then has been joined. A window that let large work go calls it as
/// the last of its destruction, when it has freed its own share: the trim
/// holds each heap's lock while it passes over it, and would hold the
/// window's thread freeing into a worker's heap.
void returnFreedMemoryWhenReaped();

/// True when the reaper has no thread left to join and no memory to give back.
bool reaperIsIdle();

/// At the program's end: waits for the threads handed to the reaper until
/// within has passed since the first call (a second call waits no longer
/// than the first's limit). True when every one has been joined.
bool waitForReapedThreads(std::chrono::milliseconds within);

/// How long the program's end waits for a thread still inside a library. A
/// file being saved is not bounded: the end waits for it to be written
/// (platform/threads/pendingwrites.h) before this wait begins.
inline constexpr std::chrono::milliseconds kProgramEndWait{3000};

/// Ends the process with code. When a thread still runs (past the bounded
/// wait), the destructors of static objects are not run: the thread may be
/// inside a library whose global state they would free under it.
[[noreturn]] void endProcess(int code);

/// A window's address for the threads it starts.
class WindowPost {
public:
    explicit WindowPost(QObject* window) : window_(window) {}
    WindowPost(const WindowPost&) = delete;
    WindowPost& operator=(const WindowPost&) = delete;

    /// Runs call on the window's thread, unless the window is gone by then.
    template <typename Call>
    void post(Call call)
    {
        std::lock_guard lock(mutex_);
        if (window_)
            QMetaObject::invokeMethod(window_, std::move(call), Qt::QueuedConnection);
    }
    /// The window goes (call it first in its destructor): nothing reaches it from now on.
    void cut()
    {
        std::lock_guard lock(mutex_);
        window_ = nullptr;
    }

private:
    std::mutex mutex_;
    QObject* window_;
};

}  // namespace platform
