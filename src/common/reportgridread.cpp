// The grid reads a query on a worker thread over a read-only connection, so
// the window never waits for it: first the query's first page (or, sorted,
// every row, sorted there too), then its count and footer sums in one pass;
// the rows counted are then told to the view a step at a time.
// What the grid showed stays until the first page is there; a read that
// fails leaves the grid empty; a new read interrupts the one under way.

#include "common/reportgridmodel.h"

#include "common/longjob.h"

#include <QTimer>

#include <algorithm>
#include <numeric>

namespace common {

void RowsModel::swapShown(Shown& other)
{
    dropPageRead();
    std::swap(rows, other.rows);
    std::swap(order, other.order);
    if (!fixedColumns)
        std::swap(columns, other.autoColumns);
    std::swap(lazy, other.lazy);
    std::swap(sql, other.sql);
    std::swap(params, other.params);
    std::swap(lazyCount, other.lazyCount);
    std::swap(queryFields, other.queryFields);
    std::swap(sumsFor, other.sumsFor);
    std::swap(querySums, other.querySums);
    std::swap(pendingSums, other.pendingSums);
    std::swap(failedSums, other.failedSums);
    std::swap(pages, other.pages);
    std::swap(used, other.used);
    std::swap(orderFields, other.orderFields);
    std::swap(resume, other.resume);
    std::swap(failed, other.failed);
}

void RowsModel::startPageRead(int page) const
{
    // One at a time: when that one lands the view asks again for what it shows.
    if (pageJob)
        return;
    if (pageReader && pageReader->path() != platform::db().path())
        pageReader.reset();
    const quint64 ticket = ++pageTicket;
    auto out = std::make_shared<platform::Rows>();
    pageRows = out;
    pageJobPage = page;
    const QString sql = wrapped(QStringLiteral(" LIMIT %1 OFFSET %2").arg(kPageRows).arg(qint64(page) * kPageRows));
    BackgroundRead::Work work = [sql, params = params, out](platform::Database& r) { *out = r.select(sql, params); };
    auto* self = const_cast<RowsModel*>(this);
    pageJob = std::make_unique<BackgroundRead>(std::move(pageReader), platform::db().readOnlyOpener(), std::move(work), [self, ticket] {
        QMetaObject::invokeMethod(self, [self, ticket] { self->landPage(ticket); }, Qt::QueuedConnection);
    });
}

void RowsModel::landPage(quint64 ticket)
{
    if (ticket != pageTicket || !pageJob)
        return;
    const std::unique_ptr<BackgroundRead> job = std::move(pageJob);
    const int page = pageJobPage;
    pageJobPage = -1;
    const std::shared_ptr<platform::Rows> out = std::move(pageRows);
    const bool ok = job->wait();
    if (ok)
        pageReader = job->takeReader();
    // A page that could not be read shows empty cells, as one read at once
    // does; the next refresh reads it again.
    if (lazy) {
        if (ok)
            noteResumePoint(page, *out);
        keepPage(page, ok ? std::move(*out) : platform::Rows());
    }
    // The view asks again for what it shows: this page's cells, and a
    // page it moved on to meanwhile.
    if (rowCount() > 0 && !columns.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, int(columns.size()) - 1));
}

void RowsModel::dropPageRead() const
{
    ++pageTicket;
    pageRows.reset();
    pageJobPage = -1;
    if (pageJob) {
        pageJob->interrupt();
        retired.push_back(std::move(pageJob));
    }
}

void RowsModel::dropReadJob()
{
    ++readTicket;
    landed.reset();
    if (readJob) {
        // Interrupted, not waited for: it ends on its own in a moment.
        readJob->interrupt();
        retired.push_back(std::move(readJob));
    }
    std::erase_if(retired, [](const std::unique_ptr<BackgroundRead>& job) { return job->finished(); });
}

void RowsModel::showBeforeAgain()
{
    if (readPhase == 2 && before) {
        // The count never came: show what was there before the read.
        beginResetModel();
        cancelSums();
        swapShown(*before);
        endResetModel();
        if (lazy && !pendingSums.isEmpty())
            startSums();
    }
    before.reset();
    readPhase = 0;
}

void RowsModel::retireRead()
{
    dropReadJob();
    showBeforeAgain();
}

std::function<std::unique_ptr<platform::Database>()> RowsModel::opener() const
{
    auto open = platform::db().readOnlyOpener();
    if (readerCacheBytes <= 0)
        return open;
    return [open = std::move(open), kib = readerCacheBytes / 1024] {
        std::unique_ptr<platform::Database> r = open();
        r->execScript(QStringLiteral("PRAGMA cache_size=-%1").arg(kib));
        return r;
    };
}

