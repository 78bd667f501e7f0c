#pragma once
// The ticked item list of the pickup, arrears and factory windows: report
// rows with a tick box in front, grid lines, whole-row selection, rows 20
// pixels high, column widths kept in myini.ini, and a text sort by column.

#include "platform/database.h"

#include <QList>
#include <QStringList>
#include <QTreeWidget>

#include <functional>
#include <initializer_list>

class QDateEdit;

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

/// A date picker of the pickup windows ("yyyy-M-d", with a calendar).
QDateEdit* makeDatePicker(const char* objectName, QWidget* parent);

class TickList : public QTreeWidget {
    Q_OBJECT
public:
    explicit TickList(const QList<TickColumn>& columns, QWidget* parent = nullptr);

    /// Empties the list and adds one row per query row, then ticks all or none.
    void fill(const platform::Rows& rows, bool tickAll);
    void setAllTicked(bool ticked);
    /// The ticked rows, in list order.
    QList<QTreeWidgetItem*> tickedRows() const;
    QList<QTreeWidgetItem*> rows() const;
    /// The key in the first column.
    static qint64 rowId(const QTreeWidgetItem* row);
    /// The cell of a row by the column's source name.
    QString cell(const QTreeWidgetItem* row, const QString& source) const;
    void setCell(QTreeWidgetItem* row, const QString& source, const QString& text);
    int columnOf(const QString& source) const;

    /// Sorts ascending by a column's text, ASCII letters without regard to case.
    void sortByText(int column);

    /// Reads the stored widths (defaults for missing or non-numeric values).
    void readWidths();
    /// Writes the widths; a file that cannot be written is ignored.
    void writeWidths() const;

    /// Colours one row at its position; called for every row while the rows
    /// are (re)filled or reordered, before they reach the view.
    std::function<void(QTreeWidgetItem& row, int position)> colourRow;
    /// The background and text colour of every cell of a row of this list
    /// (held once for the row, not per cell).
    static void setRowColours(QTreeWidgetItem& row, const QColor& background, const QColor& text);

signals:
    /// A tick changed (by click or by the program).
    void tickChanged();

private:
    /// Colours the detached rows and puts them in the list in one step.
    void showItems(QList<QTreeWidgetItem*> items);
    QList<TickColumn> columns_;
    bool filling_ = false;
};

}  // namespace orders
