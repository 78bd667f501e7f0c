// Reads on a worker thread over a read-only connection: BackgroundRead, and
// WorkerRead, a window's read that lands back on the window's thread.

#include "common/workerread.h"

#include "common/longjob.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "platform/print/printqueue.h"
#include "platform/threads/memory.h"
#include "platform/threads/pendingwrites.h"
#include "platform/threads/reaper.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace common {

namespace {

// Every BackgroundRead that started a thread, until it is destroyed.
std::mutex& threadsMutex()
{
    static std::mutex mutex;
    return mutex;
}

QSet<BackgroundRead*>& readsWithThreads()
{
    static QSet<BackgroundRead*> reads;
    return reads;
}

}  // namespace

BackgroundRead::~BackgroundRead()
{
    {
        // Once out of the list, stopBackgroundWork no longer joins it here.
        std::lock_guard lock(threadsMutex());
        readsWithThreads().remove(this);
    }
    cancel();
}

BackgroundRead::BackgroundRead(std::shared_ptr<platform::Database> kept, std::function<std::unique_ptr<platform::Database>()> open,
                               Work work, std::function<void()> done)
{
    if (!kept && platform::hasDb() && platform::db().logIndexInMemory()) {
        // A file opened on a full disk keeps its log's index in this
        // connection's memory and opens on no other: read on it, here, and
        // leave no read transaction open behind the counter's saves.
        platform::Database& own = platform::db();
        try {
            work(own);
            ok_ = true;
        } catch (const std::exception& e) {
            error_ = QString::fromUtf8(e.what());
        }
        if (!own.autocommit() && !own.inTransaction()) {
            try {
                own.execScript(QStringLiteral("COMMIT"));
            } catch (const std::exception&) {
            }
        }
        finished_ = true;
        done();
        return;
    }
    std::lock_guard listed(threadsMutex());
    readsWithThreads().insert(this);
    thread_ = std::thread([this, kept = std::move(kept), open = std::move(open), work = std::move(work), done = std::move(done)]() mutable {
        std::shared_ptr<platform::Database> reader = std::move(kept);
        try {
            if (!reader)
                reader = open();
            reader->setStatementObserver(gridReadObserver());
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (cancelled_)
                    reader->interrupt();
                reader_ = reader.get();
            }
            work(*reader);
            ok_ = true;
        } catch (const std::exception& e) {
            error_ = QString::fromUtf8(e.what());
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            reader_ = nullptr;
            // An interrupted connection stops every later statement.
            if (ok_ && !cancelled_)
                handedBack_ = std::move(reader);
        }
        if (reader)
            reader->setStatementObserver({});
        reader.reset();
        platform::keepHeapInReach();  // the rows read are freed into it later
        const bool report = !cancelled_;
        finished_ = true;
        if (report)
            done();
    });
}

void BackgroundRead::interrupt()
{
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    if (reader_)
        reader_->interrupt();
}

void BackgroundRead::cancel()
{
    interrupt();
    wait();
    handedBack_.reset();
}

bool BackgroundRead::wait()
{
    if (thread_.joinable())
        thread_.join();
    return ok_ && !cancelled_;
}

namespace {

QSet<WorkerRead*>& liveWorkerReads()
{
    static QSet<WorkerRead*> reads;
    return reads;
}

// The connections of WorkerReads gone with their windows, for the next
// window's read: opening one derives the key, which takes longer than many
// a read (the pickup list, opened again and again at the counter).
constexpr size_t kIdleReaders = 2;
std::vector<std::shared_ptr<platform::Database>>& idleReaders()
{
    static std::vector<std::shared_ptr<platform::Database>> readers;
    return readers;
}

}  // namespace

void StoppedReads::add(std::unique_ptr<BackgroundRead> read)
{
    if (!read)
        return;
    read->interrupt();
    reads_.push_back(std::move(read));
}

void StoppedReads::add(std::vector<std::unique_ptr<BackgroundRead>>& reads)
{
    for (auto& read : reads)
        add(std::move(read));
    reads.clear();
}

void StoppedReads::add(std::shared_ptr<platform::Database> connection)
{
    if (connection)
        connections_.push_back(std::move(connection));
}

void StoppedReads::end()
{
    reads_.clear();
    connections_.clear();
}

void releaseWorkerReads(StoppedReads& stopped)
{
    for (auto& connection : idleReaders())
        stopped.add(std::move(connection));
    idleReaders().clear();
    for (WorkerRead* read : liveWorkerReads())
        read->release(stopped);
}

