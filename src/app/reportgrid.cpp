/*
 * Shows rows in a read-only table with an optional footer line below it. setQuery stores the SQL
 * text with its parameters and calls refresh, which selects the rows and passes them to setRows;
 * that resets the model, puts the cursor on the first row and rebuilds the footer. Callers that
 * already have rows enter at setRows. Footer sums and row colours are worked out from the rows in
 * the model, so they follow a new result.
 */
#include "app/reportgrid.h"

#include "platform/numbers.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace app {

// ReportGrid reads the public members directly, but rows and columns are replaced through reset
// and setColumns, whose begin and end calls tell the view to drop its old indexes.
class RowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows.size(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns.size(); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows.size())
            return {};
        const platform::Row& r = rows.at(index.row());
        const QString& field = columns.at(index.column()).field;
        // The tool tip repeats the cell text, so a value cut off by a narrow column can still be
        // read. A field the row does not have shows as empty.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return r.has(field) ? r.text(field) : QString();
        if (role == Qt::ForegroundRole && paint) {
            const QColor c = paint(r);
            if (c.isValid())
                return c;
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columns.size())
            return columns.at(section).title;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    void setColumns(const QList<GridColumn>& newColumns)
    {
        beginResetModel();
        columns = newColumns;
        fixedColumns = true;
        endResetModel();
    }

    void reset(platform::Rows newRows)
    {
        beginResetModel();
        rows = std::move(newRows);
        // Unless setColumns fixed them, the columns are taken anew from the first row's fields, so
        // an empty result has none.
        if (!fixedColumns) {
            columns.clear();
            if (!rows.isEmpty()) {
                for (const QString& f : rows.first().columns())
                    columns << GridColumn{f, f, 80, true};
            }
        }
        endResetModel();
    }

    platform::Rows rows;
    QList<GridColumn> columns;
    bool fixedColumns = false;
    std::function<QColor(const platform::Row&)> paint;
};

ReportGrid::ReportGrid(QWidget* parent) : QWidget(parent)
{
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("view"));
    model_ = new RowsModel(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->setDefaultSectionSize(24);
    footer_ = new QWidget(this);
    footer_->setObjectName(QStringLiteral("footer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);
    new QHBoxLayout(footer_);
    footer_->layout()->setContentsMargins(2, 2, 2, 2);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { emit rowActivated(i.row()); });
    // setModel gave the view its selection model, so this connection has to come after it. The row
    // is -1 when no row is current.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { emit currentRowChanged(i.row()); });
}

void ReportGrid::setColumns(const QList<GridColumn>& columns)
{
    model_->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        view_->setColumnWidth(i, columns[i].width);
        // A hidden column stays in the model, so i means the same column in the list, the model
        // and the view.
        view_->setColumnHidden(i, !columns[i].visible);
    }
}

void ReportGrid::setQuery(const QString& sql, const platform::Params& params)
{
    sql_ = sql;
    params_ = params;
    refresh();
}

void ReportGrid::refresh()
{
    // Read before setRows, which moves the cursor to row 0. The position is kept, not the record:
    // with row 5 current and only 4 rows returned, the cursor stays at row 0.
    const int keep = currentRow();
    // With no query stored the grid is emptied, also of rows given through setRows.
    setRows(sql_.isEmpty() ? platform::Rows() : platform::db().select(sql_, params_));
    if (keep >= 0 && keep < rowCount())
        setCurrentRow(keep);
}

void ReportGrid::setRows(const platform::Rows& rows)
{
    model_->reset(rows);
    if (!rows.isEmpty())
        setCurrentRow(0);
    updateFooter();
}

int ReportGrid::rowCount() const { return model_->rows.size(); }

int ReportGrid::currentRow() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ReportGrid::setCurrentRow(int row)
{
    if (row >= 0 && row < rowCount())
        view_->setCurrentIndex(model_->index(row, 0));
}

// There is no range check: row must lie between 0 and rowCount() - 1. The reference holds only
// until the next setRows or refresh.
const platform::Row& ReportGrid::rowAt(int row) const { return model_->rows.at(row); }

QString ReportGrid::textAt(int row, const QString& field) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const platform::Row& r = rowAt(row);
    return r.has(field) ? r.text(field) : QString();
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

void ReportGrid::setFooter(const QString& field, FooterKind kind, const QString& text)
{
    footers_.insert(field, {kind, text});
    updateFooter();
}

QString ReportGrid::footerText(const QString& field) const
{
    const auto f = footers_.value(field, {FooterKind::None, QString()});
    switch (f.first) {
    case FooterKind::None: return {};
    case FooterKind::Text: return f.second;
    case FooterKind::Count: return QString::number(rowCount());
    case FooterKind::Sum: {
        // Adds up all rows read, also for a field whose column is hidden. Only the total is
        // rounded, so rounding differences of single rows cannot pile up.
        double sum = 0;
        for (const platform::Row& r : model_->rows)
            sum += r.has(field) ? r.number(field) : 0.0;
        return platform::formatNumber(platform::roundToFen(sum));
    }
    }
    return {};
}

void ReportGrid::setRowColour(std::function<QColor(const platform::Row&)> paint)
{
    model_->paint = std::move(paint);
    // Colours are asked for while painting, so a repaint is enough and the cursor stays where it
    // is. An empty function ends the colouring.
    view_->viewport()->update();
}

void ReportGrid::updateFooter()
{
    QLayout* layout = footer_->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    footer_->setVisible(!footers_.isEmpty());
    for (const GridColumn& c : model_->columns) {
        if (!c.visible || !footers_.contains(c.field))
            continue;
        auto* label = new QLabel(c.title + QStringLiteral(": ") + footerText(c.field), footer_);
        layout->addWidget(label);
    }
    // The cast holds because the constructor gave footer_ a QHBoxLayout. The stretch keeps the
    // labels together at the start of the line.
    static_cast<QHBoxLayout*>(layout)->addStretch(1);
}

}  // namespace app
