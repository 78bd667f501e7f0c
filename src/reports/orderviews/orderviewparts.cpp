/*
 * Supplies the shared pieces of the order views: column setup for a grid of garment lines, the
 * photo of the current row, and the quick search boxes. A change in a box restarts its LiveSearch
 * timer; when the timer runs out, the search builds a query from the text and sets it on the grid.
 * QuickSearches ties three such searches to one grid and lets a window cancel them before it runs
 * a query of its own.
 */
#include "reports/orderviews/orderviewparts.h"

#include "common/formparts.h"
#include "common/mainwindow.h"
#include "orders/intake/garmentphotos.h"
#include "reports/reportforms.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace reports {

namespace {

bool isDateColumn(const QString& field)
{
    return field == QStringLiteral("收衣日期") || field == QStringLiteral("取衣日期") || field == QStringLiteral("日期");
}

}  // namespace

common::GridColumn lineColumn(const char* field, const char* title, int width)
{
    return common::gridColumn(field, title, width);
}

common::GridColumn clockColumn(const char* field, const char* title, int width)
{
    common::GridColumn column = common::gridColumn(field, title, width);
    column.timeFormat = QStringLiteral("hh:mm:ss");
    return column;
}

void setLineColumns(common::ReportGrid* grid, QList<common::GridColumn> columns)
{
    for (common::GridColumn& c : columns) {
        if (!isDateColumn(c.field))
            c.alignment = Qt::AlignCenter;
    }
    grid->setColumns(columns);
    grid->setFooter(QStringLiteral("备注"), common::FooterKind::Text, QStringLiteral("合计数量/价格"));
    grid->setFooter(QStringLiteral("数量"), common::FooterKind::Sum);
    grid->setFooter(QStringLiteral("总价格"), common::FooterKind::Sum);
    common::yellowFooter(grid);
    unpaidRowsInRed(grid);
}

void showLinePhoto(const common::ReportGrid* grid)
{
    // A negative row means there is no current row; the folder then stays empty and nothing is
    // opened.
    const int row = grid->currentRow();
    const QString folder = row >= 0 ? grid->textAt(row, QStringLiteral("照片")).trimmed() : QString();
    // An empty or unsafe folder name, or a folder without a photo, shows nothing.
    if (!folder.isEmpty())
        orders::ShowGarmentPhoto(folder);
}

// The box owns the search and the search owns its timer, so deleting the box removes both.
LiveSearch::LiveSearch(QLineEdit* box, std::function<void(const QString&)> run)
    : QObject(box), box_(box), timer_(new QTimer(this)), run_(std::move(run))
{
    timer_->setSingleShot(true);
    timer_->setInterval(kDelayMs);
    // Calling start on a running timer begins the wait again: changes at 0, 150 and 300 ms give
    // one search, at about 500 ms.
    connect(box_, &QLineEdit::textChanged, timer_, qOverload<>(&QTimer::start));
    connect(timer_, &QTimer::timeout, this, [this] { run_(box_->text()); });
}

bool LiveSearch::pending() const { return timer_->isActive(); }

void LiveSearch::flush()
{
    if (timer_->isActive()) {
        // Stopped before the run, so the same text is not searched a second time on timeout.
        timer_->stop();
        run_(box_->text());
    }
}

void LiveSearch::cancel() { timer_->stop(); }

void LiveSearch::clearQuietly()
{
    // The blocker keeps clear from sending textChanged and so starting the timer; the stop below
    // drops a search that was already waiting.
    const QSignalBlocker quiet(box_);
    box_->clear();
    timer_->stop();
}

QWidget* quickSearchGroup(QWidget* parent, const QStringList& labels, bool stacked, const QString& labelStyle,
                          QList<QLineEdit*>* boxes)
{
    auto* group = new QGroupBox(QStringLiteral("快速查询"), parent);
    QBoxLayout* layout = stacked ? static_cast<QBoxLayout*>(new QVBoxLayout(group)) : new QHBoxLayout(group);
    for (int i = 0; i < labels.size(); ++i) {
        auto* label = new QLabel(labels.at(i), group);
        label->setStyleSheet(labelStyle);
        auto* box = new QLineEdit(group);
        box->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        layout->addWidget(label);
        layout->addWidget(box);
        *boxes << box;
    }
    return group;
}

void QuickSearches::install(QLineEdit* ticketBox, QLineEdit* cardBox, QLineEdit* textBox, common::ReportGrid* grid, LineSet set)
{
    const auto show = [grid](const platform::BoundQuery& q) { grid->setQuery(q.sql, q.params); };
    // An empty box is no whole number either, so deleting the ticket text empties the grid, while
    // " 12 " is trimmed and searched as 12.
    ticket = new LiveSearch(ticketBox, [grid, set, show](const QString& typed) {
        if (const auto q = linesOfTicket(set, typed))
            show(*q);
        else
            grid->setRows({});
    });
    card = new LiveSearch(cardBox, [set, show](const QString& typed) { show(linesOfCard(set, typed)); });
    text = new LiveSearch(textBox, [set, show](const QString& typed) { show(linesContaining(platform::db(), set, typed)); });
}

void QuickSearches::cancel()
{
    // The pointers are null until install has run, so install must come first.
    for (LiveSearch* s : {ticket, card, text})
        s->cancel();
}

void QuickSearches::clearQuietly()
{
    for (LiveSearch* s : {ticket, card, text})
        s->clearQuietly();
}

}  // namespace reports
