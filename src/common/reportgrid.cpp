#include "common/reportgrid.h"

#include "common/longjob.h"
#include "common/windowhelpers.h"
#include "platform/export.h"
#include "platform/numbers.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>
#include <numeric>
#include <thread>

namespace common {

namespace {

// Compares two texts by Unicode code point (UTF-16 order differs only for
// characters beyond the basic plane).
int compareCodePoints(const QString& a, const QString& b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x == y)
            continue;
        if (x >= 0xD800 && y >= 0xD800) {
            x = x >= 0xE000 ? char16_t(x - 0x800) : char16_t(x + 0x2000);
            y = y >= 0xE000 ? char16_t(y - 0x800) : char16_t(y + 0x2000);
        }
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Empty cells first, then numbers by value, then texts by code point.
int compareCells(const QVariant& a, const QVariant& b)
{
    const bool aEmpty = a.isNull() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool bEmpty = b.isNull() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty ? 0 : (aEmpty ? -1 : 1);
    const bool aNum = platform::isNumberCell(a);
    const bool bNum = platform::isNumberCell(b);
    if (aNum && bNum) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (aNum != bNum)
        return aNum ? -1 : 1;
    return compareCodePoints(a.toString(), b.toString());
}

// Where the query's final ORDER BY starts (outside brackets and quotes, with
// no LIMIT after it and no parameter in it); -1 when there is none or the
// text is not plain enough to tell.
qsizetype finalOrderAt(const QString& sql)
{
    int depth = 0;
    QChar quote;
    qsizetype orderAt = -1;
    bool limitAfter = false;
    auto wordAt = [&](qsizetype i, const char* word) {
        const QLatin1String w(word);
        if (sql.mid(i, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
        return (i == 0 || !isWordChar(sql.at(i - 1))) && (i + w.size() >= sql.size() || !isWordChar(sql.at(i + w.size())));
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            return -1;  // comments: leave the text alone
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && wordAt(i, "ORDER")) {
            orderAt = i;
            limitAfter = false;
        } else if (depth == 0 && orderAt >= 0 && wordAt(i, "LIMIT")) {
            limitAfter = true;
        }
    }
    if (orderAt < 0 || limitAfter || !quote.isNull() || depth != 0 || sql.mid(orderAt).contains(QLatin1Char('?')))
        return -1;
    return orderAt;
}

// The query without its final ORDER BY: a count or a sum does not need the
// order, and an ordered subquery would make SQLite read the table in index order.
QString withoutFinalOrder(const QString& sql)
{
    const qsizetype at = finalOrderAt(sql);
    return at < 0 ? sql : sql.left(at);
}

// The fields of the query's final ORDER BY when it orders by plain fields of
// its result, each ascending: the order a page can be found by, from the last
// row before it. Empty for any other order (descending, expressions,
// collations, column numbers).
QStringList ascendingOrderFields(const QString& sql, const QStringList& resultFields)
{
    const qsizetype at = finalOrderAt(sql);
    if (at < 0)
        return {};
    QString clause = sql.mid(at + 5).trimmed();
    while (clause.endsWith(QLatin1Char(';')))
        clause = clause.chopped(1).trimmed();
    if (!clause.startsWith(QLatin1String("BY"), Qt::CaseInsensitive) || clause.contains(QLatin1Char('(')))
        return {};
    QStringList fields;
    for (QString term : clause.mid(2).split(QLatin1Char(','))) {
        term = term.trimmed();
        if (term.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive))
            term = term.chopped(4).trimmed();
        if (term.size() > 2 && ((term.startsWith(QLatin1Char('"')) && term.endsWith(QLatin1Char('"')))
                                || (term.startsWith(QLatin1Char('[')) && term.endsWith(QLatin1Char(']')))))
            term = term.mid(1, term.size() - 2);
        if (term.isEmpty() || term.contains(QLatin1Char(' ')) || term.contains(QLatin1Char('"')) || term.contains(QLatin1Char('.'))
            || resultFields.count(term) != 1)
            return {};
        fields << term;
    }
    return fields;
}

// A row's values folded into a running hash, in order: the rows tied on the
// order's fields at a page's end, to check a later read finds them again.
size_t chainHash(size_t seed, const platform::Row& row)
{
    for (const QVariant& v : row.values())
        seed = qHashMulti(seed, v.typeId(), v.toString());
    return seed;
}

const platform::Row& emptyRow()
{
    static const platform::Row row;
    return row;
}

}  // namespace

// One aggregate query run on a worker thread over a read-only connection of
// its own, so a long read never holds up the counter. The connection is
// opened once (opening derives the key, which takes a while) and handed back
// after a read for the next one. Cancelling interrupts the read and waits for
// the thread; a cancelled read reports nothing and gives up its connection.
class BackgroundRead {
public:
    BackgroundRead(std::shared_ptr<platform::Database> kept, std::function<std::unique_ptr<platform::Database>()> open,
                   const QString& sql, const platform::Params& params, std::function<void()> done)
    {
        thread_ = std::thread([this, kept = std::move(kept), open = std::move(open), sql, params, done = std::move(done)]() mutable {
            std::shared_ptr<platform::Database> reader = std::move(kept);
            try {
                if (!reader)
                    reader = open();
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    if (cancelled_)
                        reader->interrupt();
                    reader_ = reader.get();
                }
                result_ = reader->selectOne(sql, params);
                ok_ = true;
            } catch (const std::exception&) {
                // Reported as not read: the footer leaves the sums empty.
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                reader_ = nullptr;
                // An interrupted connection stops every later statement.
                if (ok_ && !cancelled_)
                    handedBack_ = std::move(reader);
            }
            reader.reset();
            if (!cancelled_)
                done();
        });
    }
    ~BackgroundRead() { cancel(); }
    BackgroundRead(const BackgroundRead&) = delete;
    BackgroundRead& operator=(const BackgroundRead&) = delete;

