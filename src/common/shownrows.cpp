/*
 * Takes the rows a grid shows and hands them one by one to a consumer, with progress and
 * cancelling. The constructor captures the grid's export source and settles where the rows come
 * from: cells held in memory, or a query run again on a read-only connection of its own. An empty
 * source_.sql marks the first case, and read chooses its path by it. While the query runs, a
 * watching thread interrupts it on cancel.
 */
#include "common/shownrows.h"

#include "platform/print/previewprogress.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace common {

namespace {

// Rows read between two looks at the progress.
constexpr qint64 kRowsPerLook = 256;

// Stops the statement running on a connection as soon as the progress is
// cancelled, even before its first row (a period found far into the file).
class CancelWatch {
public:
    CancelWatch(platform::Database& reader, const platform::PreviewProgress& progress)
        : thread_([this, &reader, &progress] {
              std::unique_lock lock(mutex_);
              // The lock is held except while waiting, so the destructor's change of over_ cannot
              // slip in between this test and the wait. A cancel is noticed within about 10 ms.
              while (!over_) {
                  if (progress.cancelled()) {
                      reader.interrupt();
                      return;
                  }
                  woken_.wait_for(lock, std::chrono::milliseconds(10));
              }
          })
    {
    }
    // Returns only when the thread has ended, so the reader and the progress it refers to must
    // outlive this object.
    ~CancelWatch()
    {
        {
            std::lock_guard lock(mutex_);
            over_ = true;
        }
        woken_.notify_all();
        thread_.join();
    }
    CancelWatch(const CancelWatch&) = delete;
    CancelWatch& operator=(const CancelWatch&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool over_ = false;
    // Declared last, so the mutex, the condition and the flag exist before the thread starts using
    // them.
    std::thread thread_;
};

}  // namespace

// Passes each row's cells in the order of source.fields, whatever order the query returns them in;
// take ends the reading by returning false.
void readSourceRows(platform::Database& db, const ReportGrid::ExportSource& source,
                    const std::function<bool(const QVariantList&)>& take)
{
    auto st = db.prepare(source.sql);
    st->bindAll(source.params);
    QVector<int> at;
    QVariantList cells;
    bool mapped = false;
    while (st->next()) {
        const platform::Row row = st->row();
        // The column positions are looked up once, at the first row. A field the query lacks gets
        // -1 and yields an empty cell, so the later cells keep their places.
        if (!mapped) {
            for (const QString& f : source.fields)
                at << row.columns().indexOf(f);
            mapped = true;
        }
        cells.clear();
        for (int i : at)
            cells << (i >= 0 ? row.value(i) : QVariant());
        if (!take(cells))
            return;
    }
}

ShownRows::ShownRows(const ReportGrid& grid) : source_(grid.exportSource()), count_(grid.rowCount())
{
    if (source_.sql.isEmpty())
        return;
    // In this case the rows are read now, over the main connection, and no second connection is
    // opened later.
    if (platform::db().logIndexInMemory()) {
        readSourceRows(platform::db(), source_, [this](const QVariantList& cells) {
            source_.cells << cells;
            return true;
        });
        // Clearing the query makes read use the collected cells.
        source_.sql.clear();
        return;
    }
    open_ = platform::db().readOnlyOpener();
}

bool ShownRows::read(const std::function<void(const platform::Row&)>& take, platform::PreviewProgress& progress,
                     QString* error) const
{
    const auto columns = std::make_shared<const QStringList>(source_.fields);
    const QString unit = QStringLiteral("行");
    qint64 done = 0;
    progress.report(0, count_, unit);
    const auto pass = [&](const QVariantList& cells) {
        take(platform::Row(columns, cells));
        // With 600 rows the progress is looked at after rows 256 and 512; the closing report gives
        // 600.
        if (++done % kRowsPerLook == 0) {
            if (progress.cancelled())
                return false;
            progress.report(done, count_, unit);
        }
        return true;
    };
    try {
        if (source_.sql.isEmpty()) {
            for (const QVariantList& cells : source_.cells) {
                if (!pass(cells))
                    break;
            }
        } else if (!progress.cancelled()) {
            // Opening derives the key: a while, but on this thread.
            const std::unique_ptr<platform::Database> reader = open_();
            reader->setStatementObserver(gridReadObserver());
            // Declared after reader, so it is destroyed first and its thread never touches a
            // closed connection.
            const CancelWatch watch(*reader, progress);
            readSourceRows(*reader, source_, pass);
        }
    } catch (const std::exception& e) {
        // An interrupted statement can surface as an exception, so a cancel is told apart here
        // from a real read error.
        if (progress.cancelled()) {
            if (error)
                *error = platform::previewCancelledText();
            return false;
        }
        if (error)
            *error = QStringLiteral("读取数据时出错，请稍后重试！\n") + QString::fromUtf8(e.what());
        return false;
    }
    // Catches a cancel that raised no exception: before the query started, between rows, or after
    // the last one.
    if (progress.cancelled()) {
        if (error)
            *error = platform::previewCancelledText();
        return false;
    }
    progress.report(done, count_, unit);
    return true;
}

}  // namespace common
