// The reaper when no thread can be had: what freeAside would free on a
// thread of its own is freed where it is let go, and a thread whose reaper
// cannot start is joined where it is let go, instead of ending the program
// from a destructor. A reaper started later still joins what it is handed.

#include "platform/threads/reaper.h"
#include "waits.h"

#include <QtTest>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <utility>

namespace {

std::atomic<bool> refusing{false};
std::atomic<int> refused{0};

}  // namespace

// This test program's pthread_create: while refusing, it answers as the
// system does when no thread can be had; otherwise the C library's makes it.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*run)(void*),
                              void* argument)
{
    if (refusing.load()) {
        ++refused;
        return EAGAIN;
    }
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return real(thread, attributes, run, argument);
}

namespace {

// Notes the thread it is destroyed on (the one that is not moved from).
struct Noted {
    explicit Noted(std::thread::id* where) : freedOn(where) {}
    Noted(Noted&& other) noexcept : freedOn(std::exchange(other.freedOn, nullptr)) {}
    ~Noted()
    {
        if (freedOn)
            *freedOn = std::this_thread::get_id();
    }
    std::thread::id* freedOn;
};

// Refuses every new thread for as long as it lives.
struct NoThreads {
    NoThreads()
    {
        refused = 0;
        refusing = true;
    }
    ~NoThreads() { refusing = false; }
};

}  // namespace

class ReaperTest : public QObject {
    Q_OBJECT
private slots:
    void noThreadToBeHad();
};

void ReaperTest::noThreadToBeHad()
{
    // Nothing handed to the reaper yet in this program: its thread is made
    // at the first hand-over, and the steps below meet it unmade.
    QCOMPARE(platform::unjoinedThreads(), 0);

    // freeAside without a thread for the freeing: freed here, at once.
    std::thread::id freedOn;
    {
        NoThreads none;
        platform::freeAside(Noted(&freedOn));
        QVERIFY2(refused > 0, "freeAside made no thread");
    }
    QCOMPARE(freedOn, std::this_thread::get_id());
    QCOMPARE(platform::unjoinedThreads(), 0);

    // A thread let go when the reaper's own thread cannot be made: joined
    // here (a thread that ends at once), nothing thrown out of the release.
    std::atomic<bool> ran{false};
    {
        platform::ReapedThread thread([&ran] { ran = true; });
        QCOMPARE(platform::unjoinedThreads(), 1);
        NoThreads none;
        thread.release();
        QVERIFY2(refused > 0, "the reaper's thread was made before: nothing here was refused");
        QVERIFY(ran);
        QCOMPARE(platform::unjoinedThreads(), 0);
    }

    // Threads can be had again: the reaper starts and joins what it is handed.
    std::atomic<bool> later{false};
    platform::ReapedThread([&later] { later = true; });
    WAIT_COMPARE(platform::unjoinedThreads(), 0);
    QVERIFY(later);
}

QTEST_GUILESS_MAIN(ReaperTest)
#include "tst_reaper.moc"