void RowsModel::readAhead(const QString& aheadSql, const platform::Params& aheadParams)
{
    // A file kept to the window's connection is read on it: nothing to open.
    if (aheadJob || readJob || sumsJob || LongJobRunning() || platform::db().logIndexInMemory())
        return;
    if (reader && reader->path() != platform::db().path())
        reader.reset();
    if (reader && aheadSql.isEmpty())
        return;
    const quint64 ticket = ++aheadTicket;
    readWaits = std::make_shared<std::atomic<bool>>(false);
    BackgroundRead::Work work = [aheadSql, aheadParams, waits = readWaits](platform::Database& r) {
        // A query set meanwhile goes first: it reads the same pages.
        if (!aheadSql.isEmpty() && !*waits)
            r.select(aheadSql, aheadParams);
    };
    aheadJob = std::make_unique<BackgroundRead>(std::move(reader), opener(), std::move(work), [this, ticket] {
        QMetaObject::invokeMethod(this, [this, ticket] { landAhead(ticket); }, Qt::QueuedConnection);
    });
}

void RowsModel::landAhead(quint64 ticket)
{
    if (ticket != aheadTicket || !aheadJob)
        return;
    const std::unique_ptr<BackgroundRead> job = std::move(aheadJob);
    // One that failed is no loss: the next read opens its own connection and reports why.
    if (job->wait())
        reader = job->takeReader();
    if (readPhase != 0 && !readJob)
        startPhase(readPhase);
}

void RowsModel::startPhase(int phase)
{
    readPhase = phase;
    const quint64 ticket = ++readTicket;
    if (LongJobRunning()) {
        // The database belongs to the long job: start once it is done.
        QTimer::singleShot(250, this, [this, ticket, phase] {
            if (ticket == readTicket && !readJob)
                startPhase(phase);
        });
        return;
    }
    // The connection is being opened or read ahead: the read starts on it then.
    if (aheadJob) {
        *readWaits = true;
        return;
    }
    // A connection kept from before is only good for the same file.
    if (reader && reader->path() != platform::db().path())
        reader.reset();
    auto out = std::make_shared<Landed>();
    landed = out;
    BackgroundRead::Work work;
    QString inner = readSql.trimmed();
    while (inner.endsWith(QLatin1Char(';')))
        inner = inner.chopped(1).trimmed();
    if (phase == 1 && readRows) {
        work = [read = readRows, keys = readKeys, times = timeFields(), out](platform::Database& r) {
            out->rows = read(r);
            if (!out->rows.isEmpty())
                out->fields = out->rows.first().columns();
            out->whole = true;
            out->order.resize(out->rows.size());
            std::iota(out->order.begin(), out->order.end(), 0);
            sortOrder(out->rows, keys, out->order, times);
        };
    } else if (phase == 1) {
        work = [inner, params = readParams, keys = readKeys, times = timeFields(), hold = holdRows, out](platform::Database& r) {
            // The count and sums read the same state of the file as the
            // first page: one read transaction over both phases.
            r.execScript(QStringLiteral("BEGIN"));
            {
                auto st = r.prepare(QStringLiteral("SELECT * FROM (\n%1\n) LIMIT 0").arg(inner));
                st->bindAll(params);
                out->fields = st->columnNames();
            }
            const bool whole = hold || !keys.isEmpty();
            const QString tail = whole ? QString() : QStringLiteral(" LIMIT %1").arg(kPageRows);
            out->rows = r.select(QStringLiteral("SELECT * FROM (\n%1\n)%2").arg(inner, tail), params);
            out->whole = whole || out->rows.size() < kPageRows;
            out->order.resize(out->rows.size());
            std::iota(out->order.begin(), out->order.end(), 0);
            sortOrder(out->rows, keys, out->order, times);
            if (out->whole)
                r.execScript(QStringLiteral("COMMIT"));
        };
    } else {
        const QString aggregate = aggregateSql(pendingSums.values(), true, &out->summed);
        work = [aggregate, params = params, out](platform::Database& r) {
            out->aggregate = r.selectOne(aggregate, params);
            if (!r.autocommit())
                r.execScript(QStringLiteral("COMMIT"));
        };
    }
    readJob = std::make_unique<BackgroundRead>(std::move(reader), opener(), std::move(work), [this, ticket] {
        QMetaObject::invokeMethod(this, [this, ticket] { landPhase(ticket); }, Qt::QueuedConnection);
    });
}

