#pragma once
// The read-only grid every list and report uses: a table view over the rows
// of one query, with column titles, hidden columns, a footer row aligned
// under the columns, row colours, sorting by the titles and a find box.

#include "platform/database/database.h"
#include "platform/files/export.h"

#include <QColor>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;

namespace common {

class RowsModel;
class BackgroundRead;
class GridFooter;

/// One shown column: the query's field, its title and width.
struct GridColumn {
    QString field;
    QString title;
    int width = 80;
    bool visible = true;
    /// Cell alignment; empty for the usual (numbers right, text left).
    Qt::Alignment alignment = {};
    /// For a time of day kept as text ("9:05:03"): the QTime format it is
    /// shown in ("hh:mm:ss"), and the column then sorts by the time itself.
    /// Empty: shown as kept.
    QString timeFormat = {};
};

/// A column from its field and title as the source spells them.
GridColumn gridColumn(const char* field, const char* title, int width, bool visible = true, Qt::Alignment alignment = {});

/// What the footer shows under a column.
enum class FooterKind { None, Sum, Count, Text };

/// One key of the grid's order: a field and its direction.
struct SortKey {
    QString field;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool operator==(const SortKey&) const = default;
};

class ReportGrid : public QWidget {
    Q_OBJECT
public:
    explicit ReportGrid(QWidget* parent = nullptr);
    ~ReportGrid() override;

    /// Sets the columns to show; without this every field is shown under its own name.
    void setColumns(const QList<GridColumn>& columns);
    /// Runs the query and shows its rows (parameters bound, never pasted).
    /// The rows are read on a worker thread: the grid shows "正在查询…" and
    /// keeps what it showed until the first page is there; the count and
    /// the footer sums follow. A read that fails shows its error and leaves
    /// the grid empty, footers too: nothing of an earlier query stands under
    /// the new conditions. False when the statement cannot even be prepared
    /// (the error has been shown, the grid emptied).
    bool setQuery(const QString& sql, const platform::Params& params = {});
    /// Runs aheadSql, a short read, on the grid's read-only connection on a
    /// worker, opening the connection first when the grid has none (opening
    /// derives the key, which takes a while): what the next query reads is
    /// then in the connection's cache, and the query waits for neither. A
    /// query set meanwhile starts once the connection is free; one set before
    /// the read ahead begins skips it. Nothing while the grid reads; a read
    /// ahead that fails is dropped (the next read opens its own connection
    /// and reports why).
    void readAhead(const QString& aheadSql, const platform::Params& aheadParams = {});
    /// The page cache of the read-only connections the grid opens from now
    /// on, in bytes; by default a small one, for one pass over the rows. A
    /// list read again at every key keeps all of its table in it.
    void setReaderCache(qint64 bytes);
    /// Reads rows with read (on the grid's read-only connection, on a
    /// worker thread) and shows them whole, as a query's rows are shown:
    /// "正在查询…" and footers "…" till they land, and a read that fails
    /// as one of a query. For figures worked out from what a statement
    /// returns.
    void setRowsFrom(std::function<platform::Rows(platform::Database&)> read);
    /// Runs the last query (or read) again, keeping the current row where possible.
    bool refresh();
    /// Reads every row of a query at once (on the worker) and holds them,
    /// instead of a page at a time: for a result that stays listed as it
    /// was read.
    void setHoldRows(bool hold);
    /// True while a query is being read (readFinished follows).
    bool isReading() const;
    /// Waits for the read under way to end and shows it now; false when it
    /// failed, the grid then empty (or a long job holds the database). Every accessor below
    /// waits the same way, so code that reads the grid sees the rows of
    /// the last query set.
    bool waitForRead();
    /// Shows rows already read.
    void setRows(const platform::Rows& rows);

    /// Rows and positions below are in the order shown (after sorting).
    int rowCount() const;
    /// The row under the cursor; -1 when the grid is empty.
    int currentRow() const;
    void setCurrentRow(int row);
    /// The row at a position; an empty row when there is no such row.
    const platform::Row& rowAt(int row) const;
    /// Text of a field of a row as the grid shows it; empty for a missing row.
    QString textAt(int row, const QString& field) const;
    /// The stored value of a field of a row; null for a missing row or field.
    QVariant valueAt(int row, const QString& field) const;
    /// Titles and fields of the visible columns, in view order (used by export).
    QStringList visibleTitles() const;
    QStringList visibleFields() const;
    /// Every row of the visible columns as shown, for the export writers.
    platform::ExportTable exportTable() const;
    /// The titles and widths of the visible columns, without rows.
    platform::ExportTable exportHead() const;
    /// Calls fn with the visible cells of every row in the order shown; the
    /// rows of a query are read one at a time, not kept (used by export).
    void forEachExportRow(const std::function<void(const QVariantList&)>& fn) const;
    /// What an export writes, taken on the window's thread so that the rows
    /// can be written on another: the visible fields in view order and, for
    /// a query read page by page, the statement that reads them in the order
    /// shown (to run on a connection of the writing thread); for rows in
    /// hand, their visible cells.
    struct ExportSource {
        QStringList fields;
        QString sql;  ///< empty when the rows are in cells
        platform::Params params;
        QList<QVariantList> cells;
    };
    ExportSource exportSource() const;