    void cancel()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            cancelled_ = true;
            if (reader_)
                reader_->interrupt();
        }
        wait();
        handedBack_.reset();
    }
    /// Waits for the read to end; true when it read its row.
    bool wait()
    {
        if (thread_.joinable())
            thread_.join();
        return ok_ && !cancelled_;
    }
    const platform::Row& result() const { return result_; }
    /// The connection, for the next read, once a read ended well (after wait).
    std::shared_ptr<platform::Database> takeReader() { return std::move(handedBack_); }

private:
    std::mutex mutex_;
    platform::Database* reader_ = nullptr;
    std::shared_ptr<platform::Database> handedBack_;
    std::atomic<bool> cancelled_{false};
    bool ok_ = false;
    platform::Row result_;
    std::thread thread_;
};

/// Every model alive, so long work can close their kept connections.
QSet<RowsModel*>& liveModels()
{
    static QSet<RowsModel*> models;
    return models;
}

// The rows of the grid. A query's rows are read page by page as the view
// asks for them (only a few pages are kept), so a report of a whole history
// opens at once and holds little memory; the count comes from an aggregate
// query at once, the footer sums from another one, read on a worker thread
// when the result is large. Rows given directly, and a query once the
// operator sorts it, are held whole and sorted in memory.
class RowsModel : public QAbstractTableModel {
public:

    static constexpr int kPageRows = 512;
    static constexpr int kKeptPages = 16;
    /// Results smaller than this are summed at once; larger ones on a worker.
    static constexpr int kSyncSumRows = 5000;

    explicit RowsModel(QObject* parent) : QAbstractTableModel(parent) { liveModels().insert(this); }
    ~RowsModel() override
    {
        liveModels().remove(this);
        cancelSums();
    }

    /// Closes the kept read-only connection; a read under way stops and starts
    /// again once the long work is over.
    void releaseReader()
    {
        reader.reset();
        if (sumsJob)
            startSums();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid())
            return 0;
        return lazy ? lazyCount : int(order.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(columns.size()); }