void stopBackgroundWork()
{
    {
        std::lock_guard lock(threadsMutex());
        for (BackgroundRead* read : readsWithThreads())
            read->cancel();
    }
    idleReaders().clear();
    platform::endPrintQuestions();
    // A file the operator is saving is waited for until it is written or has
    // failed (which is then said), whatever it takes.
    platform::waitForPendingWrites();
    // A preview's thread may be inside the PDF reader, which it leaves soon
    // when stopped, but not always at once: waited for a bounded time.
    platform::waitForReapedThreads(platform::kProgramEndWait);
}

int backgroundReadThreads()
{
    std::lock_guard lock(threadsMutex());
    int running = 0;
    for (BackgroundRead* read : readsWithThreads())
        running += read->joinable() ? 1 : 0;
    return running;
}

WorkerRead::WorkerRead(QObject* parent) : QObject(parent) { liveWorkerReads().insert(this); }

WorkerRead::~WorkerRead()
{
    liveWorkerReads().remove(this);
    drop();
    retired_.clear();
    if (reader_) {
        auto& idle = idleReaders();
        idle.push_back(std::move(reader_));
        if (idle.size() > kIdleReaders)
            idle.erase(idle.begin());
    }
}

void WorkerRead::start(BackgroundRead::Work read, Landed landed)
{
    drop();
    work_ = std::move(read);
    landed_ = std::move(landed);
    begin();
}

void WorkerRead::begin()
{
    const quint64 ticket = ++ticket_;
    if (LongJobRunning()) {
        // The database belongs to the long job: start once it is done.
        QTimer::singleShot(250, this, [this, ticket] {
            if (ticket == ticket_ && !job_ && landed_)
                begin();
        });
        return;
    }
    if (!reader_ && !idleReaders().empty()) {
        reader_ = std::move(idleReaders().back());
        idleReaders().pop_back();
    }
    // A connection kept from before is only good for the same file.
    if (reader_ && reader_->path() != platform::db().path())
        reader_.reset();
    job_ = std::make_unique<BackgroundRead>(std::move(reader_), platform::db().readOnlyOpener(), work_, [this, ticket] {
        QMetaObject::invokeMethod(this, [this, ticket] { land(ticket); }, Qt::QueuedConnection);
    });
}

bool WorkerRead::wait()
{
    if (!landed_)
        return true;
    // A read put off while a long job held the database starts now.
    if (!job_ && !LongJobRunning())
        begin();
    if (!job_)
        return false;
    land(ticket_);
    return lastOk_;
}

void WorkerRead::land(quint64 ticket)
{
    if (ticket != ticket_ || !job_)
        return;
    const std::unique_ptr<BackgroundRead> job = std::move(job_);
    const bool ok = job->wait();
    if (ok)
        reader_ = job->takeReader();
    lastOk_ = ok;
    const Landed landed = std::move(landed_);
    landed_ = {};
    work_ = {};
    if (landed)
        landed(ok);
    if (!ok)
        ReportReadError(job->error());
}

void WorkerRead::drop()
{
    ++ticket_;
    work_ = {};
    landed_ = {};
    if (job_) {
        // Interrupted, not waited for: it ends on its own in a moment.
        job_->interrupt();
        retired_.push_back(std::move(job_));
    }
    std::erase_if(retired_, [](const std::unique_ptr<BackgroundRead>& job) { return job->finished(); });
}

void WorkerRead::release(StoppedReads& stopped)
{
    stopped.add(std::move(reader_));
    if (job_) {
        // Read again from the start once the long work is over.
        stopped.add(std::move(job_));
        begin();
    }
    stopped.add(retired_);
}

QLabel* readingNote(QAbstractScrollArea* view)
{
    auto* note = new QLabel(QStringLiteral("正在查询…"), view->viewport());
    note->setObjectName(QStringLiteral("reading"));
    note->setAlignment(Qt::AlignCenter);
    note->setMargin(8);
    note->setAutoFillBackground(true);
    note->setFrameShape(QFrame::Box);
    note->hide();
    return note;
}

void showReadingNote(QLabel* note, QAbstractScrollArea* view, bool reading)
{
    if (reading) {
        note->adjustSize();
        placeReadingNote(note, view);
        note->show();
        note->raise();
        view->viewport()->setCursor(Qt::BusyCursor);
    } else {
        note->hide();
        view->viewport()->unsetCursor();
    }
}

void placeReadingNote(QLabel* note, QAbstractScrollArea* view)
{
    note->move(qMax(0, (view->viewport()->width() - note->width()) / 2), qMax(0, (view->viewport()->height() - note->height()) / 2));
}

}  // namespace common
