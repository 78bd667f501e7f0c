#include "orders/pickup/ticklist.h"

#include "common/settingkeys.h"
#include "platform/datetext.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace orders {

namespace {

/// Text order of the list: code units, ASCII letters folded.
int compareText(const QString& a, const QString& b)
{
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
        return {QStyledItemDelegate::sizeHint(option, index).width(), 20};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(208, 208, 208));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

/// A row whose cells share one background and one text colour, kept once for
/// the row: a list of thousands of rows then holds two colours per row, not
/// two per cell.
class TickRow : public QTreeWidgetItem {
public:
    QVariant data(int column, int role) const override
    {
        if (role == Qt::BackgroundRole && background_.style() != Qt::NoBrush)
            return background_;
        if (role == Qt::ForegroundRole && foreground_.style() != Qt::NoBrush)
            return foreground_;
        return QTreeWidgetItem::data(column, role);
    }
    void setColours(const QColor& background, const QColor& text)
    {
        background_ = QBrush(background);
        foreground_ = QBrush(text);
        emitDataChanged();
    }

private:
    QBrush background_;
    QBrush foreground_;
};

}  // namespace

void TickList::setRowColours(QTreeWidgetItem& row, const QColor& background, const QColor& text)
{
    if (auto* own = dynamic_cast<TickRow*>(&row)) {
        own->setColours(background, text);
        return;
    }
    for (int c = 0; c < row.columnCount(); ++c) {
        row.setBackground(c, background);
        row.setForeground(c, text);
    }
}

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

QDateEdit* makeDatePicker(const char* objectName, QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromUtf8(objectName));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    return d;
}

TickList::TickList(const QList<TickColumn>& columns, QWidget* parent) : QTreeWidget(parent), columns_(columns)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setItemDelegate(new GridRowDelegate(this));
    QStringList captions;
    for (const TickColumn& c : columns_)
        captions << c.caption;
    setHeaderLabels(captions);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    header()->setSortIndicatorShown(false);
    for (int i = 0; i < columns_.size(); ++i) {
        setColumnWidth(i, columns_[i].width);
        setColumnHidden(i, columns_[i].width == 0 && columns_[i].widthKey.isEmpty());
    }
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (!filling_ && column == 0)
            emit tickChanged();
    });
}

void TickList::fill(const platform::Rows& rows, bool tickAll)
{
    filling_ = true;
    clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const platform::Row& r : rows) {
        auto* item = new TickRow;
        for (int i = 0; i < columns_.size(); ++i) {
            QString text = r.text(columns_[i].source);
            if (columns_[i].timeOfDay) {
                const QTime t = platform::parseLongTime(text);
                if (t.isValid())
                    text = t.toString(QStringLiteral("hh:mm:ss"));
            }
            item->setText(i, text);
        }
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        item->setCheckState(0, tickAll ? Qt::Checked : Qt::Unchecked);
        items << item;
    }
    showItems(items);
    filling_ = false;
    emit tickChanged();
}

void TickList::showItems(QList<QTreeWidgetItem*> items)
{
    // Rows not yet in the list change without a signal: colour them first,
    // then hand them to the view at once.
    if (colourRow)
        for (int i = 0; i < items.size(); ++i)
            colourRow(*items[i], i);
    addTopLevelItems(items);
}

void TickList::setAllTicked(bool ticked)
{
    filling_ = true;
    const Qt::CheckState state = ticked ? Qt::Checked : Qt::Unchecked;
    for (QTreeWidgetItem* row : rows())
        if (row->checkState(0) != state)
            row->setCheckState(0, state);
    filling_ = false;
    emit tickChanged();
}

QList<QTreeWidgetItem*> TickList::rows() const
{
    QList<QTreeWidgetItem*> all;
    for (int i = 0; i < topLevelItemCount(); ++i)
        all << topLevelItem(i);
    return all;
}

QList<QTreeWidgetItem*> TickList::tickedRows() const
{
    QList<QTreeWidgetItem*> ticked;
    for (QTreeWidgetItem* row : rows())
        if (row->checkState(0) == Qt::Checked)
            ticked << row;
    return ticked;
}

qint64 TickList::rowId(const QTreeWidgetItem* row) { return row ? row->text(0).trimmed().toLongLong() : 0; }

int TickList::columnOf(const QString& source) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].source == source)
            return i;
    return -1;
}

QString TickList::cell(const QTreeWidgetItem* row, const QString& source) const
{
    const int c = columnOf(source);
    return row && c >= 0 ? row->text(c) : QString();
}

void TickList::setCell(QTreeWidgetItem* row, const QString& source, const QString& text)
{
    const int c = columnOf(source);
    if (row && c >= 0)
        row->setText(c, text);
}

void TickList::sortByText(int column)
{
    QList<QTreeWidgetItem*> items = invisibleRootItem()->takeChildren();
    std::stable_sort(items.begin(), items.end(), [column](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return compareText(a->text(column), b->text(column)) < 0;
    });
    filling_ = true;
    showItems(items);
    filling_ = false;
}

void TickList::readWidths()
{
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_[i].widthKey.isEmpty())
            continue;
        bool ok = false;
        const int w = common::setting(columns_[i].widthKey, QString::number(columns_[i].width)).trimmed().toInt(&ok);
        setColumnWidth(i, ok && w >= 0 ? w : columns_[i].width);
    }
}

void TickList::writeWidths() const
{
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_[i].widthKey.isEmpty())
            continue;
        try {
            common::writeSetting(columns_[i].widthKey, QString::number(columnWidth(i)));
        } catch (...) {
        }
    }
}

}  // namespace orders