    const platform::Row* rowAt(int row) const
    {
        if (row < 0 || row >= rowCount())
            return nullptr;
        if (lazy) {
            const platform::Rows* page = pageOf(row / kPageRows);
            const int at = row % kPageRows;
            return page && at < page->size() ? &page->at(at) : nullptr;
        }
        return &rows.at(order.at(row));
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.column() >= columns.size())
            return {};
        if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole && role != Qt::ForegroundRole)
            return {};
        const platform::Row* r = rowAt(index.row());
        if (!r)
            return {};
        const QString& field = columns.at(index.column()).field;
        switch (role) {
        case Qt::DisplayRole: return r->has(field) ? r->text(field) : QString();
        case Qt::TextAlignmentRole:
            if (const Qt::Alignment own = columns.at(index.column()).alignment; own != Qt::Alignment())
                return int(own);
            if (r->has(field) && platform::isNumberCell(r->value(field)))
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            if (paint) {
                const QColor c = paint(*r);
                if (c.isValid())
                    return c;
            }
            return {};
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columns.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role != Qt::DisplayRole)
            return {};
        QString title = columns.at(section).title;
        for (int k = 0; k < keys.size(); ++k) {
            if (keys.at(k).field != columns.at(section).field)
                continue;
            title += keys.at(k).order == Qt::AscendingOrder ? QStringLiteral(" ▲") : QStringLiteral(" ▼");
            if (keys.size() > 1)
                title += QString::number(k + 1);
        }
        return title;
    }

    void setColumns(const QList<GridColumn>& newColumns)
    {
        beginResetModel();
        columns = newColumns;
        fixedColumns = true;
        endResetModel();
    }

    void autoColumns(const QStringList& fields)
    {
        if (fixedColumns)
            return;
        columns.clear();
        for (const QString& f : fields)
            columns << GridColumn{f, f, 80, true};
    }

    void reset(platform::Rows newRows)
    {
        beginResetModel();
        dropQuery();
        rows = std::move(newRows);
        autoColumns(rows.isEmpty() ? QStringList() : rows.first().columns());
        order.resize(rows.size());
        std::iota(order.begin(), order.end(), 0);
        sortRows();
        endResetModel();
    }

    /// Shows the rows of a query. Unsorted, only the count, the footer sums
    /// and the pages in view are read; sorted, every row is read and sorted.
    void resetToQuery(const QString& newSql, const platform::Params& newParams, const QStringList& sumFields)
    {
        beginResetModel();
        dropQuery();
        rows.clear();
        order.clear();
        sql = newSql;
        params = newParams;
        sumsFor = sumFields;
        try {
            if (sql.isEmpty())
                autoColumns({});
            else if (keys.isEmpty())
                openLazily();
            else
                readWhole();
        } catch (...) {
            dropQuery();
            endResetModel();
            throw;
        }
        endResetModel();
    }

    /// The sum of a field over every row: from the aggregate query while the
    /// rows are read page by page, from the rows held otherwise.
    double sumOf(const QString& field) const
    {
        if (lazy)
            return querySums.value(field, 0.0);
        double sum = 0;
        for (const platform::Row& r : rows)
            sum += r.has(field) ? r.number(field) : 0.0;
        return sum;
    }

    /// Reads the sums of fields not yet summed (a footer set after the query).
    void addSums(const QStringList& fields)
    {
        QStringList missing;
        for (const QString& f : fields) {
            if (!sumsFor.contains(f))
                missing << f;
        }
        sumsFor << missing;
        if (lazy && !missing.isEmpty())
            readSums(missing);
    }

    /// True while the sum of a field is still being read (or waits for a long job).
    bool sumPending(const QString& field) const { return lazy && pendingSums.contains(field); }
    /// True when the sum of a field could not be read.
    bool sumFailed(const QString& field) const { return lazy && failedSums.contains(field); }

    /// Waits for the sums being read in the background; false when some
    /// remain unread (a read error, or a long job holds the database).
    bool waitForSums()
    {
        if (lazy && !pendingSums.isEmpty() && sumsJob)
            collectSums(generation);
        return !lazy || (pendingSums.isEmpty() && failedSums.isEmpty());
    }

    /// Called when sums read in the background have arrived.
    std::function<void()> sumsArrived;

    void setKeys(const QList<SortKey>& newKeys)
    {
        if (lazy && !newKeys.isEmpty()) {
            // Sorting orders every row: read them all once, in the query's order.
            platform::Rows whole = platform::db().select(wrapped(QString()), params);
            // When the data changed since the count, show what is there now.
            const bool changed = whole.size() != lazyCount;
            if (changed)
                beginResetModel();
            // The sums now come from the rows held.
            cancelSums();
            pendingSums.clear();
            failedSums.clear();
            lazy = false;
            pages.clear();
            used.clear();
            rows = std::move(whole);
            order.resize(rows.size());
            std::iota(order.begin(), order.end(), 0);
            if (changed) {
                keys = newKeys;
                sortRows();
                endResetModel();
                emit headerDataChanged(Qt::Horizontal, 0, qMax(0, int(columns.size()) - 1));
                return;
            }
        }
        emit layoutAboutToBeChanged();
        const QModelIndexList before = persistentIndexList();
        QList<int> sources;
        for (const QModelIndex& i : before)
            sources << (i.row() < order.size() ? order.at(i.row()) : -1);
        keys = newKeys;
        order.resize(rows.size());
        std::iota(order.begin(), order.end(), 0);
        sortRows();
        // Keep the cursor on the same record.
        QVector<int> where(rows.size());
        for (int i = 0; i < order.size(); ++i)
            where[order.at(i)] = i;
        QModelIndexList after;
        for (int i = 0; i < before.size(); ++i)
            after << (sources.at(i) >= 0 ? index(where.at(sources.at(i)), before.at(i).column()) : QModelIndex());
        changePersistentIndexList(before, after);
        emit layoutChanged();
        emit headerDataChanged(Qt::Horizontal, 0, qMax(0, int(columns.size()) - 1));
    }

    void sortRows()
    {
        if (keys.isEmpty())
            return;
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            for (const SortKey& k : keys) {
                const int c = compareCells(rows.at(a).value(k.field), rows.at(b).value(k.field));
                if (c != 0)
                    return k.order == Qt::AscendingOrder ? c < 0 : c > 0;
            }
            return false;
        });
    }

    /// Calls fn with every row and its position in the order shown until fn
    /// returns false; a query's rows are read again one at a time, not kept,
    /// and given fields, only those of them the query has are read.
    void scanRows(const std::function<bool(int, const platform::Row&)>& fn, const QStringList* onlyFields = nullptr) const
    {
        if (!lazy) {
            for (int i = 0; i < order.size(); ++i) {
                if (!fn(i, rows.at(order.at(i))))
                    return;
            }
            return;
        }
        QStringList picked;
        if (onlyFields) {
            for (const QString& f : *onlyFields) {
                if (queryFields.contains(f) && !picked.contains(quoted(f)))
                    picked << quoted(f);
            }
        }
        auto st = platform::db().prepare(picked.isEmpty() ? wrapped(QString())
                                                          : QStringLiteral("SELECT %1 FROM (\n%2\n)").arg(picked.join(QStringLiteral(", ")),
                                                                                                         innerSql()));
        st->bindAll(params);
        for (int i = 0; st->next(); ++i) {
            if (!fn(i, st->row()))
                return;
        }
    }

    platform::Rows rows;
    QVector<int> order;  // shown position -> row read
    QList<GridColumn> columns;
    QList<SortKey> keys;
    bool fixedColumns = false;
    std::function<QColor(const platform::Row&)> paint;

    // A query read page by page.
    bool lazy = false;
    QString sql;
    platform::Params params;

