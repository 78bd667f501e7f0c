#pragma once
// The inside of ReportGrid, shared by its own three files only: the rows
// model (reportgridmodel.cpp), the footer sums read in the background and
// the footer row (reportgridsums.cpp), and the view (reportgrid.cpp).
// Nothing outside the grid includes this header.

#include "common/reportgrid.h"
#include "common/workerread.h"
#include "platform/database/database.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace common {

/// The query without its final ORDER BY: a count or a sum does not need the
/// order, and an ordered subquery would make SQLite read the table in index order.
QString withoutFinalOrder(const QString& sql);
/// The fields of the query's final ORDER BY when they are plain ascending
/// fields of its result (the order pages can be read by); empty otherwise.
QStringList ascendingOrderFields(const QString& sql, const QStringList& resultFields);
/// Orders positions of rows by keys, first key first (stable).
void sortOrder(const platform::Rows& rows, const QList<SortKey>& keys, QVector<int>& order, const QSet<QString>& timeFields = {});

class RowsModel;
/// Every model alive, so long work can close their kept connections.
QSet<RowsModel*>& liveModels();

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
    /// Rows the view is told of in one turn of the event loop once the
    /// count is in: its header keeps about 8 bytes a row, fresh memory
    /// faulted in as it takes them (1 MiB a turn here), so a million rows
    /// told at once hold the window for a quarter of a second.
    static constexpr int kToldRows = 1 << 17;

    explicit RowsModel(QObject* parent);
    ~RowsModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(columns.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    /// The row at a shown position; null when there is none (or its page
    /// cannot be read now).
    const platform::Row* rowAt(int row) const;

    void setColumns(const QList<GridColumn>& newColumns);
    void autoColumns(const QStringList& fields);

    /// Shows rows already read.
    void reset(platform::Rows newRows);
    /// Starts reading a query on a worker; what is shown stays until its
    /// first page is there. Unsorted, the first page comes first, then the
    /// count and the footer sums in one pass (a result of less than a page
    /// is held whole at once); sorted, every row is read and sorted. A read
    /// still under way is interrupted: the last one started wins.
    void startQuery(const QString& newSql, const platform::Params& newParams, const QStringList& sumFields);
    /// Starts reading rows with a function on a worker, held whole once read
    /// (as a query's rows sorted by the operator); the rest as startQuery.
    void startRowsRead(const std::function<platform::Rows(platform::Database&)>& read);
    /// True while a query is being read (its first page, or its count, or
    /// the view is still being told the rows counted).
    bool reading() const { return readPhase != 0; }
    /// True while the count is still being read (the first page is shown).
    bool countPending() const { return readPhase == 2; }
    /// True while the first page is shown and the rest of the rows are not
    /// yet all there: the count is being read, or the view told the rows.
    bool restPending() const { return readPhase == 2 || readPhase == 3; }
    /// True when the last read failed: the grid shows no rows and no sums.
    bool readFailed() const { return failed; }
    /// Stops a read under way and shows nothing, as after a read that failed
    /// (a statement that could not even be prepared).
    void showFailed();
    /// Waits for the read under way and takes what it read now; false when
    /// nothing could be waited for (a long job holds the database).
    bool finishRead();
    /// Called with the first page shown (or the rows held whole).
    std::function<void()> pageLanded;
    /// Called when a read has ended: ok, or the error (nothing is shown then).
    std::function<void(bool ok, const QString& error)> readLanded;

    void setKeys(const QList<SortKey>& newKeys);
    void sortRows();
    /// The fields of the columns that show a time of day (they sort by the time).
    QSet<QString> timeFields() const;

    /// Calls fn with every row and its position in the order shown until fn
    /// returns false; a query's rows are read again one at a time, not kept,
    /// and given fields, only those of them the query has are read.
    void scanRows(const std::function<bool(int, const platform::Row&)>& fn, const QStringList* onlyFields = nullptr) const;
    /// The statement scanRows runs for a query (only the fields asked for, when given).
    QString scanSql(const QStringList* onlyFields = nullptr) const;

    // Footer sums (reportgridsums.cpp).

    /// The sum of a field over every row: from the aggregate query while the
    /// rows are read page by page, from the rows held otherwise.
    double sumOf(const QString& field) const;
    /// Reads the sums of fields not yet summed (a footer set after the query).
    void addSums(const QStringList& fields);
    /// True while the sum of a field is still being read (or waits for a long job).
    bool sumPending(const QString& field) const { return lazy && pendingSums.contains(field); }
    /// True when the sum of a field could not be read.
    bool sumFailed(const QString& field) const { return lazy && failedSums.contains(field); }
    /// Waits for the sums being read in the background; false when some
    /// remain unread (a read error, or a long job holds the database).
    bool waitForSums();
    /// Hands the kept read-only connections and the reads under way to
    /// stopped; a read under way starts again once the long work is over.
    void releaseReader(StoppedReads& stopped);
    /// Reads ahead on the read-only connection on a worker, opening it first
    /// when there is none (ReportGrid::readAhead); a read started meanwhile
    /// waits for it there.
    void readAhead(const QString& aheadSql, const platform::Params& aheadParams);
    /// The page cache of the connections opened for the reads, in bytes; 0
    /// for the opener's small one.
    qint64 readerCacheBytes = 0;

    /// Called when sums read in the background have arrived.
    std::function<void()> sumsArrived;
    /// Called as the connections are released: what else the grid reads
    /// in the background stops there too.
    std::function<void(StoppedReads&)> readersReleased;

    platform::Rows rows;
    QVector<int> order;  // shown position -> row read
    QList<GridColumn> columns;
    QList<SortKey> keys;
    bool fixedColumns = false;
    /// Every row of a query is read at once and held.
    bool holdRows = false;
    std::function<QColor(const platform::Row&)> paint;

    // A query read page by page.
    bool lazy = false;
    QString sql;
    platform::Params params;

private:
    void dropQuery();
    /// No rows, no query (inside a model reset).
    void clearShown();
    /// The query as a subquery, with a tail (LIMIT ...) after it.
    QString innerSql() const;
    QString wrapped(const QString& tail) const;
    static QString quoted(const QString& name);
    // Reading a query in the background (reportgridmodel.cpp).
    struct Shown;
    void swapShown(Shown& other);
    void startPhase(int phase);
    void landPhase(quint64 ticket);
    void landFirstPage();
    void landCount();
    /// Tells the view the next rows counted; once it has them all, the read is over.
    void tellCounted(quint64 ticket);
    void tellUpTo(int upTo);
    void endRead();
    void failRead(const QString& error);
    /// After a read stopped before its count: what was shown before it, again.
    void showBeforeAgain();
    void retireRead();
    const platform::Rows* pageOf(int page) const;
    /// Keeps a page read, dropping the one used longest ago when full.
    const platform::Rows& keepPage(int page, platform::Rows read) const;
    /// The row at a shown position for the view: a page that only a jump
    /// by position could read is read on a worker instead (the cells stay
    /// empty till it lands and the view is told); null meanwhile.
    const platform::Row* shownRowAt(int row) const;
    void startPageRead(int page) const;
    void landPage(quint64 ticket);
    void dropPageRead() const;

    /// Where the rows after a page begin, in the query's order: the order's
    /// fields of its last row, and the rows up to there tied on them (their
    /// number and a hash of them, in order).
    struct ResumePoint {
        QVariantList key;
        qint64 ties = 0;
        size_t tieHash = 0;
    };
    QVariantList orderKey(const platform::Row& row) const;
    void noteResumePoint(int page, const platform::Rows& read) const;
    bool readAfterKey(int page, platform::Rows* read) const;

    // Footer sums (reportgridsums.cpp).

    /// One aggregate query for the count (when asked) and the sums of the
    /// fields the query has, which it lists in summed in the order read.
    QString aggregateSql(const QStringList& fields, bool withCount, QStringList* summed) const;
    void readSums(const QStringList& fields);
    /// How the reads open their connection (with the cache asked for).
    std::function<std::unique_ptr<platform::Database>()> opener() const;
    void landAhead(quint64 ticket);
    void startSums();
    void collectSums(quint64 started);
    void cancelSums();

    int lazyCount = 0;
    QStringList queryFields;
    QStringList sumsFor;
    QHash<QString, double> querySums;
    QSet<QString> pendingSums;
    QSet<QString> failedSums;
    QStringList sumsJobFields;
    std::unique_ptr<BackgroundRead> sumsJob;
    std::shared_ptr<platform::Row> sumsResult;
    /// The read-only connection of the footer sums, kept between reads.
    std::shared_ptr<platform::Database> reader;
    /// That connection opened or read on ahead of the next read, and whether
    /// a read waits for it (it then reads nothing ahead).
    std::unique_ptr<BackgroundRead> aheadJob;
    quint64 aheadTicket = 0;
    std::shared_ptr<std::atomic<bool>> readWaits;
    quint64 generation = 0;

    // The read of a query under way: 1 its first page (or every row, sorted),
    // 2 its count and sums, 3 the view told the rows counted, a turn at a
    // time; what it read; what was shown before it, shown again if a newer
    // read stops it before its count.
    int readPhase = 0;
    int counted = 0;
    quint64 readTicket = 0;
    QString readSql;
    platform::Params readParams;
    std::function<platform::Rows(platform::Database&)> readRows;
    QStringList readSumFields;
    QList<SortKey> readKeys;
    std::unique_ptr<BackgroundRead> readJob;
    mutable std::vector<std::unique_ptr<BackgroundRead>> retired;
    // A page the view jumped to, read on a worker over a connection of its
    // own (kept between pages): its number and rows, one at a time.
    mutable std::unique_ptr<BackgroundRead> pageJob;
    mutable int pageJobPage = -1;
    mutable quint64 pageTicket = 0;
    mutable std::shared_ptr<platform::Rows> pageRows;
    mutable std::shared_ptr<platform::Database> pageReader;
    /// What a read hands over: the first phase the query's fields and its
    /// first page (or every row, with their order); the second its count
    /// and the sums of summed, in one row.
    struct Landed {
        QStringList fields;
        platform::Rows rows;
        QVector<int> order;
        bool whole = false;
        QStringList summed;
        platform::Row aggregate;
    };
    std::shared_ptr<Landed> landed;
    /// Everything that makes what the grid shows, but its columns set by
    /// the window and its sort keys.
    struct Shown {
        platform::Rows rows;
        QVector<int> order;
        QList<GridColumn> autoColumns;
        bool lazy = false;
        QString sql;
        platform::Params params;
        int lazyCount = 0;
        QStringList queryFields;
        QStringList sumsFor;
        QHash<QString, double> querySums;
        QSet<QString> pendingSums;
        QSet<QString> failedSums;
        QHash<int, platform::Rows> pages;
        QList<int> used;
        QStringList orderFields;
        QHash<int, ResumePoint> resume;
        bool failed = false;
    };
    std::unique_ptr<Shown> before;
    void dropReadJob();
    mutable QHash<int, platform::Rows> pages;
    mutable QList<int> used;
    /// The order's fields when pages can be read by them; empty: by position.
    QStringList orderFields;
    mutable QHash<int, ResumePoint> resume;
    /// The last read failed: nothing is shown.
    bool failed = false;
};

// The footer row: one cell under each visible column, following the
// column widths and the horizontal scrolling of the view.
class GridFooter : public QWidget {
public:
    explicit GridFooter(ReportGrid* grid);

    QSize sizeHint() const override { return {100, fontMetrics().height() + 10}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ReportGrid* grid_;
};

}  // namespace common
