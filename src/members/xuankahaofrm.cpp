/*
 * Lets the user pick one of several members in a grid. The caller fills it with setMembers, runs
 * the dialog and then reads chosenCard; a single click or Enter on a row accepts.
 */
#include "members/xuankahaofrm.h"

#include "common/keyfilters.h"
#include "common/reportgrid.h"

#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace members {

Txuankahao::Txuankahao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xuankahao"));
    setWindowTitle(QStringLiteral("请选择介绍人卡号"));
    auto* note = new QLabel(QStringLiteral("   多位会员使用该电话，请选择\n一个卡号作为新增会员的介绍人！"), this);
    note->setObjectName(QStringLiteral("Label1"));
    grid_ = new common::ReportGrid(this);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->setColumns({{QStringLiteral("会员卡号"), QStringLiteral("会员卡号"), 130},
                       {QStringLiteral("会员姓名"), QStringLiteral("会员姓名"), 110}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(grid_, 1);
    resize(320, 300);
    connect(grid_->view(), &QTableView::clicked, this, &QDialog::accept);
    // The row number is ignored because chosenCard reads the grid's current row after the dialog
    // has closed.
    common::EnterChoosesRow(grid_->view(), [this](int) { accept(); });
}

void Txuankahao::setMembers(const platform::Rows& rows)
{
    grid_->setRows(rows);
    // Preselecting the first row lets Enter accept at once; an empty list has no row to select.
    if (!rows.isEmpty())
        grid_->setCurrentRow(0);
}

QString Txuankahao::chosenCard() const
{
    // A negative row means that none is current, and the first row is then used.
    const int row = grid_->currentRow();
    return grid_->textAt(row < 0 ? 0 : row, QStringLiteral("会员卡号"));
}

}  // namespace members
