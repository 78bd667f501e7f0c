#pragma once
// The longest freeze of the thread a meter lives on: a timer ticks every
// 10 ms, and the longest gap between two ticks is the longest time the
// thread's event loop did not run (benchmarks only).

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace testing {

class FreezeMeter {
public:
    FreezeMeter()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        longest_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    /// The longest gap in milliseconds since start.
    double stop()
    {
        tick();
        timer_.stop();
        return longest_;
    }

private:
    void tick()
    {
        const double now = clock_.nsecsElapsed() / 1e6;
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0;
    double longest_ = 0;
};

}  // namespace testing
