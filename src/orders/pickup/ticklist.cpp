/*
 * Shows query results as a flat, tickable list. TickList is the view that callers use; it forwards
 * row access to a TickModel, which keeps the values as read plus one tick per row and makes the
 * display text on demand. Rows arrive through fill, or through readRows, which runs a query with a
 * WorkerRead and passes the result to a callback. Methods that depend on the rows call settle
 * first, so they wait while a read is running. Callers can address a cell by its source column
 * name, which columnOf turns into a list column.
 */
#include "orders/pickup/ticklist.h"

#include "common/formparts.h"
#include "common/settingkeys.h"
#include "common/workerread.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/numbers.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace orders {

namespace {

/// Text order of the list: code units, ASCII letters folded.
int compareText(const QString& a, const QString& b)
{
    // Digits compare as characters too, so "10" sorts before "9". When one text is the start of
    // the other, the shorter comes first: "ab" against "ABC" matches for two units and then gives
    // -1.
    const int n = std::min(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'A' && x <= u'Z')
            x += 32;
        if (y >= u'A' && y <= u'Z')
            y += 32;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

/// Rows 20 pixels high with grid lines.
class GridRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width still comes from the base class; only the height is fixed, which fits the
        // uniform row heights set on the view.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 20};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cell is painted first so that its background cannot cover the lines. Only the right
        // and bottom edges are drawn, as the neighbouring cells supply the other two. Save and
        // restore keep the grey pen from leaking into whatever is painted next.
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(208, 208, 208));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

}  // namespace

// A stored column's width key is the prefix plus its position, counting the columns before it
// whether stored or not: with prefix "w", the third spec gets "w2". Inserting or reordering specs
// therefore makes saved widths apply to other columns. A column that is not stored gets an empty
// key, which readWidths and writeWidths skip.
QList<TickColumn> tickColumns(const QString& keyPrefix, std::initializer_list<ColumnSpec> specs)
{
    QList<TickColumn> columns;
    for (const ColumnSpec& c : specs) {
        const QString source = QString::fromUtf8(c.source);
        columns << TickColumn{QString::fromUtf8(c.caption), source,
                              c.stored ? keyPrefix + QString::number(columns.size()) : QString(), c.width,
                              source == QStringLiteral("收衣时间")};
    }
    return columns;
}

/// The rows as read, each with its tick; cells become text when shown.
class TickModel : public QAbstractTableModel {
public:
    TickModel(const QList<TickColumn>& columns, TickList* list) : QAbstractTableModel(list), columns_(columns), list_(list) {}

