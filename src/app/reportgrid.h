#pragma once
// The read-only grid every list and report uses: a table view over the rows
// of one query, with column titles, hidden columns and a footer row.

#include "platform/database.h"

#include <QColor>
#include <QTableView>
#include <QWidget>

#include <functional>

class QLabel;

namespace app {

class RowsModel;

/// One shown column: the query's field, its title and width.
struct GridColumn {
    QString field;
    QString title;
    int width = 80;
    bool visible = true;
};

/// What the footer shows under a column.
enum class FooterKind { None, Sum, Count, Text };

class ReportGrid : public QWidget {
    Q_OBJECT
public:
    explicit ReportGrid(QWidget* parent = nullptr);

    /// Sets the columns to show; without this every field is shown under its own name.
    void setColumns(const QList<GridColumn>& columns);
    /// Runs the query and shows its rows (parameters bound, never pasted).
    void setQuery(const QString& sql, const platform::Params& params = {});
    /// Runs the last query again, keeping the current row where possible.
    void refresh();
    /// Shows rows already read.
    void setRows(const platform::Rows& rows);

    int rowCount() const;
    /// The row under the cursor; -1 when the grid is empty.
    int currentRow() const;
    void setCurrentRow(int row);
    const platform::Row& rowAt(int row) const;
    /// Text of a field of a row as the grid shows it.
    QString textAt(int row, const QString& field) const;
    /// Titles and texts of the visible columns, in view order (used by export).
    QStringList visibleTitles() const;
    QStringList visibleFields() const;

    void setFooter(const QString& field, FooterKind kind, const QString& text = QString());
    /// Footer text under a field as shown.
    QString footerText(const QString& field) const;
    /// Rows for which paint returns a valid colour are drawn in that text colour.
    void setRowColour(std::function<QColor(const platform::Row&)> paint);

    QTableView* view() const { return view_; }

signals:
    void rowActivated(int row);
    void currentRowChanged(int row);

private:
    void updateFooter();
    QTableView* view_;
    QWidget* footer_;
    RowsModel* model_;
    QString sql_;
    platform::Params params_;
    QHash<QString, QPair<FooterKind, QString>> footers_;
};

}  // namespace app