private:
    void dropQuery()
    {
        cancelSums();
        pendingSums.clear();
        failedSums.clear();
        lazy = false;
        lazyCount = 0;
        pages.clear();
        used.clear();
        orderFields.clear();
        resume.clear();
        querySums.clear();
        sumsFor.clear();
        queryFields.clear();
    }

    /// The query as a subquery, with a tail (LIMIT ...) after it.
    QString innerSql() const
    {
        QString inner = sql.trimmed();
        while (inner.endsWith(QLatin1Char(';')))
            inner = inner.chopped(1).trimmed();
        return inner;
    }

    QString wrapped(const QString& tail) const { return QStringLiteral("SELECT * FROM (\n%1\n)%2").arg(innerSql(), tail); }

    static QString quoted(const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

    /// One aggregate query for the count (when asked) and the sums of the
    /// fields the query has, which it lists in summed in the order read.
    QString aggregateSql(const QStringList& fields, bool withCount, QStringList* summed) const
    {
        QStringList parts;
        if (withCount)
            parts << QStringLiteral("count(*)");
        for (const QString& f : fields) {
            if (queryFields.contains(f)) {
                parts << QStringLiteral("total(%1)").arg(quoted(f));
                *summed << f;
            }
        }
        if (parts.isEmpty())
            return {};
        return QStringLiteral("SELECT %1 FROM (\n%2\n)").arg(parts.join(QStringLiteral(", ")), withoutFinalOrder(innerSql()));
    }

    void readAggregate(const QStringList& fields, bool withCount)
    {
        QStringList summed;
        const QString aggregate = aggregateSql(fields, withCount, &summed);
        if (aggregate.isEmpty())
            return;
        const platform::Row r = platform::db().selectOne(aggregate, params);
        int at = 0;
        if (withCount) {
            lazyCount = int(r.value(0).toLongLong());
            at = 1;
        }
        for (const QString& f : summed)
            querySums.insert(f, r.value(at++).toDouble());
    }

    void openLazily()
    {
        // The query's fields, without reading a row.
        auto st = platform::db().prepare(wrapped(QStringLiteral(" LIMIT 0")));
        st->bindAll(params);
        queryFields = st->columnNames();
        st.reset();
        orderFields = ascendingOrderFields(innerSql(), queryFields);
        readAggregate({}, true);
        lazy = true;
        readSums(sumsFor);
        autoColumns(lazyCount > 0 ? queryFields : QStringList());
        // The first page at once, in the same moment as the count: what the
        // window shows first is what it counted, even before it paints.
        if (lazyCount > 0)
            pageOf(0);
    }

    /// The sums of fields: at once for a small result, for a large one on
    /// a worker thread (the footer shows them when they arrive).
    void readSums(const QStringList& fields)
    {
        QStringList summed;
        for (const QString& f : fields) {
            if (queryFields.contains(f) && !querySums.contains(f) && !pendingSums.contains(f))
                summed << f;
        }
        if (summed.isEmpty())
            return;
        if (lazyCount < kSyncSumRows) {
            readAggregate(summed, false);
            return;
        }
        // A read under way for other fields starts again with these.
        for (const QString& f : summed) {
            failedSums.remove(f);
            pendingSums.insert(f);
        }
        startSums();
    }

    void startSums()
    {
        cancelSums();
        if (pendingSums.isEmpty())
            return;
        const quint64 started = generation;
        if (LongJobRunning()) {
            // The database belongs to the long job: start once it is done.
            QTimer::singleShot(250, this, [this, started] {
                if (started == generation)
                    startSums();
            });
            return;
        }
        // A connection kept from before is only good for the same file.
        if (reader && reader->path() != platform::db().path())
            reader.reset();
        const QString aggregate = aggregateSql(pendingSums.values(), false, &sumsJobFields);
        sumsJob = std::make_unique<BackgroundRead>(std::move(reader), platform::db().readOnlyOpener(), aggregate, params, [this, started] {
            QMetaObject::invokeMethod(this, [this, started] { collectSums(started); }, Qt::QueuedConnection);
        });
    }

    /// Takes the sums of the read started as generation, once it is done.
    void collectSums(quint64 started)
    {
        if (started != generation || !sumsJob)
            return;
        const std::unique_ptr<BackgroundRead> job = std::move(sumsJob);
        const bool ok = job->wait();
        reader = job->takeReader();
        for (int i = 0; i < sumsJobFields.size(); ++i) {
            const QString& f = sumsJobFields.at(i);
            pendingSums.remove(f);
            if (ok)
                querySums.insert(f, job->result().value(i).toDouble());
            else
                failedSums.insert(f);
        }
        sumsJobFields.clear();
        if (sumsArrived)
            sumsArrived();
    }

    /// Stops a background read (interrupted, its thread joined); what it
    /// would have read stays pending.
    void cancelSums()
    {
        ++generation;
        sumsJob.reset();
        sumsJobFields.clear();
    }

    void readWhole()
    {
        rows = platform::db().select(sql, params);
        autoColumns(rows.isEmpty() ? QStringList() : rows.first().columns());
        order.resize(rows.size());
        std::iota(order.begin(), order.end(), 0);
        sortRows();
    }

    const platform::Rows* pageOf(int page) const
    {
        auto it = pages.find(page);
        if (it == pages.end() && LongJobRunning()) {
            // The connection belongs to the long job: nothing is read now.
            static const platform::Rows none;
            return &none;
        }
        if (it == pages.end()) {
            platform::Rows read;
            try {
                if (!readAfterKey(page, &read))
                    read = platform::db().select(
                        wrapped(QStringLiteral(" LIMIT %1 OFFSET %2").arg(kPageRows).arg(qint64(page) * kPageRows)), params);
                noteResumePoint(page, read);
            } catch (const platform::DbError&) {
                // Shown as empty cells; the next refresh reads again.
            }
            // Keep the pages used last; the one just read and the one used
            // before it stay, so two rows held at once remain valid.
            while (used.size() >= kKeptPages) {
                pages.remove(used.takeFirst());
            }
            it = pages.insert(page, std::move(read));
        } else {
            used.removeOne(page);
        }
        used.append(page);
        return &it.value();
    }

    /// Where the rows after a page begin, in the query's order: the order's
    /// fields of its last row, and the rows up to there tied on them (their
    /// number and a hash of them, in order).
    struct ResumePoint {
        QVariantList key;
        qint64 ties = 0;
        size_t tieHash = 0;
    };

    QVariantList orderKey(const platform::Row& row) const
    {
        QVariantList key;
        for (const QString& f : orderFields)
            key << row.value(f);
        return key;
    }

    /// Records where the rows after a page just read begin, when that can be told.
    void noteResumePoint(int page, const platform::Rows& read) const
    {
        if (orderFields.isEmpty() || read.isEmpty())
            return;
        ResumePoint point;
        point.key = orderKey(read.last());
        for (const QVariant& v : point.key) {
            if (v.isNull())
                return;  // a null sorts apart from every value compared
        }
        qsizetype first = read.size();
        while (first > 0 && orderKey(read.at(first - 1)) == point.key)
            --first;
        if (first == 0 && page > 0) {
            // The whole page is tied: the run may have begun before it.
            const auto before = resume.constFind(page - 1);
            if (before == resume.constEnd())
                return;
            if (before->key == point.key) {
                point.ties = before->ties;
                point.tieHash = before->tieHash;
            }
        }
        for (qsizetype i = first; i < read.size(); ++i)
            point.tieHash = chainHash(point.tieHash, read.at(i));
        point.ties += read.size() - first;
        resume.insert(page, point);
    }

    /// Reads the page after one whose end is known, by the order's fields,
    /// so that reading on to the end stays linear. False when the page before
    /// is not known or the rows tied at its end are not found again in the
    /// same order (then the page is read by its position, as is a page
    /// jumped to).
    bool readAfterKey(int page, platform::Rows* read) const
    {
        if (orderFields.isEmpty() || page == 0)
            return false;
        const auto from = resume.constFind(page - 1);
        if (from == resume.constEnd())
            return false;
        const ResumePoint& point = from.value();
        // Rows tied past what an offset would skip: no gain.
        if (point.ties >= qint64(page) * kPageRows)
            return false;
        QStringList left;
        QStringList right;
        platform::Params all = params;
        for (int i = 0; i < orderFields.size(); ++i) {
            left << quoted(orderFields.at(i));
            right << QStringLiteral("?");
            all << point.key.at(i);
        }
        const QString where = QStringLiteral(" WHERE (%1) >= (%2) LIMIT %3")
                                  .arg(left.join(QStringLiteral(", ")), right.join(QStringLiteral(", ")))
                                  .arg(point.ties + kPageRows);
        auto st = platform::db().prepare(wrapped(where));
        st->bindAll(all);
        size_t hash = 0;
        qint64 at = 0;
        platform::Rows rows;
        while (st->next()) {
            if (at < point.ties) {
                hash = chainHash(hash, st->row());
            } else {
                rows << st->row();
            }
            ++at;
        }
        if (at < point.ties || hash != point.tieHash)
            return false;
        *read = std::move(rows);
        return true;
    }

    int lazyCount = 0;
    QStringList queryFields;
    QStringList sumsFor;
    QHash<QString, double> querySums;
    QSet<QString> pendingSums;
    QSet<QString> failedSums;
    QStringList sumsJobFields;
    std::unique_ptr<BackgroundRead> sumsJob;
    /// The read-only connection of the footer sums, kept between reads.
    std::shared_ptr<platform::Database> reader;
    quint64 generation = 0;
    mutable QHash<int, platform::Rows> pages;
    mutable QList<int> used;
    /// The order's fields when pages can be read by them; empty: by position.
    QStringList orderFields;
    mutable QHash<int, ResumePoint> resume;
};

