#pragma once
// Files the operator asked to be written (保存, 打印到文件, 另存为Excel,
// 导出数据), told apart from the threads that only read. The program's end
// waits for every such write until it is written or has failed, with a box
// that says what it waits for, where a thread that reads is waited for a
// bounded time (platform/threads/reaper.h) and then ends with the process. A write
// that fails after its window has gone is said all the same.

#include <QString>

#include <functional>
#include <memory>

namespace platform {

/// One write under way, shared by the window that started it and the thread
/// that writes.
class PendingWrite : public std::enable_shared_from_this<PendingWrite> {
public:
    /// How a failure is told: the reason, in Chinese, goes to the operator
    /// as the window that started the write tells it.
    using Say = std::function<void(const QString& reason)>;

    /// A write begins (on the window's thread). waitText is what the
    /// program's end shows while it waits for it ("正在保存报表…").
    static std::shared_ptr<PendingWrite> start(const QString& waitText, Say say);

    /// The write has ended (on any thread): reason empty when the file is
    /// written, otherwise why it is not.
    void end(const QString& reason);
    /// The window has told the operator how the write ended (window's thread).
    void told();
    /// The window goes before it could tell (window's thread): a failure is
    /// then said without it, once the write has ended.
    void windowGone();

    PendingWrite(const QString& waitText, Say say) : waitText_(waitText), say_(std::move(say)) {}

private:
    friend struct PendingWrites;
    friend int runningWrites();
    friend void waitForPendingWrites();
    void sayOnWindowThread();

    QString waitText_;
    Say say_;
    bool ended_ = false;
    bool told_ = false;
    bool windowGone_ = false;
    QString reason_;
};

/// How many writes have not ended yet.
int runningWrites();

/// The program's end has begun: a failure that would be said now is kept for
/// waitForPendingWrites (a box opened while the loops wind down would close
/// at once). RunLongJob calls it when its loop is ended under it.
void beginProgramEnd();
bool programEndBegun();

/// At the program's end, on the window's thread while the application
/// lives: waits until every write has ended, with a box "请稍候" saying what
/// it waits for (the windows' thread goes on painting meanwhile), then says
/// each failure that no window said. Without an application, waits without
/// a box.
void waitForPendingWrites();

/// The object name of the box waitForPendingWrites shows.
inline constexpr const char* kPendingWritesBox = "pendingWritesBox";

}  // namespace platform