    // A valid parent has no rows, which keeps the tree view flat.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(lines_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(columns_.size()); }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
            return columns_[section].caption;
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(lines_.size()))
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return text(index.row(), index.column());
        case Qt::CheckStateRole:
            if (index.column() == 0)
                return lines_[index.row()].ticked ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::BackgroundRole:
            // The callback is optional and is asked again for each cell drawn, with the current
            // row number, so it should stay cheap.
            if (list_->rowColours)
                return QBrush(list_->rowColours(index.row()).background);
            return {};
        case Qt::ForegroundRole:
            if (list_->rowColours)
                return QBrush(list_->rowColours(index.row()).text);
            return {};
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Only the tick in column 0 can be changed through the view; cell text changes through
        // setText.
        if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0)
            return false;
        setTicked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }

    void fill(const platform::Rows& rows, bool tickAll)
    {
        beginResetModel();
        lines_.clear();
        lines_.reserve(rows.size());
        sourceIndex_.clear();
        if (!rows.isEmpty()) {
            for (const TickColumn& c : columns_) {
                // Names are looked up once, on the first row, and cells are then read by position,
                // so all rows must share that column order. An empty result leaves the mapping
                // empty, which text and setText treat as out of range.
                const int i = rows.first().columns().indexOf(c.source);
                if (i < 0)
                    rows.first().text(c.source);  // throws: the query lacks the column
                sourceIndex_ << i;
            }
        }
        for (const platform::Row& r : rows)
            lines_.push_back(Line{r.values(), tickAll});
        endResetModel();
    }

    void clear()
    {
        beginResetModel();
        lines_.clear();
        endResetModel();
    }

    QString text(int row, int column) const
    {
        // A column of -1, which columnOf returns for an unknown name, ends here as an empty text.
        if (row < 0 || row >= int(lines_.size()) || column < 0 || column >= sourceIndex_.size())
            return {};
        const QVariant& v = lines_[row].values.at(sourceIndex_[column]);
        if (v.isNull())
            return {};
        if (v.typeId() == QMetaType::Double)
            return platform::formatNumber(v.toDouble());
        QString t = v.toString();
        // A time that cannot be parsed is shown as it was read.
        if (columns_[column].timeOfDay) {
            const QTime time = platform::parseLongTime(t);
            if (time.isValid())
                t = time.toString(QStringLiteral("hh:mm:ss"));
        }
        return t;
    }

    void setText(int row, int column, const QString& text)
    {
        if (row < 0 || row >= int(lines_.size()) || column < 0 || column >= sourceIndex_.size())
            return;
        // Only the copy held in the list changes; nothing is written to the database here. The
        // whole row is announced as changed because its colours may depend on any of its cells.
        lines_[row].values[sourceIndex_[column]] = text;
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    bool ticked(int row) const { return row >= 0 && row < int(lines_.size()) && lines_[row].ticked; }

    /// True when the tick changed.
    bool setTicked(int row, bool ticked)
    {
        // Setting a tick to the value it already has emits nothing, so listeners recount only
        // after a real change.
        if (row < 0 || row >= int(lines_.size()) || lines_[row].ticked == ticked)
            return false;
        lines_[row].ticked = ticked;
        const QModelIndex at = index(row, 0);
        emit dataChanged(at, at, {Qt::CheckStateRole});
        emit list_->tickChanged();
        return true;
    }

    // Does not emit tickChanged; TickList::setAllTicked does so once for the whole list instead of
    // once per row.
    void setAllTicked(bool ticked)
    {
        for (Line& line : lines_)
            line.ticked = ticked;
        if (!lines_.empty())
            emit dataChanged(index(0, 0), index(int(lines_.size()) - 1, 0), {Qt::CheckStateRole});
    }

    QList<int> tickedRows() const
    {
        QList<int> rows;
        for (int i = 0; i < int(lines_.size()); ++i)
            if (lines_[i].ticked)
                rows << i;
        return rows;
    }

    void sortByText(int column)
    {
        if (column < 0 || column >= columnCount())
            return;
        // Sorts pairs of shown text and old row number, then moves whole lines into that order, so
        // ticks travel with their rows. For "b", "A", "a" the old rows come out as 1, 2, 0: the
        // two equal texts keep their order. Row numbers held from before the sort no longer point
        // to the same rows.
        std::vector<std::pair<QString, int>> keys;
        keys.reserve(lines_.size());
        for (int i = 0; i < int(lines_.size()); ++i)
            keys.emplace_back(text(i, column), i);
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return compareText(a.first, b.first) < 0; });
        std::vector<Line> sorted;
        sorted.reserve(lines_.size());
        for (const auto& k : keys)
            sorted.push_back(std::move(lines_[k.second]));
        beginResetModel();
        lines_ = std::move(sorted);
        endResetModel();
    }

private:
    struct Line {
        QVector<QVariant> values;
        bool ticked = false;
    };
    QList<TickColumn> columns_;
    TickList* list_;
    QList<int> sourceIndex_;  ///< the query column of each list column
    std::vector<Line> lines_;
};

TickList::TickList(const QList<TickColumn>& columns, QWidget* parent)
    : QTreeView(parent), columns_(columns), model_(new TickModel(columns, this))
{
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setItemDelegate(new GridRowDelegate(this));
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    header()->setSortIndicatorShown(false);
    for (int i = 0; i < columns_.size(); ++i) {
        setColumnWidth(i, columns_[i].width);
        // Hides a column only if it has neither a width nor a width key. It stays in the model, so
        // text and cell can still read it.
        setColumnHidden(i, columns_[i].width == 0 && columns_[i].widthKey.isEmpty());
    }
    read_ = new common::WorkerRead(this);
    reading_ = common::readingNote(this);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& at) { emit rowClicked(at.row(), at.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) { emit rowDoubleClicked(at.row()); });
}

TickList::~TickList() = default;