// The footer row: one cell under each visible column, following the
// column widths and the horizontal scrolling of the view.
class GridFooter : public QWidget {
public:
    explicit GridFooter(ReportGrid* grid) : QWidget(grid), grid_(grid)
    {
        setObjectName(QStringLiteral("footer"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    QSize sizeHint() const override { return {100, fontMetrics().height() + 10}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        QTableView* view = grid_->view_;
        QHeaderView* header = view->horizontalHeader();
        const int x0 = view->frameWidth() + (view->verticalHeader()->isVisible() ? view->verticalHeader()->width() : 0);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        const QList<GridColumn>& columns = grid_->model_->columns;
        p.setClipRect(QRect(x0, 0, view->viewport()->width(), height()));
        for (int c = 0; c < columns.size(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QRect cell(x0 + header->sectionViewportPosition(c), 1, header->sectionSize(c), height() - 1);
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(cell.topRight(), cell.bottomRight());
            const auto kind = grid_->footers_.value(columns.at(c).field, {FooterKind::None, QString()}).first;
            if (kind == FooterKind::None)
                continue;
            const QString text = grid_->shownFooterText(columns.at(c).field);
            const QRect inner = cell.adjusted(4, 0, -4, 0);
            const int align = (kind == FooterKind::Text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
            QFont f = font();
            f.setBold(true);
            p.setFont(f);
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(inner, align, QFontMetrics(f).elidedText(text, Qt::ElideRight, inner.width()));
        }
    }

private:
    ReportGrid* grid_;
};

namespace {

// Shows a cell's whole text as its tooltip, only when the cell cuts it.
class CutTextDelegate : public QStyledItemDelegate {
public:
    CutTextDelegate(ReportGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem&, const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return false;
        const QString tip = grid_->cutTextTip(index.row(), index.column());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), tip, view->viewport());
        return true;
    }

private:
    ReportGrid* grid_;
};

}  // namespace

ReportGrid::ReportGrid(QWidget* parent) : QWidget(parent)
{
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("view"));
    model_ = new RowsModel(this);
    model_->sumsArrived = [this] { updateFooter(); };
    view_->setModel(model_);
    view_->setItemDelegate(new CutTextDelegate(this));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->setAlternatingRowColors(true);
    view_->verticalHeader()->setDefaultSectionSize(24);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->hide();
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->viewport()->installEventFilter(this);

    footer_ = new GridFooter(this);

    findBar_ = new QWidget(this);
    findBar_->setObjectName(QStringLiteral("findBar"));
    auto* findLayout = new QHBoxLayout(findBar_);
    findLayout->setContentsMargins(4, 2, 4, 2);
    findLayout->addWidget(new QLabel(QStringLiteral("查找："), findBar_));
    findEdit_ = new QLineEdit(findBar_);
    findEdit_->setObjectName(QStringLiteral("findEdit"));
    findLayout->addWidget(findEdit_, 1);
    auto* next = new QPushButton(QStringLiteral("查找下一个"), findBar_);
    next->setObjectName(QStringLiteral("findNext"));
    findLayout->addWidget(next);
    findResult_ = new QLabel(findBar_);
    findResult_->setObjectName(QStringLiteral("findResult"));
    findLayout->addWidget(findResult_);
    auto* close = new QToolButton(findBar_);
    close->setObjectName(QStringLiteral("findClose"));
    close->setText(QStringLiteral("关闭"));
    close->setAutoRaise(true);
    findLayout->addWidget(close);
    findBar_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(findBar_);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);
    footer_->hide();

    auto* find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &ReportGrid::showFindBar);
    auto* hideFind = new QShortcut(QKeySequence(Qt::Key_Escape), findBar_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(hideFind, &QShortcut::activated, findBar_, [this] {
        findBar_->hide();
        view_->setFocus();
    });
    auto runFind = [this] { findNext(findEdit_->text()); };
    connect(findEdit_, &QLineEdit::returnPressed, this, runFind);
    connect(next, &QPushButton::clicked, this, runFind);
    connect(close, &QToolButton::clicked, this, [this] {
        findBar_->hide();
        view_->setFocus();
    });

    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        const bool add = (clickModifiers_ | QApplication::keyboardModifiers()) & Qt::ControlModifier;
        sortByColumn(section, add);
    });
    connect(header, &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::geometriesChanged, footer_, qOverload<>(&QWidget::update));
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { emit rowActivated(i.row()); });
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { emit currentRowChanged(i.isValid() ? i.row() : -1); });
}

