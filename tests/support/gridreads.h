#pragma once
// The statements the grids' reads start, as they start, parted by the
// thread they run on: a worker's, or the window's (which they must leave
// free). Watches from its making to its end.

#include "common/reportgrid.h"

#include <QStringList>
#include <QThread>

#include <algorithm>
#include <mutex>

namespace testing {

class GridReads {
public:
    GridReads() : window_(QThread::currentThread())
    {
        common::gridReadObserver() = [this](const QString& sql) {
            const std::lock_guard<std::mutex> hold(lock_);
            (QThread::currentThread() == window_ ? onWindow_ : onWorker_) << sql;
        };
    }
    ~GridReads() { common::gridReadObserver() = {}; }
    GridReads(const GridReads&) = delete;
    GridReads& operator=(const GridReads&) = delete;

    /// True once a statement containing part has started on a worker.
    bool seenOnWorker(const QString& part) const
    {
        const std::lock_guard<std::mutex> hold(lock_);
        return std::any_of(onWorker_.begin(), onWorker_.end(), [&](const QString& sql) { return sql.contains(part); });
    }
    QStringList onWindow() const
    {
        const std::lock_guard<std::mutex> hold(lock_);
        return onWindow_;
    }
    /// Forgets what was seen so far.
    void clear()
    {
        const std::lock_guard<std::mutex> hold(lock_);
        onWorker_.clear();
        onWindow_.clear();
    }

private:
    QThread* window_;
    mutable std::mutex lock_;
    QStringList onWorker_;
    QStringList onWindow_;
};

}  // namespace testing
