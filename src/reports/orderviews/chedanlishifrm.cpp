/*
 * Lists cancelled order lines by intake date or through three quick-search boxes, shows the photo
 * of a line and exports the list. The buttons and the searches feed one grid, so runQuery and
 * showEverything first cancel the searches and then hand the grid a statement from cancelledQuery.
 * The constructor must create grid and boxes before it installs the searches on them, and it calls
 * reset last, which clears the inputs and lists every day.
 */
#include "reports/orderviews/chedanlishifrm.h"

#include "common/exportgrid.h"
#include "common/formparts.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"
#include "reports/orderviews/orderviewparts.h"
#include "reports/orderviews/orderviews.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

Tchedanlishi::Tchedanlishi(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chedanlishi"));
    setWindowTitle(QStringLiteral("撤单历史记录"));
    resize(1200, 620);

    auto* dates = new QGroupBox(QStringLiteral("收件日期条件"), this);
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), dates, common::DateShown::TwoDigit);
    DateTimePicker2 = common::datePicker(QStringLiteral("DateTimePicker2"), dates, common::DateShown::TwoDigit);
    CheckBox2 = new QCheckBox(QStringLiteral("显示全部日期"), dates);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    auto* datesLayout = new QHBoxLayout(dates);
    datesLayout->addWidget(new QLabel(QStringLiteral("从"), dates));
    datesLayout->addWidget(DateTimePicker1);
    datesLayout->addWidget(new QLabel(QStringLiteral("到"), dates));
    datesLayout->addWidget(DateTimePicker2);
    datesLayout->addWidget(CheckBox2);

    BitBtn1 = common::pushButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), this);
    BitBtn3 = common::pushButton(QStringLiteral("BitBtn3"), QStringLiteral("显示全部"), this);
    BitBtn4 = common::pushButton(QStringLiteral("BitBtn4"), QStringLiteral("导出到EXCEL"), this);
    BitBtn2 = common::pushButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), this);

    // quickSearchGroup fills this list, and the boxes are then taken by position in the order of
    // the captions: receipt number, card number, then part of a serial number, name or phone.
    // Reordering the captions alone would put a box under the wrong search.
    QList<QLineEdit*> boxes;
    QWidget* searchGroup = quickSearchGroup(
        this, {QStringLiteral("输入收件单号查询"), QStringLiteral("输入会员卡号查询"), QStringLiteral("输入部分流水号/姓名/电话查询")}, false,
        QString(), &boxes);
    Edit1 = boxes.at(0);
    Edit2 = boxes.at(1);
    Edit3 = boxes.at(2);

    auto* top = new QHBoxLayout;
    top->addWidget(dates);
    for (QPushButton* b : {BitBtn1, BitBtn3, BitBtn4, BitBtn2})
        top->addWidget(b);
    top->addStretch(1);

    auto* list = new QGroupBox(QStringLiteral("撤单历史记录(双击查看照片，红色字体说明是未付款。)"), this);
    DBGridEh1 = new common::ReportGrid(list);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The first text is the field in the result and the second the title shown, and several
    // differ: 收衣单号 appears as 收件单号, 价格 as 折后价格 and 备注1 as 录入时间. Changing a title is harmless to
    // the data, but a field must match the query.
    setLineColumns(DBGridEh1,
                   {lineColumn("撤单说明", "撤单说明", 180), lineColumn("付款情况", "付款情况", 60), lineColumn("收衣单号", "收件单号", 80),
                    lineColumn("流水号", "流水号", 90),       lineColumn("会员卡号", "会员卡号"),     lineColumn("顾客姓名", "顾客姓名"),
                    lineColumn("联系电话", "联系电话", 100),   lineColumn("服装类型", "物品名称"),     lineColumn("服装颜色", "颜色", 50),
                    lineColumn("服务项目", "服务项目"),       lineColumn("附件", "附件", 60),         lineColumn("备注", "备注(瑕疵)", 90),
                    lineColumn("折前价格", "折前价格", 60),   lineColumn("折扣", "折扣", 40),         lineColumn("价格", "折后价格", 60),
                    lineColumn("数量", "数量", 40),           lineColumn("总价格", "总价格", 60),     lineColumn("付款卡号", "付款卡号"),
                    lineColumn("付款姓名", "付款姓名"),       lineColumn("收衣日期", "收件日期", 80), lineColumn("收衣时间", "收件时间"),
                    lineColumn("收衣经手人", "收件经手人"),   lineColumn("业务员", "业务员"),         lineColumn("备注1", "录入时间", 120)});
    auto* listLayout = new QVBoxLayout(list);
    listLayout->addWidget(DBGridEh1);
    // The menu item and the activation of a row lead to the same call, so the photo is shown alike
    // either way.
    DBGridEh1->contextMenu()->addAction(QStringLiteral("查看照片"), this, [this] { showLinePhoto(DBGridEh1); })->setObjectName(QStringLiteral("N1"));
    connect(DBGridEh1, &common::ReportGrid::rowActivated, this, [this] { showLinePhoto(DBGridEh1); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(searchGroup);
    layout->addWidget(list, 1);

    // The boxes are passed by position, and this has to come before reset, which already uses
    // searches. LineSet::Cancelled tells the searches which lines this window is about.
    searches.install(Edit1, Edit2, Edit3, DBGridEh1, LineSet::Cancelled);

    connect(BitBtn1, &QPushButton::clicked, this, &Tchedanlishi::runQuery);
    connect(BitBtn3, &QPushButton::clicked, this, &Tchedanlishi::showEverything);
    connect(BitBtn4, &QPushButton::clicked, this, &Tchedanlishi::exportGrid);
    // This window is a plain QWidget and has no reject to connect to, unlike the dialogs.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { common::closeWindowOrChild(this); });
    // Ending the constructor with this asks for the list as soon as the window is built, before it
    // is shown.
    reset();
}

// The dates go back to today with the box unticked, yet the list holds every day, because
// showEverything does not read those controls. They take effect when 查询 is pressed.
void Tchedanlishi::reset()
{
    searches.clearQuietly();
    DateTimePicker1->setDate(seams::today());
    DateTimePicker2->setDate(seams::today());
    CheckBox2->setChecked(false);
    showEverything();
}

void Tchedanlishi::runQuery()
{
    // A search still waiting could otherwise put its own rows into the grid after this query.
    searches.cancel();
    const platform::BoundQuery q = cancelledQuery(common::periodOf(DateTimePicker1, DateTimePicker2, CheckBox2));
    DBGridEh1->setQuery(q.sql, q.params);
}

// Passes everyDay instead of changing the controls, so the chosen dates remain and the next 查询
// uses them again.
void Tchedanlishi::showEverything()
{
    searches.cancel();
    const platform::BoundQuery q = cancelledQuery(common::Period::everyDay());
    DBGridEh1->setQuery(q.sql, q.params);
}

void Tchedanlishi::exportGrid() { common::ExportGrid(*DBGridEh1, QStringLiteral("撤单历史记录")); }

}  // namespace reports
