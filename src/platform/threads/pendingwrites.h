#pragma once
// Files the operator asked to be written (保存, 打印到文件, 另存为Excel,
// 导出数据), told apart from the threads that only read. The program's end
// waits for every such write until it is written or has failed, with a box
// that says what it waits for, where a thread that reads is waited for a
// bounded time (platform/threads/reaper.h) and then ends with the process. A write
// that fails after its window has gone is said all the same. A write that
// does not end (its disk stopped answering) keeps the end waiting only until
// the operator, offered it after a while, stops waiting: the program then
// ends at once, the earlier file whole.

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
    /// What follows a file written, on the window's thread, whether its
    /// window is still there or not (the folder remembered).
    using Written = std::function<void()>;

    /// A write of file begins (on the window's thread). waitText is what the
    /// program's end shows while it waits for it ("正在保存报表…").
    static std::shared_ptr<PendingWrite> start(const QString& waitText, const QString& file, Say say,
                                               Written written = {});

    /// The write has ended (on any thread): reason empty when the file is
    /// written, otherwise why it is not.
    void end(const QString& reason);
    /// The window has told the operator how the write ended (window's thread);
    /// what follows a file written has been done.
    void told();
    /// The window goes before it could tell (window's thread): a failure is
    /// then said without it, once the write has ended.
    void windowGone();

    PendingWrite(const QString& waitText, const QString& file, Say say, Written written)
        : waitText_(waitText), file_(file), say_(std::move(say)), written_(std::move(written))
    {
    }

private:
    friend struct PendingWrites;
    friend int runningWrites();
    friend void waitForPendingWrites();
    friend QString stuckWriteText();
    void landOnWindowThread();
    void followWritten();

    QString waitText_;
    QString file_;
    Say say_;
    Written written_;
    bool ended_ = false;
    bool told_ = false;
    bool windowGone_ = false;
    bool followed_ = false;
    QString reason_;
};

/// How many writes have not ended yet.
int runningWrites();

/// The program's end has begun: a failure that would be said now is kept for
/// waitForPendingWrites (a box opened while the loops wind down would close
/// at once). RunLongJob calls it when its loop is ended under it.
void beginProgramEnd();
bool programEndBegun();

/// The program ends with nobody there to answer (a signal: a shutdown, the
/// end of the desktop session): a failure is written to the standard error
/// rather than said in a box that would wait for 确定.
void endUnattended();

/// At the program's end, on the window's thread while the application
/// lives: waits until every write has ended, with a box "请稍候" saying what
/// it waits for (the windows' thread goes on painting meanwhile), then says
/// each failure that no window said. After endWaitBound() the box names the
/// file and offers to stop waiting; taken, the program ends at once
/// (giveUpWaiting). Without an application, waits without a box.
void waitForPendingWrites();

/// The text the end's box names the first write still running with, once
/// it has waited long: its file. Empty when none runs.
QString stuckWriteText();

/// What the program does last when the operator stops waiting (closes its
/// database, lets go of its lock); set by the program, empty for none.
void setLastStepBeforeGivingUp(std::function<void()> step);

/// The operator stopped waiting at the end: the last step, then the process
/// ends at once with status 0, leaving the write that never ended (its
/// hidden part is cleared at the next write of that file).
[[noreturn]] void giveUpWaiting();

/// The object name of the box waitForPendingWrites shows.
inline constexpr const char* kPendingWritesBox = "pendingWritesBox";

}  // namespace platform
