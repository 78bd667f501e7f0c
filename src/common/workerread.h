#pragma once
// Reads run on a worker thread over a read-only connection of their own, so
// a long read never holds up the counter: BackgroundRead, one read on its own
// thread (the report grids' rows, pages, sums and finds), and WorkerRead, a
// window's read of figures or a list that lands back on the window's thread.

#include "platform/database/database.h"

#include <QObject>
#include <QString>

class QAbstractScrollArea;
class QLabel;

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace common {

class StoppedReads;

// One read run on a worker thread over a read-only connection of its own,
// so a long read never holds up the counter. The connection is opened once
// (opening derives the key, which takes a while) and handed back after a
// read for the next one. Interrupting stops the read without waiting for its
// thread; an interrupted read reports nothing and gives up its connection.
class BackgroundRead {
public:
    using Work = std::function<void(platform::Database&)>;
    BackgroundRead(std::shared_ptr<platform::Database> kept, std::function<std::unique_ptr<platform::Database>()> open,
                   Work work, std::function<void()> done);
    ~BackgroundRead();
    BackgroundRead(const BackgroundRead&) = delete;
    BackgroundRead& operator=(const BackgroundRead&) = delete;

    /// Stops the read soon; returns at once.
    void interrupt();
    /// Stops the read and waits for its thread.
    void cancel();
    /// Waits for the read to end; true when it read everything.
    bool wait();
    /// True once the thread has nothing more to do.
    bool finished() const { return finished_; }
    /// True while its thread has not been joined.
    bool joinable() const { return thread_.joinable(); }
    /// Why the read failed (after wait).
    QString error() const { return error_; }
    /// The connection, for the next read, once a read ended well (after wait).
    std::shared_ptr<platform::Database> takeReader() { return std::move(handedBack_); }

private:
    std::mutex mutex_;
    platform::Database* reader_ = nullptr;
    std::shared_ptr<platform::Database> handedBack_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    bool ok_ = false;
    QString error_;
    std::thread thread_;
};

// A window's read on a worker, as the report grids read their rows: the
// read-only connection is kept between reads (and, its window gone, for the
// next window's read: opening one derives the key), a new read interrupts the one
// under way (which then never lands), and a read asked for while long work
// holds the database starts once it is over. What was read lands on the
// window's thread; a read that fails says "读取数据时出错，请稍后重试！" with
// the reason, after the window has been told.
class WorkerRead : public QObject {
public:
    /// Called on the window's thread when the read has ended: true when it
    /// read everything.
    using Landed = std::function<void(bool ok)>;

    explicit WorkerRead(QObject* parent = nullptr);
    ~WorkerRead() override;
    WorkerRead(const WorkerRead&) = delete;
    WorkerRead& operator=(const WorkerRead&) = delete;

    /// Starts read on the worker (it fills what the caller hands it); landed follows.
    void start(BackgroundRead::Work read, Landed landed);
    /// True from start until the read has landed (or was dropped).
    bool isReading() const { return bool(landed_); }
    /// Waits for the read under way and lands it now. False when it failed,
    /// or when it cannot be waited for (long work holds the database); true
    /// when there was none.
    bool wait();
    /// Stops the read under way; it never lands.
    void drop();

    /// Long work is starting: hands the kept connection and the read under
    /// way to stopped; the read starts again once the work is over.
    void release(StoppedReads& stopped);

private:
    void begin();
    void land(quint64 ticket);
    std::shared_ptr<platform::Database> reader_;
    std::unique_ptr<BackgroundRead> job_;
    std::vector<std::unique_ptr<BackgroundRead>> retired_;
    BackgroundRead::Work work_;
    Landed landed_;
    quint64 ticket_ = 0;
    bool lastOk_ = true;
};

/// What long work takes over from the reads as it starts: the reads it
/// stopped, to wait for, and the connections they kept, to close. Its worker
/// ends them before the work begins, so the window's thread never waits for
/// a read to notice its interruption (one still deriving its key goes on for
/// a while).
class StoppedReads {
public:
    StoppedReads() = default;
    ~StoppedReads() { end(); }
    StoppedReads(const StoppedReads&) = delete;
    StoppedReads& operator=(const StoppedReads&) = delete;

    /// Interrupts read (when there is one) and keeps it to wait for.
    void add(std::unique_ptr<BackgroundRead> read);
    void add(std::vector<std::unique_ptr<BackgroundRead>>& reads);
    void add(std::shared_ptr<platform::Database> connection);
    /// Waits for every read and closes every connection (on any thread).
    void end();

private:
    std::vector<std::unique_ptr<BackgroundRead>> reads_;
    std::vector<std::shared_ptr<platform::Database>> connections_;
};

/// Hands the connections every WorkerRead keeps, and the reads under way, to
/// stopped (releaseGridReaders calls it).
void releaseWorkerReads(StoppedReads& stopped);

/// Before the program ends: every background read still under way, of any
/// window, is stopped and its thread joined, the kept connections are
/// closed, the print system's questions are waited for, the files being
/// saved until they are written or have failed (platform/threads/pendingwrites.h),
/// and the threads handed to the reaper a bounded time (platform/threads/reaper.h).
/// Called at the end of the program and again as the application object goes.
void stopBackgroundWork();
/// How many background reads have a thread that has not been joined.
int backgroundReadThreads();

/// The note "正在查询…" a view shows over its rows while they are read (hidden at first).
QLabel* readingNote(QAbstractScrollArea* view);
/// Shows the note in the middle of the rows' area with the busy cursor over them, or hides both.
void showReadingNote(QLabel* note, QAbstractScrollArea* view, bool reading);
/// Puts the note back in the middle of the rows' area (as the view is laid out).
void placeReadingNote(QLabel* note, QAbstractScrollArea* view);

}  // namespace common