bool ReportGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Remember the keys held at a click on a title (Ctrl adds a sort key).
    if (watched == view_->horizontalHeader()->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
        clickModifiers_ = static_cast<QMouseEvent*>(event)->modifiers();
    return QWidget::eventFilter(watched, event);
}

void ReportGrid::setColumns(const QList<GridColumn>& columns)
{
    model_->setColumns(columns);
    applyColumnLayout();
    updateFooter();
}

void ReportGrid::applyColumnLayout()
{
    const QList<GridColumn>& columns = model_->columns;
    for (int i = 0; i < columns.size(); ++i) {
        view_->setColumnWidth(i, columns[i].width);
        view_->setColumnHidden(i, !columns[i].visible);
    }
}

void releaseGridReaders()
{
    for (RowsModel* model : liveModels())
        model->releaseReader();
}

bool ReportGrid::setQuery(const QString& sql, const platform::Params& params)
{
    sql_ = sql;
    params_ = params;
    return refresh();
}

bool ReportGrid::refresh()
{
    const int keep = currentRow();
    const bool autoColumns = !model_->fixedColumns;
    QStringList sums;
    for (auto it = footers_.cbegin(); it != footers_.cend(); ++it) {
        if (it.value().first == FooterKind::Sum)
            sums << it.key();
    }
    // A statement that cannot even be prepared (a table gone, a damaged
    // schema) leaves the grid as it was; a failure while reading leaves it
    // empty. Either way the error is shown and the window stays usable.
    if (!sql_.isEmpty() && !ReadOrReport([&] { platform::db().prepare(sql_); }))
        return false;
    if (!ReadOrReport([&] { model_->resetToQuery(sql_, params_, sums); }))
        return false;
    if (autoColumns)
        applyColumnLayout();
    if (rowCount() > 0)
        setCurrentRow(0);
    updateFooter();
    if (keep >= 0 && keep < rowCount())
        setCurrentRow(keep);
    return true;
}

