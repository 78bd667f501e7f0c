#include "common/reportgrid.h"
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
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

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

const platform::Row& emptyRow()
{
    static const platform::Row row;
    return row;
}

}  // namespace

class RowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(order.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(columns.size()); }

    const platform::Row* rowAt(int row) const
    {
        if (row < 0 || row >= order.size())
            return nullptr;
        return &rows.at(order.at(row));
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const platform::Row* r = index.isValid() ? rowAt(index.row()) : nullptr;
        if (!r || index.column() >= columns.size())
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

    void reset(platform::Rows newRows)
    {
        beginResetModel();
        rows = std::move(newRows);
        if (!fixedColumns) {
            columns.clear();
            if (!rows.isEmpty()) {
                for (const QString& f : rows.first().columns())
                    columns << GridColumn{f, f, 80, true};
            }
        }
        order.resize(rows.size());
        std::iota(order.begin(), order.end(), 0);
        sortRows();
        endResetModel();
    }

    void setKeys(const QList<SortKey>& newKeys)
    {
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

    platform::Rows rows;
    QVector<int> order;  // shown position -> row read
    QList<GridColumn> columns;
    QList<SortKey> keys;
    bool fixedColumns = false;
    std::function<QColor(const platform::Row&)> paint;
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
            const QString text = grid_->footerText(columns.at(c).field);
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

void ReportGrid::setQuery(const QString& sql, const platform::Params& params)
{
    sql_ = sql;
    params_ = params;
    refresh();
}

void ReportGrid::refresh()
{
    const int keep = currentRow();
    platform::Rows rows;
    // A failed read leaves the grid as it was and the window usable.
    if (!sql_.isEmpty() && !ReadOrReport([&] { rows = platform::db().select(sql_, params_); }))
        return;
    setRows(rows);
    if (keep >= 0 && keep < rowCount())
        setCurrentRow(keep);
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

platform::ExportTable ReportGrid::exportTable() const
{
    platform::ExportTable table;
    QStringList fields;
    for (int i = 0; i < model_->columns.size(); ++i) {
        const GridColumn& c = model_->columns.at(i);
        if (!c.visible)
            continue;
        fields << c.field;
        table.titles << c.title;
        table.widths << view_->columnWidth(i);
    }
    table.rows.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r) {
        const platform::Row& row = rowAt(r);
        QVariantList cells;
        cells.reserve(fields.size());
        for (const QString& f : fields)
            cells << (row.has(f) ? row.value(f) : QVariant());
        table.rows << cells;
    }
    return table;
}

void ReportGrid::setFooter(const QString& field, FooterKind kind, const QString& text)
{
    if (kind == FooterKind::None)
        footers_.remove(field);
    else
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
    for (int step = 1; step <= rows; ++step) {
        const int row = (start + step + rows) % rows;
        for (int c = 0; c < model_->columns.size(); ++c) {
            if (view_->isColumnHidden(c))
                continue;
            if (model_->data(model_->index(row, c), Qt::DisplayRole).toString().contains(text, Qt::CaseInsensitive)) {
                const QModelIndex i = model_->index(row, c);
                view_->setCurrentIndex(i);
                view_->scrollTo(i);
                return true;
            }
        }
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