    void setFooter(const QString& field, FooterKind kind, const QString& text = QString());
    /// The footer row's background; invalid (the default) for the style's.
    void setFooterColour(const QColor& colour);
    /// Footer text under a field (sums rounded to fen). The sums of a large
    /// query are read in the background; this waits for them.
    QString footerText(const QString& field) const;
    /// The footer text as painted now: "…" for a sum still being read, empty
    /// for one that could not be read.
    QString shownFooterText(const QString& field) const;
    /// Waits for footer sums still being read; false when some could not be
    /// read (an error, or a long job holding the database).
    bool waitForFooter();
    /// Rows for which paint returns a valid colour are drawn in that text colour.
    void setRowColour(std::function<QColor(const platform::Row&)> paint);
    /// The text colour of a shown row (invalid for the normal colour).
    QColor rowColour(int row) const;

    /// Sorts by these keys, first key first. Empty keeps the query's order.
    void setSortKeys(const QList<SortKey>& keys);
    QList<SortKey> sortKeys() const;
    /// What a click on a column title does: sort by that column alone
    /// (again: the other way round); with addToSort (Ctrl held) add it as a
    /// further key or turn its direction.
    void sortByColumn(int column, bool addToSort);

    /// Shows the find box (Ctrl+F) and puts the cursor in it.
    void showFindBar();
    /// Looks for the next row after the current one whose shown text
    /// contains text (ignoring case), wrapping at the end, and moves the
    /// cursor there. The rows of a query read page by page are looked
    /// through on a worker while the window goes on ("正在查找…" in the find
    /// box); a new find or a new query stops it.
    void startFind(const QString& text);
    /// startFind, waiting for its end. True when a row was found.
    bool findNext(const QString& text);

    /// The whole text of a cell when its column is too narrow to show it
    /// (the tooltip); empty when it fits.
    QString cutTextTip(int row, int column) const;

    QTableView* view() const { return view_; }
    /// The menu the right mouse button opens over the rows, named objectName;
    /// made by the first call, returned by the later ones. Callers add its items.
    QMenu* contextMenu(const QString& objectName = QString());

    /// The width a column needs to show its title and footer (caption, or
    /// count or sum as shown now) whole; 0 for a column made zero wide.
    int wholeTextWidth(int column) const;

signals:
    /// A query's read has ended: its rows, count and footer are shown (ok),
    /// or it failed and the grid is empty.
    void readFinished(bool ok);
    /// A column has widened to show its footer's caption or figure whole
    /// (a window sharing its width out over the columns shares it again).
    void footerWidened();
    /// The first page of a query is shown (its count and sums may follow).
    void pageShown();
    void rowActivated(int row);
    void currentRowChanged(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateFooter();
    void applyColumnLayout();
    void showReading(bool reading);
    struct Find;
    void landFind(quint64 ticket);
    void showFound(const QString& text, int row, int column);
    void dropFind();
    void pageLanded();
    void readLanded(bool ok, const QString& error);
    /// Waits for a read under way (the accessors call it): for all of it,
    /// or, given a row, only until that row is there (kFirstPage: the first
    /// page shown).
    static constexpr int kEverything = -1;
    static constexpr int kFirstPage = -2;
    void settle(int row = kEverything) const;
    void moveCursor(int row);
    QTableView* view_;
    GridFooter* footer_;
    QWidget* findBar_;
    QLineEdit* findEdit_;
    QLabel* findResult_;
    QLabel* reading_;
    QMenu* contextMenu_ = nullptr;
    std::unique_ptr<Find> find_;
    std::vector<std::unique_ptr<BackgroundRead>> retiredFinds_;
    quint64 findTicket_ = 0;
    bool lastFindFound_ = false;
    int keepRow_ = -1;
    int keepRecord_ = -1;
    RowsModel* model_;
    QString sql_;
    platform::Params params_;
    std::function<platform::Rows(platform::Database&)> rowsFrom_;
    QHash<QString, QPair<FooterKind, QString>> footers_;
    Qt::KeyboardModifiers clickModifiers_;
    QColor footerColour_;
    friend class GridFooter;
};

/// For tests: called on the grids' workers with each statement they start
/// (see Database::setStatementObserver); set it before the reads start.
std::function<void(const QString&)>& gridReadObserver();

class StoppedReads;

/// Hands the read-only connections the grids (and the windows' WorkerReads)
/// keep, and their reads under way, to stopped (long work does it before it
/// starts: a restore replaces the file).
void releaseGridReaders(StoppedReads& stopped);

}  // namespace common