void TickList::fill(const platform::Rows& rows, bool tickAll)
{
    // Gives up a read still under way, so that its result does not compete with the rows given
    // here.
    read_->drop();
    showReading(false);
    model_->fill(rows, tickAll);
    // Emitted even when no row is ticked, so that totals from the previous rows are refreshed.
    emit tickChanged();
}

void TickList::clear()
{
    read_->drop();
    showReading(false);
    model_->clear();
}

void TickList::readRows(std::function<platform::Rows(platform::Database&)> read, std::function<void(const platform::Rows&)> filled)
{
    // The list is emptied before the read starts and stays empty if it fails, since the callback
    // then is not called. On success the list does not fill itself: the callback gets the rows and
    // has to pass them to fill. Both lambdas share the result object, which keeps it alive until
    // the second one has used it.
    clear();
    auto rows = std::make_shared<platform::Rows>();
    read_->start([read = std::move(read), rows](platform::Database& db) { *rows = read(db); },
                 [this, rows, filled = std::move(filled)](bool ok) {
                     showReading(false);
                     if (ok)
                         filled(*rows);
                 });
    showReading(true);
}

bool TickList::isReading() const { return read_->isReading(); }

bool TickList::waitForRead() { return read_->wait(); }

void TickList::settle() const
{
    // Without this wait, a question asked during a read would be answered from the list that
    // readRows has just emptied.
    if (read_->isReading())
        read_->wait();
}

void TickList::showReading(bool reading) { common::showReadingNote(reading_, this, reading); }

void TickList::setAllTicked(bool ticked)
{
    settle();
    model_->setAllTicked(ticked);
    emit tickChanged();
}

int TickList::rowCount() const
{
    settle();
    return model_->rowCount();
}
int TickList::columnCount() const { return model_->columnCount(); }
QString TickList::caption(int column) const { return columns_.value(column).caption; }
bool TickList::isTicked(int row) const
{
    settle();
    return model_->ticked(row);
}
void TickList::setTicked(int row, bool ticked)
{
    settle();
    // The model emits tickChanged itself, and only if the tick changed.
    model_->setTicked(row, ticked);
}
QList<int> TickList::tickedRows() const
{
    settle();
    return model_->tickedRows();
}
// Relies on column 0 holding the row's number. Text that is blank or not a whole number, or a row
// out of range, gives 0.
qint64 TickList::rowId(int row) const { return text(row, 0).trimmed().toLongLong(); }
QString TickList::text(int row, int column) const
{
    settle();
    return model_->text(row, column);
}

// Returns the list column, not the position in the query, or -1 for an unknown name.
int TickList::columnOf(const QString& source) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].source == source)
            return i;
    return -1;
}

QString TickList::cell(int row, const QString& source) const { return text(row, columnOf(source)); }

void TickList::setCell(int row, const QString& source, const QString& text)
{
    settle();
    // An unknown source name gives column -1, which the model ignores.
    model_->setText(row, columnOf(source), text);
}

int TickList::selectedRow() const
{
    settle();
    const QModelIndexList selected = selectionModel()->selectedRows();
    // Single selection mode allows one row at most; -1 means none is selected.
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TickList::setCurrentRow(int row)
{
    if (row >= 0 && row < rowCount())
        setCurrentIndex(model_->index(row, 0));
}

void TickList::sortByText(int column)
{
    settle();
    model_->sortByText(column);
}

void TickList::readWidths()
{
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_[i].widthKey.isEmpty())
            continue;
        bool ok = false;
        const int w = common::setting(columns_[i].widthKey, QString::number(columns_[i].width)).trimmed().toInt(&ok);
        // A saved text of "120" gives 120, while "abc" or "-5" falls back to the column's built-in
        // width. Zero is accepted.
        setColumnWidth(i, ok && w >= 0 ? w : columns_[i].width);
    }
}

void TickList::writeWidths() const
{
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_[i].widthKey.isEmpty())
            continue;
        // Each column has its own try, so a width that cannot be saved is skipped and the
        // remaining ones are still written.
        try {
            common::writeSetting(columns_[i].widthKey, QString::number(columnWidth(i)));
        } catch (...) {
        }
    }
}

}  // namespace orders
