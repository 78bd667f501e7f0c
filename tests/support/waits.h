#pragma once
// How long a test waits for an event before it calls the wait a hang: 30 s.
// It guards against a test that would never end, nothing more: on a loaded
// machine an event may take long (the suite passes beside eight busy loops),
// and no test fails for being slow (speed is measured in bench/). A wait
// that fails says so well before QtTest's watchdog.
//
// Wait with WAIT_VERIFY / WAIT_COMPARE (or QTest::qWaitFor and a check),
// never with QTRY_*_WITH_TIMEOUT on these guards: a QTRY that fails waits
// twice its time again to report how long it would have taken, so a failed
// QTRY on the hang guard runs into QtTest's watchdog (300 s per test
// function, with its init() and cleanup()) instead of saying what failed.
//
//   WAIT_VERIFY(grid.shownFooterText(f) != "…");
//   WAIT_COMPARE(platform::unjoinedThreads(), 0);

#include <QTest>

namespace testing {

inline constexpr int kHangGuardMs = 30000;

// How long threads told to stop (a window closed, a read cancelled) may take
// to end. Every worker of the program looks whether it is to stop many times
// a second, so a stop that works ends far within this even beside busy
// loops; one that does not (a worker reading on for minutes) fails the test
// within seconds, well before the watchdog.
inline constexpr int kStopGuardMs = 30000;

}  // namespace testing

// Handles events until expr holds; fails, naming expr, if it still does not
// once guardMs have gone.
#define WAIT_VERIFY_WITHIN(expr, guardMs)                                                                      \
    do {                                                                                                       \
        if (!QTest::qWaitFor([&]() { return bool(expr); }, guardMs))                                           \
            QVERIFY2(expr, "still not so after waiting " #guardMs);                                           \
    } while (false)

// Handles events until actual equals expected; fails, showing both, if it
// still does not once guardMs have gone.
#define WAIT_COMPARE_WITHIN(actual, expected, guardMs)                                                         \
    do {                                                                                                       \
        if (!QTest::qWaitFor([&]() { return bool((actual) == (expected)); }, guardMs)) {                       \
            qWarning("still not equal after waiting " #guardMs);                                               \
            QCOMPARE(actual, expected);                                                                        \
        }                                                                                                      \
    } while (false)

#define WAIT_VERIFY(expr) WAIT_VERIFY_WITHIN(expr, testing::kHangGuardMs)
#define WAIT_COMPARE(actual, expected) WAIT_COMPARE_WITHIN(actual, expected, testing::kHangGuardMs)