void ReportGrid::setRows(const platform::Rows& rows)
{
    const bool autoColumns = !model_->fixedColumns;
    model_->reset(rows);
    if (autoColumns)
        applyColumnLayout();
    if (!rows.isEmpty())
        setCurrentRow(0);
    updateFooter();
}

int ReportGrid::rowCount() const { return model_->rowCount(); }

int ReportGrid::currentRow() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ReportGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    int column = view_->currentIndex().isValid() ? view_->currentIndex().column() : 0;
    if (view_->isColumnHidden(column)) {
        for (column = 0; column < model_->columnCount() && view_->isColumnHidden(column); ++column) {
        }
    }
    view_->setCurrentIndex(model_->index(row, qMin(column, qMax(0, model_->columnCount() - 1))));
}

const platform::Row& ReportGrid::rowAt(int row) const
{
    const platform::Row* r = model_->rowAt(row);
    return r ? *r : emptyRow();
}

QString ReportGrid::textAt(int row, const QString& field) const
{
    const platform::Row& r = rowAt(row);
    return r.has(field) ? r.text(field) : QString();
}

QVariant ReportGrid::valueAt(int row, const QString& field) const
{
    const platform::Row& r = rowAt(row);
    return r.has(field) ? r.value(field) : QVariant();
}

QStringList ReportGrid::visibleTitles() const
{
    QStringList out;
    for (const GridColumn& c : model_->columns) {
        if (c.visible)
            out << c.title;
    }
    return out;
}

QStringList ReportGrid::visibleFields() const
{
    QStringList out;
    for (const GridColumn& c : model_->columns) {
        if (c.visible)
            out << c.field;
    }
    return out;
}

platform::ExportTable ReportGrid::exportHead() const
{
    platform::ExportTable table;
    for (int i = 0; i < model_->columns.size(); ++i) {
        const GridColumn& c = model_->columns.at(i);
        if (!c.visible)
            continue;
        table.titles << c.title;
        table.widths << view_->columnWidth(i);
    }
    return table;
}

platform::ExportTable ReportGrid::exportTable() const
{
    platform::ExportTable table = exportHead();
    table.rows.reserve(rowCount());
    forEachExportRow([&](const QVariantList& cells) { table.rows << cells; });
    return table;
}

void ReportGrid::forEachExportRow(const std::function<void(const QVariantList&)>& fn) const
{
    const QStringList fields = visibleFields();
    QVariantList cells;
    // Where each field sits in the row, found once for rows of one query.
    const QStringList* mappedFor = nullptr;
    QVector<int> at;
    model_->scanRows([&](int, const platform::Row& row) {
        if (&row.columns() != mappedFor) {
            mappedFor = &row.columns();
            at.clear();
            for (const QString& f : fields)
                at << row.columns().indexOf(f);
        }
        cells.clear();
        for (int i : at)
            cells << (i >= 0 ? row.value(i) : QVariant());
        fn(cells);
        return true;
    }, &fields);
}

