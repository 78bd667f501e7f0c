/*
 * Lets the operator photograph the items of an already saved ticket again. askAndShow checks the
 * photo setting, asks for a number and hands it to showTicket, which looks the items up and fills
 * the grid before the box appears. From then on the grid's pop-up entry runs rephotoCurrent, which
 * works on whatever row is current at that moment. The box is built once and starts hidden; its
 * close button just hides it, so the grid keeps its rows until the next successful lookup replaces
 * them.
 */
#include "orders/intake/rephotolist.h"

#include "common/reportgrid.h"
#include "common/settingkeys.h"
#include "orders/intake/garmentphotos.h"
#include "orders/intake/ticketlookup.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orders {

namespace {

const QString kAskNumber = QStringLiteral("请输入收件单号(或流水号)          ");
const QString kNoSuchTicket = QStringLiteral("对不起,该单号(或流水号)不存在！");

}  // namespace

RephotoList::RephotoList(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("GroupBox28"));
    setTitle(QStringLiteral("请用鼠标右键菜单对要补拍照片的物品进行拍照操作"));
    // It lies over the screen's line grid: nothing of the screen shows through.
    setAutoFillBackground(true);

    DBGridEh2 = new common::ReportGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    const Qt::Alignment centre = Qt::AlignCenter;
    DBGridEh2->setColumns({{QStringLiteral("收衣日期"), QStringLiteral("收件日期"), 80, true, centre},
                           {QStringLiteral("收衣单号"), QStringLiteral("收件单号"), 60, true, centre},
                           {QStringLiteral("衣架"), QStringLiteral("牌号"), 60, true, centre},
                           {QStringLiteral("顾客姓名"), QStringLiteral("顾客姓名"), 70, true, centre},
                           {QStringLiteral("服装类型"), QStringLiteral("物品名称"), 70, true, centre},
                           {QStringLiteral("服务项目"), QStringLiteral("服务项目"), 80, true, centre},
                           {QStringLiteral("数量"), QStringLiteral("数量"), 40, true, centre},
                           {QStringLiteral("总价格"), QStringLiteral("总价格"), 50, true, centre}});
    DBGridEh2->setFooter(QStringLiteral("数量"), common::FooterKind::Sum);
    DBGridEh2->setFooter(QStringLiteral("总价格"), common::FooterKind::Sum);

    BitBtn5 = new QPushButton(QStringLiteral("关闭"), this);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));

    N4 = new QAction(QStringLiteral("补拍照片"), this);
    N4->setObjectName(QStringLiteral("N4"));
    PopupMenu3 = DBGridEh2->contextMenu(QStringLiteral("PopupMenu3"));
    PopupMenu3->addAction(N4);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh2, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(BitBtn5);
    layout->addLayout(row);

    connect(BitBtn5, &QPushButton::clicked, this, &QWidget::hide);
    connect(N4, &QAction::triggered, this, &RephotoList::rephotoCurrent);
    // A child widget appears together with its parent unless it was hidden explicitly, so without
    // this the empty list would show up with the screen.
    hide();
}

void RephotoList::askAndShow()
{
    if (common::setting(QStringLiteral("拍照"), QStringLiteral("是")) == QStringLiteral("否")) {
        seams::error(kPhotosSwitchedOff);
        return;
    }
    // A cancelled prompt gives no value and becomes an empty string, and trimming turns a blank
    // answer into one too, so both end in the same message below.
    const QString typed =
        seams::prompts().askText(QStringLiteral("请输入"), kAskNumber, QString()).value_or(QString()).trimmed();
    if (typed.isEmpty()) {
        seams::error(QStringLiteral("请输入需要补拍照的物品的单号(或流水号)！"));
        return;
    }
    showTicket(typed);
}

bool RephotoList::showTicket(const QString& typed)
{
    // The lookup runs before the grid is touched: when nothing is found, the rows and the
    // visibility stay as they were.
    const platform::Rows rows = FindTicketItems(platform::db(), typed);
    if (rows.isEmpty()) {
        seams::error(kNoSuchTicket);
        return false;
    }
    DBGridEh2->setRows(rows);
    show();
    raise();
    return true;
}

void RephotoList::rephotoCurrent()
{
    const int row = DBGridEh2->currentRow();
    if (row < 0)
        return;
    // 行号 is not among the columns set up in the constructor; it is read from the row by its field
    // name. A value that is not a number would give 0.
    const qint64 rowid = DBGridEh2->valueAt(row, QStringLiteral("行号")).toLongLong();
    RephotoSavedItem(platform::db(), rowid);
}

}  // namespace orders
