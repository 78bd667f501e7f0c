#include "platform/threads/pendingwrites.h"

#include "platform/helpers/waitbox.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform {

// The writes not yet settled: still writing, or failed and not yet said.
struct PendingWrites {
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<std::shared_ptr<PendingWrite>> writes;
    std::atomic<bool> programEnding{false};

    static PendingWrites& one()
    {
        static PendingWrites* const registry = new PendingWrites;  // outlives every thread
        return *registry;
    }

    // Drops the writes that need nothing more (the lock held).
    void settleLocked()
    {
        std::erase_if(writes, [](const std::shared_ptr<PendingWrite>& w) {
            return w->ended_ && (w->reason_.isEmpty() || w->told_);
        });
    }

    // The text of the first write still running, or empty.
    QString runningText()
    {
        std::lock_guard lock(mutex);
        for (const auto& w : writes) {
            if (!w->ended_)
                return w->waitText_;
        }
        return {};
    }
};

namespace {

// Runs call on the application's thread (where the windows are), soon.
void postToWindows(std::function<void()> call)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

}  // namespace

std::shared_ptr<PendingWrite> PendingWrite::start(const QString& waitText, Say say)
{
    auto write = std::make_shared<PendingWrite>(waitText, std::move(say));
    PendingWrites& all = PendingWrites::one();
    std::lock_guard lock(all.mutex);
    all.writes.push_back(write);
    return write;
}

void PendingWrite::end(const QString& reason)
{
    PendingWrites& all = PendingWrites::one();
    {
        std::lock_guard lock(all.mutex);
        ended_ = true;
        reason_ = reason;
        all.settleLocked();
    }
    all.ended.notify_all();
    // Said on the windows' thread when the window has gone; the post also
    // wakes the program's end waiting there.
    postToWindows([self = weak_from_this()] {
        if (const auto write = self.lock())
            write->sayOnWindowThread();
    });
}

void PendingWrite::told()
{
    PendingWrites& all = PendingWrites::one();
    std::lock_guard lock(all.mutex);
    told_ = true;
    all.settleLocked();
}

void PendingWrite::windowGone()
{
    PendingWrites& all = PendingWrites::one();
    {
        std::lock_guard lock(all.mutex);
        windowGone_ = true;
        if (!ended_)
            return;  // said when it ends
    }
    // Not from within the window's destruction: a moment later.
    postToWindows([self = shared_from_this()] { self->sayOnWindowThread(); });
}

void PendingWrite::sayOnWindowThread()
{
    PendingWrites& all = PendingWrites::one();
    // Once the end has begun, the end says it, in a box that stays.
    if (all.programEnding)
        return;
    QString reason;
    {
        std::lock_guard lock(all.mutex);
        if (!windowGone_ || !ended_ || told_ || reason_.isEmpty())
            return;
        told_ = true;
        reason = reason_;
        all.settleLocked();
    }
    if (say_)
        say_(reason);
}

int runningWrites()
{
    PendingWrites& all = PendingWrites::one();
    std::lock_guard lock(all.mutex);
    return int(std::count_if(all.writes.begin(), all.writes.end(), [](const auto& w) { return !w->ended_; }));
}

void beginProgramEnd() { PendingWrites::one().programEnding = true; }

bool programEndBegun() { return PendingWrites::one().programEnding; }

void waitForPendingWrites()
{
    PendingWrites& all = PendingWrites::one();
    all.programEnding = true;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app && !QCoreApplication::closingDown() && !all.runningText().isEmpty()) {
        // The box stays until the last write has ended; each end wakes the
        // loop (end posts to the application).
        QProgressDialog box(all.runningText(), QString(), 0, 0);
        box.setObjectName(QLatin1String(kPendingWritesBox));
        setUpWaitBox(box);
        box.show();
        for (QString text = all.runningText(); !text.isEmpty(); text = all.runningText()) {
            if (box.labelText() != text)
                box.setLabelText(text);
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    } else {
        std::unique_lock lock(all.mutex);
        all.ended.wait(lock, [&] {
            return std::all_of(all.writes.begin(), all.writes.end(), [](const auto& w) { return w->ended_; });
        });
    }
    // What failed and was not said by its window is said now, one by one.
    std::vector<std::shared_ptr<PendingWrite>> failed;
    {
        std::lock_guard lock(all.mutex);
        for (const auto& w : all.writes) {
            if (w->ended_ && !w->reason_.isEmpty() && !w->told_) {
                w->told_ = true;
                failed.push_back(w);
            }
        }
        all.settleLocked();
    }
    if (!app || QCoreApplication::closingDown())
        return;  // no box can be shown any more
    for (const auto& w : failed) {
        if (w->say_)
            w->say_(w->reason_);
    }
}

}  // namespace platform