bool RowsModel::finishRead()
{
    if (aheadJob)
        landAhead(aheadTicket);
    if (readPhase == 3) {
        // The rows counted not told yet: all of them now.
        const quint64 ticket = readTicket;
        tellUpTo(counted);
        if (ticket == readTicket)
            endRead();
        return true;
    }
    // A read put off while a long job held the database starts now.
    if (!readJob && readPhase != 0 && !LongJobRunning())
        startPhase(readPhase);
    if (!readJob)
        return false;
    landPhase(readTicket);
    return true;
}

void RowsModel::landPhase(quint64 ticket)
{
    if (ticket != readTicket || !readJob)
        return;
    const std::unique_ptr<BackgroundRead> job = std::move(readJob);
    const bool ok = job->wait();
    if (ok)
        reader = job->takeReader();
    if (!ok) {
        failRead(job->error());
        return;
    }
    if (readPhase == 1)
        landFirstPage();
    else
        landCount();
}

void RowsModel::landFirstPage()
{
    const std::shared_ptr<Landed> out = std::move(landed);
    cancelSums();
    beginResetModel();
    auto shownBefore = std::make_unique<Shown>();
    swapShown(*shownBefore);
    sql = readSql;
    params = readParams;
    sumsFor = readSumFields;
    queryFields = out->fields;
    if (out->whole) {
        rows = std::move(out->rows);
        order = std::move(out->order);
        if (keys != readKeys) {
            // Sorted again by the operator while they were read.
            order.resize(rows.size());
            std::iota(order.begin(), order.end(), 0);
            sortRows();
        }
        autoColumns(rows.isEmpty() ? QStringList() : queryFields);
        readPhase = 0;
    } else {
        lazy = true;
        orderFields = ascendingOrderFields(innerSql(), queryFields);
        lazyCount = int(out->rows.size());
        noteResumePoint(0, out->rows);
        pages.insert(0, std::move(out->rows));
        used << 0;
        autoColumns(queryFields);
        for (const QString& f : sumsFor) {
            if (queryFields.contains(f))
                pendingSums.insert(f);
        }
        before = std::move(shownBefore);
    }
    endResetModel();
    if (pageLanded)
        pageLanded();
    if (readPhase == 0) {
        endRead();
        return;
    }
    startPhase(2);
}

void RowsModel::landCount()
{
    const std::shared_ptr<Landed> out = std::move(landed);
    before.reset();
    counted = int(out->aggregate.value(0).toLongLong());
    int at = 1;
    for (const QString& f : out->summed) {
        querySums.insert(f, out->aggregate.value(at++).toDouble());
        pendingSums.remove(f);
    }
    if (counted < lazyCount) {
        // Fewer rows than the first page had: the data changed between.
        beginRemoveRows({}, counted, lazyCount - 1);
        lazyCount = counted;
        endRemoveRows();
    }
    // Sums asked for after the count's read began are read on their own.
    if (!pendingSums.isEmpty())
        startSums();
    readPhase = 3;
    tellCounted(readTicket);
}

void RowsModel::tellUpTo(int upTo)
{
    // Rows added after those shown: the view keeps its current row,
    // selection and scroll position.
    if (upTo <= lazyCount)
        return;
    beginInsertRows({}, lazyCount, upTo - 1);
    lazyCount = upTo;
    endInsertRows();
}

void RowsModel::tellCounted(quint64 ticket)
{
    if (ticket != readTicket || readPhase != 3)
        return;
    tellUpTo(counted - lazyCount > kToldRows ? lazyCount + kToldRows : counted);
    // The view's slots may have started another read meanwhile.
    if (ticket != readTicket)
        return;
    if (lazyCount < counted) {
        // The rest in the next turns: on a timer, not a posted event, so
        // that the window's own timers run between the steps too.
        QTimer::singleShot(1, this, [this, ticket] { tellCounted(ticket); });
        return;
    }
    endRead();
}

void RowsModel::endRead()
{
    readPhase = 0;
    if (readLanded)
        readLanded(true, QString());
}

void RowsModel::failRead(const QString& error)
{
    landed.reset();
    showFailed();
    if (readLanded)
        readLanded(false, error);
}

void RowsModel::showFailed()
{
    // Neither the rows shown before the read nor a first page without its
    // count are the answer: the list is empty, its sums too.
    dropReadJob();
    before.reset();
    readPhase = 0;
    beginResetModel();
    clearShown();
    failed = true;
    endResetModel();
}

}  // namespace common
