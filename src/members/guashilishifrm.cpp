/*
 * Lists the card-loss records in a grid and lets an administrator export them or delete one. The
 * constructor builds the window and calls reload, which sets the grid's query. The button and the
 * pop-up action both lead to deleteCurrent, which checks rights, asks for confirmation, deletes by
 * rowid and refreshes the grid. The rowid column therefore has to stay in both the query and the
 * column list.
 */
#include "members/guashilishifrm.h"

#include "common/formparts.h"
#include "common/exportgrid.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "common/windowhelpers.h"
#include "members/cardloss.h"
#include "platform/helpers/seams.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace members {

Tguashilishi::Tguashilishi(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("guashilishi"));
    setWindowTitle(QStringLiteral("会员卡挂失/换卡历史记录"));
    resize(760, 480);

    auto* group = new QGroupBox(QStringLiteral("全部挂失历史记录"), this);
    DBGridEh1 = new common::ReportGrid(group);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // rowid serves as the record key: deleteCurrent reads it back by this column name.
    DBGridEh1->setColumns({{QStringLiteral("rowid"), QStringLiteral("rowid"), 40, false},
                           {QStringLiteral("旧卡号"), QStringLiteral("旧卡号"), 100},
                           {QStringLiteral("新卡号"), QStringLiteral("新卡号"), 100},
                           {QStringLiteral("会员姓名"), QStringLiteral("会员姓名"), 90},
                           {QStringLiteral("原有金额"), QStringLiteral("原有金额"), 80},
                           {QStringLiteral("日期"), QStringLiteral("日期"), 90},
                           {QStringLiteral("时间"), QStringLiteral("时间"), 80},
                           {QStringLiteral("经手人"), QStringLiteral("经手人"), 70}});
    (new QVBoxLayout(group))->addWidget(DBGridEh1);

    BitBtn1 = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn1"), this);
    BitBtn2 = common::formButton(QStringLiteral("导出到EXCEL"), QStringLiteral("BitBtn2"), this);
    BitBtn3 = common::formButton(QStringLiteral("删除记录，旧卡号重新启用"), QStringLiteral("BitBtn3"), this);

    N1 = new QAction(QStringLiteral("删除记录、旧卡号重新启用"), this);
    N1->setObjectName(QStringLiteral("N1"));
    auto* popup = new QMenu(this);
    popup->addAction(N1);
    // CustomContextMenu makes the view emit customContextMenuRequested, which the connection below
    // needs to open the pop-up.
    DBGridEh1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the signal's point is relative to the viewport, so the viewport does the
    // mapping; using the view would shift the menu by the header's size.
    connect(DBGridEh1->view(), &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& p) { popup->exec(DBGridEh1->view()->viewport()->mapToGlobal(p)); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { common::closeWindowOrChild(this); });
    connect(BitBtn2, &QPushButton::clicked, this, &Tguashilishi::exportGrid);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { deleteCurrent(); });
    connect(N1, &QAction::triggered, this, [this] { deleteCurrent(); });
    reload();
}

void Tguashilishi::reload()
{
    // A failed load is reported here, so the constructor still completes and the window can open.
    try {
        // rowid is named because SQLite leaves the implicit rowid out of *. It also orders records
        // of the same day: rowids 7 and 9 on one date appear as 7, then 9.
        DBGridEh1->setQuery(QStringLiteral("SELECT rowid, * FROM 挂失记录 ORDER BY 日期, rowid"));
    } catch (const std::exception& e) {
        seams::error(QString::fromUtf8(e.what()));
    }
}

void Tguashilishi::exportGrid()
{
    // Checked before any export work begins.
    if (!common::RequireAdministrator())
        return;
    common::ExportGrid(*DBGridEh1, QStringLiteral("会员卡挂失(换卡)历史记录"));
}

bool Tguashilishi::deleteCurrent()
{
    // Comes before the questions, so a user without the right is not led through three
    // confirmations first.
    if (!common::isAdministrator()) {
        seams::error(QStringLiteral(
            "只有系统管理员有删除挂失记录，重新启用旧卡号权限！请用系统管理员身份登陆后进行删除挂失记录操作！"));
        return false;
    }
    const QString q = QStringLiteral("确实要把选中的挂失/换卡记录删除以及重新启用旧卡号？该操作不可恢复！请谨慎操作！");
    // Declining returns before the current row is even read.
    if (!common::ConfirmThreeTimes(q, QStringLiteral("再次核对：") + q, QStringLiteral("第三次核对：") + q))
        return false;
    // An empty list or a failed delete is passed over without a message.
    const int row = DBGridEh1->currentRow();
    // A negative row means nothing is selected, as with an empty list.
    if (row < 0)
        return false;
    try {
        // Read as a 64-bit integer, the width of a SQLite rowid.
        deleteLossRecord(platform::db(), DBGridEh1->valueAt(row, QStringLiteral("rowid")).toLongLong());
    } catch (const std::exception&) {
        return false;
    }
    // Reached after a successful delete, so the removed record leaves the list before the message
    // appears.
    DBGridEh1->refresh();
    common::CloseInfoBoxLater(QStringLiteral("删除成功！旧卡号可以重新启用！"));
    return true;
}

}  // namespace members
