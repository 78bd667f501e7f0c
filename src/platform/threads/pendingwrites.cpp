#include "platform/threads/pendingwrites.h"

#include "platform/helpers/waitbox.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform {

// The writes not yet settled: still writing, failed and not yet said, or
// written and not yet followed.
struct PendingWrites {
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<std::shared_ptr<PendingWrite>> writes;
    std::atomic<bool> programEnding{false};
    std::atomic<bool> unattended{false};
    std::function<void()> lastStep;

    static PendingWrites& one()
    {
        static PendingWrites* const registry = new PendingWrites;  // outlives every thread
        return *registry;
    }

    // Drops the writes that need nothing more (the lock held).
    void settleLocked()
    {
        std::erase_if(writes, [](const std::shared_ptr<PendingWrite>& w) {
            return w->ended_ && (w->reason_.isEmpty() ? w->followed_ || !w->written_ : w->told_);
        });
    }

    // The first write still running, or null.
    std::shared_ptr<PendingWrite> running()
    {
        std::lock_guard lock(mutex);
        for (const auto& w : writes) {
            if (!w->ended_)
                return w;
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

// A failure with nobody there to read a box: on the standard error.
void writeDown(const QString& file, const QString& reason)
{
    const QString line = QStringLiteral("“%1”没有写成：%2\n").arg(QDir::toNativeSeparators(file), reason);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

}  // namespace

std::shared_ptr<PendingWrite> PendingWrite::start(const QString& waitText, const QString& file, Say say, Written written)
{
    auto write = std::make_shared<PendingWrite>(waitText, file, std::move(say), std::move(written));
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
    // Followed or said on the windows' thread, also when the window has
    // gone; the post also wakes the program's end waiting there.
    postToWindows([self = weak_from_this()] {
        if (const auto write = self.lock())
            write->landOnWindowThread();
    });
}

void PendingWrite::told()
{
    followWritten();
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
    postToWindows([self = shared_from_this()] { self->landOnWindowThread(); });
}

void PendingWrite::followWritten()
{
    Written follow;
    {
        PendingWrites& all = PendingWrites::one();
        std::lock_guard lock(all.mutex);
        if (!ended_ || !reason_.isEmpty() || followed_)
            return;
        followed_ = true;
        follow = written_;
        all.settleLocked();
    }
    if (follow)
        follow();
}

void PendingWrite::landOnWindowThread()
{
    followWritten();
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

void endUnattended() { PendingWrites::one().unattended = true; }

QString stuckWriteText()
{
    const auto w = PendingWrites::one().running();
    return w ? stuckFileText(w->file_) : QString();
}

void setLastStepBeforeGivingUp(std::function<void()> step) { PendingWrites::one().lastStep = std::move(step); }

void giveUpWaiting()
{
    if (const std::function<void()>& step = PendingWrites::one().lastStep)
        step();
    // The writer never returns: nothing is waited for, nothing destroyed
    // under it.
    std::fflush(nullptr);
    std::_Exit(0);
}

void waitForPendingWrites()
{
    PendingWrites& all = PendingWrites::one();
    all.programEnding = true;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app && !QCoreApplication::closingDown() && all.running()) {
        // The box stays until the last write has ended; each end wakes the
        // loop (end posts to the application).
        QProgressDialog box;
        box.setObjectName(QLatin1String(kPendingWritesBox));
        setUpWaitBox(box);
        const auto text = [&all] {
            const auto w = all.running();
            return w ? w->waitText_ : QString();
        };
        box.setLabelText(text());
        box.setRange(0, 0);
        if (!waitAtTheEnd(box, text, stuckWriteText))
            giveUpWaiting();
    } else {
        std::unique_lock lock(all.mutex);
        all.ended.wait(lock, [&] {
            return std::all_of(all.writes.begin(), all.writes.end(), [](const auto& w) { return w->ended_; });
        });
    }
    // What followed a file written and was not done yet is done now; what
    // failed and was not said by its window is said now, one by one.
    std::vector<std::shared_ptr<PendingWrite>> written;
    std::vector<std::shared_ptr<PendingWrite>> failed;
    {
        std::lock_guard lock(all.mutex);
        for (const auto& w : all.writes) {
            if (w->ended_ && w->reason_.isEmpty() && !w->followed_)
                written.push_back(w);
            if (w->ended_ && !w->reason_.isEmpty() && !w->told_) {
                w->told_ = true;
                failed.push_back(w);
            }
        }
        all.settleLocked();
    }
    for (const auto& w : written)
        w->followWritten();
    const bool boxes = app && !QCoreApplication::closingDown() && !all.unattended;
    for (const auto& w : failed) {
        if (!boxes)
            writeDown(w->file_, w->reason_);  // no box can be shown, or nobody is there to read it
        else if (w->say_)
            w->say_(w->reason_);
    }
}

}  // namespace platform
