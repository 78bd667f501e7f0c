/*
 * A panel that finds a member by typed text and reports the chosen card number. Each change of the
 * filter runs refresh, which queries the database and refills the grid; activating a row or
 * pressing Enter on it leads to pick, which hides the panel and emits picked. The panel starts
 * hidden, and its owner shows it through open.
 */
#include "members/memberquicksearch.h"

#include "common/keyfilters.h"
#include "common/reportgrid.h"
#include "platform/helpers/seams.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace members {

MemberQuickSearch::MemberQuickSearch(SearchOrder order, QWidget* parent) : QGroupBox(parent), order_(order)
{
    setObjectName(QStringLiteral("MemberQuickSearch"));
    setTitle(QStringLiteral("请双击选中的会员"));

    auto* filterGroup = new QGroupBox(QStringLiteral("卡号、姓名、联系电话包含"), this);
    filter_ = new QLineEdit(filterGroup);
    filter_->setObjectName(QStringLiteral("Edit1"));
    auto* filterLayout = new QHBoxLayout(filterGroup);
    filterLayout->addWidget(filter_);

    grid_ = new common::ReportGrid(this);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->setColumns({{QStringLiteral("会员卡号"), QStringLiteral("会员卡号"), 110},
                       {QStringLiteral("会员姓名"), QStringLiteral("会员姓名"), 90},
                       {QStringLiteral("联系电话"), QStringLiteral("联系电话"), 110}});
    // Enter or Down in the filter goes to the list; Enter in the list picks the row.
    common::FilterLeadsToList(filter_, grid_->view());
    common::EnterChoosesRow(grid_->view(), [this](int row) { pick(row); });

    close_ = new QPushButton(QStringLiteral("关闭"), this);
    close_->setObjectName(QStringLiteral("Button1"));
    // In a dialog, Enter could otherwise press this button and close the panel.
    close_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filterGroup);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    connect(filter_, &QLineEdit::textChanged, this, &MemberQuickSearch::refresh);
    connect(grid_, &common::ReportGrid::rowActivated, this, &MemberQuickSearch::pick);
    connect(close_, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

// clear() emits textChanged only when there was text, so an empty filter needs its own refresh;
// either way the list is read once.
void MemberQuickSearch::open()
{
    show();
    raise();
    if (filter_->text().isEmpty())
        refresh();
    else
        filter_->clear();  // refreshes through textChanged
    filter_->setFocus();
}

void MemberQuickSearch::refresh()
{
    try {
        grid_->setRows(searchMembers(platform::db(), filter_->text(), order_));
    } catch (const std::exception& e) {
        // Emptied before the message, so rows of an earlier search cannot be picked as results of
        // this one.
        grid_->setRows({});
        seams::error(QString::fromUtf8(e.what()));
    }
}

QString MemberQuickSearch::cardAt(int row) const
{
    // A row outside the grid, such as -1 for no selection, gives an empty card, which pick
    // ignores.
    if (row < 0 || row >= grid_->rowCount())
        return {};
    return grid_->rowAt(row).text(QStringLiteral("会员卡号")).trimmed();
}

void MemberQuickSearch::pick(int row)
{
    const QString card = cardAt(row);
    if (card.isEmpty())
        return;
    // Hidden before the signal, so the panel is already gone when the receiver moves the focus or
    // opens a window.
    hide();
    emit picked(card);
}

}  // namespace members
