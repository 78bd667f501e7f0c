#pragma once
// The ticked item list of the pickup, arrears and factory windows: report
// rows with a tick box in front, grid lines, whole-row selection, rows 20
// pixels high, column widths kept in myini.ini, and a text sort by column.

#include "platform/database/database.h"

#include <QList>
#include <QStringList>
#include <QColor>
#include <QTreeView>

#include <functional>
#include <initializer_list>


class QLabel;

namespace common {
class WorkerRead;
}

namespace orders {

struct TickColumn {
    QString caption;
    QString source;    ///< the column of the query row
    QString widthKey;  ///< myini.ini key of its width; empty: hidden, never stored
    int width = 0;     ///< default width
    bool timeOfDay = false;  ///< shown as "hh:mm:ss"
};

/// One column of a list's table: caption, query column, default width; a
/// column not stored keeps its width out of myini.ini (hidden when 0).
struct ColumnSpec {
    const char* caption;
    const char* source;
    int width;
    bool stored = true;
};
/// The columns with width keys keyPrefix + position ("L0", "q17", ...);
/// the column 收衣时间 is shown as a time of day.
QList<TickColumn> tickColumns(const QString& keyPrefix, std::initializer_list<ColumnSpec> specs);


class TickModel;

/// The list shows the rows read through a model that holds them as read (the
/// cells are made into text only when the view asks), with each row's tick.
/// Rows are addressed by their position in the list as it is now ordered.
class TickList : public QTreeView {
    Q_OBJECT
public:
    explicit TickList(const QList<TickColumn>& columns, QWidget* parent = nullptr);
    ~TickList() override;

    /// Empties the list and shows one row per query row, then ticks all or none.
    void fill(const platform::Rows& rows, bool tickAll);
    /// Empties the list, without a tick signal.
    void clear();
    /// Empties the list and reads its rows with read on a worker thread
    /// over a read-only connection, "正在查询…" over the list meanwhile;
    /// filled gets them on this thread (to fill the list). A read that
    /// fails says why and leaves the list empty. A fill, a clear or a new
    /// read stops a read under way; the accessors below wait for it.
    void readRows(std::function<platform::Rows(platform::Database&)> read, std::function<void(const platform::Rows&)> filled);
    /// True while rows are being read.
    bool isReading() const;
    /// Waits for the read under way and fills the list now; false when it failed.
    bool waitForRead();
    void setAllTicked(bool ticked);
    int rowCount() const;
    int columnCount() const;
    QString caption(int column) const;
    bool isTicked(int row) const;
    /// Ticks or unticks one row; a change sends tickChanged.
    void setTicked(int row, bool ticked);
    /// The positions of the ticked rows, in list order.
    QList<int> tickedRows() const;
    /// The key in the first column.
    qint64 rowId(int row) const;
    /// The text of a cell as the list shows it.
    QString text(int row, int column) const;
    /// The cell of a row by the column's source name.
    QString cell(int row, const QString& source) const;
    void setCell(int row, const QString& source, const QString& text);
    int columnOf(const QString& source) const;
    /// The selected row, or -1.
    int selectedRow() const;
    /// Makes a row current and selected.
    void setCurrentRow(int row);

    /// Sorts ascending by a column's text, ASCII letters without regard to case.
    void sortByText(int column);

    /// Reads the stored widths (defaults for missing or non-numeric values).
    void readWidths();
    /// Writes the widths; a file that cannot be written is ignored.
    void writeWidths() const;

    struct Colours {
        QColor background;
        QColor text;
    };
    /// The colours of a row at its position, asked for as rows are painted.
    std::function<Colours(int row)> rowColours;

signals:
    /// A tick changed (by click or by the program).
    void tickChanged();
    /// A row was clicked, in a column.
    void rowClicked(int row, int column);
    void rowDoubleClicked(int row);

private:
    void settle() const;
    void showReading(bool reading);
    QList<TickColumn> columns_;
    TickModel* model_;
    common::WorkerRead* read_;
    QLabel* reading_;
};

}  // namespace orders