void ReportGrid::setFooter(const QString& field, FooterKind kind, const QString& text)
{
    if (kind == FooterKind::None)
        footers_.remove(field);
    else
        footers_.insert(field, {kind, text});
    if (kind == FooterKind::Sum)
        model_->addSums({field});
    updateFooter();
}

QString ReportGrid::footerText(const QString& field) const
{
    if (footers_.value(field).first == FooterKind::Sum)
        model_->waitForSums();
    return shownFooterText(field);
}

QString ReportGrid::shownFooterText(const QString& field) const
{
    const auto f = footers_.value(field, {FooterKind::None, QString()});
    switch (f.first) {
    case FooterKind::None: return {};
    case FooterKind::Text: return f.second;
    case FooterKind::Count: return QString::number(rowCount());
    case FooterKind::Sum:
        if (model_->sumPending(field))
            return QStringLiteral("…");
        if (model_->sumFailed(field))
            return {};
        return platform::formatNumber(platform::roundToFen(model_->sumOf(field)));
    }
    return {};
}

bool ReportGrid::waitForFooter()
{
    const bool done = model_->waitForSums();
    updateFooter();
    return done;
}

void ReportGrid::setRowColour(std::function<QColor(const platform::Row&)> paint)
{
    model_->paint = std::move(paint);
    view_->viewport()->update();
}

QColor ReportGrid::rowColour(int row) const
{
    const platform::Row* r = model_->rowAt(row);
    if (!r || !model_->paint)
        return {};
    return model_->paint(*r);
}

void ReportGrid::setSortKeys(const QList<SortKey>& keys) { model_->setKeys(keys); }

QList<SortKey> ReportGrid::sortKeys() const { return model_->keys; }

void ReportGrid::sortByColumn(int column, bool addToSort)
{
    if (column < 0 || column >= model_->columns.size())
        return;
    const QString field = model_->columns.at(column).field;
    QList<SortKey> keys = model_->keys;
    auto it = std::find_if(keys.begin(), keys.end(), [&](const SortKey& k) { return k.field == field; });
    if (addToSort) {
        if (it != keys.end())
            it->order = it->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        else
            keys << SortKey{field, Qt::AscendingOrder};
    } else {
        Qt::SortOrder order = Qt::AscendingOrder;
        if (keys.size() == 1 && it != keys.end())
            order = it->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        keys = {SortKey{field, order}};
    }
    setSortKeys(keys);
}

void ReportGrid::showFindBar()
{
    findBar_->show();
    findResult_->clear();
    findEdit_->setFocus();
    findEdit_->selectAll();
}

bool ReportGrid::findNext(const QString& text)
{
    findResult_->clear();
    const int rows = rowCount();
    if (text.isEmpty() || rows == 0)
        return false;
    const int start = currentRow();
    QList<int> shown;
    for (int c = 0; c < model_->columns.size(); ++c) {
        if (!view_->isColumnHidden(c))
            shown << c;
    }
    auto matchIn = [&](const platform::Row& r) {
        for (int c : shown) {
            const QString& field = model_->columns.at(c).field;
            if (r.has(field) && r.text(field).contains(text, Qt::CaseInsensitive))
                return c;
        }
        return -1;
    };
    // One pass in the order shown: the first match after the cursor, else
    // the first from the top (wrapping round to the cursor's own row).
    int foundRow = -1;
    int foundColumn = -1;
    int wrapRow = -1;
    int wrapColumn = -1;
    model_->scanRows([&](int row, const platform::Row& r) {
        if (row <= start && wrapRow >= 0)
            return true;
        const int c = matchIn(r);
        if (c < 0)
            return true;
        if (row > start) {
            foundRow = row;
            foundColumn = c;
            return false;
        }
        wrapRow = row;
        wrapColumn = c;
        return true;
    });
    if (foundRow < 0) {
        foundRow = wrapRow;
        foundColumn = wrapColumn;
    }
    if (foundRow >= 0 && foundRow < rows) {
        const QModelIndex i = model_->index(foundRow, foundColumn);
        view_->setCurrentIndex(i);
        view_->scrollTo(i);
        return true;
    }
    findResult_->setText(QStringLiteral("找不到“%1”").arg(text));
    return false;
}

QString ReportGrid::cutTextTip(int row, int column) const
{
    const QModelIndex i = model_->index(row, column);
    if (!i.isValid() || view_->isColumnHidden(column))
        return {};
    const QString text = model_->data(i, Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    const int margin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
    const int room = view_->columnWidth(column) - 2 * margin;
    return view_->fontMetrics().horizontalAdvance(text) > room ? text : QString();
}

void ReportGrid::updateFooter()
{
    footer_->setVisible(!footers_.isEmpty());
    footer_->update();
}

}  // namespace common
