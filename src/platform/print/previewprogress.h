#pragma once
// How far a report being prepared for the preview has come, and whether the
// preview still wants it. The preparing worker reports and asks; the window
// reads what it says and cancels when it is closed. Safe from any thread.

#include <QString>

#include <atomic>
#include <mutex>

namespace platform {

class PreviewProgress {
public:
    /// The work has done done of total (unit: "行" or "页"; total 0: not known yet).
    void report(qint64 done, qint64 total, const QString& unit)
    {
        std::lock_guard lock(mutex_);
        done_ = done;
        total_ = total;
        unit_ = unit;
    }
    /// True once the preview no longer wants the work: stop and return.
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    void cancel() { cancelled_ = true; }

    /// What the window shows while it waits: "正在生成报表… 120 / 2596 页".
    QString text() const
    {
        std::lock_guard lock(mutex_);
        if (unit_.isEmpty())
            return QStringLiteral("正在生成报表…");
        if (total_ <= 0)
            return QStringLiteral("正在生成报表… 已完成 %1 %2").arg(done_).arg(unit_);
        return QStringLiteral("正在生成报表… %1 / %2 %3").arg(done_).arg(total_).arg(unit_);
    }

private:
    mutable std::mutex mutex_;
    std::atomic<bool> cancelled_{false};
    qint64 done_ = 0;
    qint64 total_ = 0;
    QString unit_;
};

/// What a cancelled preparation reports as its reason (never shown to the operator).
inline QString previewCancelledText() { return QStringLiteral("已取消"); }

}  // namespace platform
