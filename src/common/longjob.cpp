#include "common/longjob.h"

#include "common/mainwindow.h"
#include "common/reportgrid.h"
#include "common/workerread.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"
#include "platform/helpers/waitbox.h"
#include "platform/threads/memory.h"
#include "platform/threads/pendingwrites.h"

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QToolBar>

#include <atomic>
#include <exception>
#include <thread>

namespace common {

namespace {

std::atomic<bool> running{false};

// Locks the main window's menus and tool bars for the life of the job.
class MenuLock {
public:
    MenuLock()
    {
        auto* frame = qobject_cast<QMainWindow*>(mainFrame());
        if (!frame)
            return;
        if (QMenuBar* bar = frame->menuBar(); bar && bar->isEnabled()) {
            bar->setEnabled(false);
            locked_ << bar;
        }
        for (QToolBar* tools : frame->findChildren<QToolBar*>()) {
            if (tools->isEnabled()) {
                tools->setEnabled(false);
                locked_ << tools;
            }
        }
    }
    ~MenuLock()
    {
        for (const QPointer<QWidget>& w : locked_) {
            if (w)
                w->setEnabled(true);
        }
    }

private:
    QList<QPointer<QWidget>> locked_;
};

}  // namespace

bool LongJobRunning() { return running.load(); }

LongJobSignals& longJobSignals()
{
    static LongJobSignals* hub = new LongJobSignals;
    return *hub;
}

void RunLongJobOrThrow(const QString& text, const std::function<void()>& work)
{
    if (running.exchange(true))
        throw platform::DbError(QStringLiteral("正在处理数据，请稍候再试。"));
    // The grids' reads stop and their read-only connections close before the
    // work begins (it may replace the file): on the job's worker, which waits
    // for them, so the window goes on painting meanwhile.
    StoppedReads stopped;
    releaseGridReaders(stopped);
    std::exception_ptr failure;
    {
        MenuLock lock;
        QProgressDialog progress(text, QString(), 0, 0, mainFrame());
        progress.setObjectName(QStringLiteral("longJobProgress"));
        platform::setUpWaitBox(progress);
        progress.show();
        emit longJobSignals().started(text);

        QEventLoop loop;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            stopped.end();
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            releaseLongWorkMemory();
            done = true;
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
        loop.exec();
        if (!done) {
            // The program's end ended the loop under the work (a file being
            // exported, a backup): the box stays and the window goes on
            // painting until the work is done; what it has to say is said
            // at the end. Work that does not end (its disk stopped
            // answering) is offered to be left after a while: the program
            // then ends at once.
            platform::beginProgramEnd();
            const auto still = [&done, &text] { return done ? QString() : text; };
            const auto stuck = [] {
                const QString file = platform::stuckWriteText();
                return file.isEmpty() ? QStringLiteral("这项工作还没有做完：它用到的磁盘或网络共享可能已停止响应。\n"
                                                       "不再等待则立即退出程序。")
                                      : file;
            };
            if (!platform::waitAtTheEnd(progress, still, stuck))
                platform::giveUpWaiting();
        }
        worker.join();
        progress.close();
    }
    running = false;
    emit longJobSignals().finished(!failure);
    // What was drawn empty while the job ran is read again.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->update();
    if (failure)
        std::rethrow_exception(failure);
}

void releaseLongWorkMemory()
{
    // The pages the work read stay in the connection's cache, and what its
    // statements freed stays with the allocator: both go back to the system.
    try {
        if (platform::hasDb())
            platform::db().releaseMemory();
    } catch (const platform::DbError&) {
    }
    platform::returnFreedMemory();
}

bool RunLongJob(const QString& text, const std::function<void()>& work)
{
    try {
        RunLongJobOrThrow(text, work);
        return true;
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace common
