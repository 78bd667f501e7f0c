/*
 * Builds the window that searches the garment lines not cancelled, by filter or by three live
 * search boxes, both writing to the same grid. The constructor creates the controls, wires the
 * searches and signals, then calls reset, which fills the choices and loads the first list. The
 * query button starts runQuery: waiting searches are dropped, filter turns the controls into a
 * HistoryFilter, the columns follow its pickup state, and historyQuery gives the SQL for the grid.
 * Radio buttons are read by position, so their order in the constructor must agree with the
 * HistoryFilter enums.
 */
#include "reports/orderviews/danlishifrm.h"

#include "common/exportgrid.h"
#include "common/formparts.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"
#include "reports/orderviews/orderviewparts.h"
#include "reports/reportforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace reports {

namespace {

// Returns the buttons in the order of items, so a position in the list is the number of the
// option. They share one parent box, which makes Qt keep a single one checked; the box goes out
// through the last argument because the constructor still has to place it.
QList<QRadioButton*> radioGroup(const char* name, const QString& caption, const QStringList& items, QWidget* parent, QGroupBox** box)
{
    *box = new QGroupBox(caption, parent);
    (*box)->setObjectName(QString::fromUtf8(name));
    auto* layout = new QVBoxLayout(*box);
    QList<QRadioButton*> buttons;
    for (const QString& item : items) {
        auto* b = new QRadioButton(item, *box);
        layout->addWidget(b);
        buttons << b;
    }
    return buttons;
}

// Gives 0 when no button is checked, the same as the first item; in the four groups that start
// with 全部 this means no restriction.
int checkedIndex(const QList<QRadioButton*>& group)
{
    for (int i = 0; i < group.size(); ++i) {
        if (group.at(i)->isChecked())
            return i;
    }
    return 0;
}

// Builds the full list on each call, then hides what the pickup state makes pointless: Taken hides
// 衣架 and 存放位置, InShop hides the three pickup fields. 照片 is hidden in every state but stays in the
// list, since showLinePhoto reads the folder name from that field.
QList<common::GridColumn> historyColumns(HistoryFilter::Pickup pickup)
{
    // Narrow enough before the prices that a seven-digit 总价格 total and a
    // six-digit 数量 total stay in sight on a 1366-wide screen.
    QList<common::GridColumn> columns = {
        lineColumn("取走", "取走", 40),           lineColumn("收衣日期", "收件日期", 76), lineColumn("付款情况", "付款情况", 60),
        lineColumn("收衣单号", "收件单号", 80),   lineColumn("流水号", "流水号", 90),     lineColumn("衣架", "牌号", 50),
        lineColumn("存放位置", "存放位置", 60),   lineColumn("会员卡号", "会员卡号", 66), lineColumn("顾客姓名", "顾客姓名", 64),
        lineColumn("联系电话", "联系电话", 90),   lineColumn("服装类型", "物品名称", 64), lineColumn("服装颜色", "颜色", 50),
        lineColumn("服务项目", "服务项目", 64),   lineColumn("附件", "附件", 60),         lineColumn("备注", "备注(瑕疵)", 90),
        lineColumn("折前价格", "折前价格", 60),   lineColumn("折扣", "折扣", 40),         lineColumn("价格", "折后价格", 60),
        lineColumn("数量", "数量", 40),           lineColumn("总价格", "总价格", 60),     lineColumn("备注4", "本次消费"),
        lineColumn("备注5", "卡内余额"),          lineColumn("收衣时间", "收件时间"),     lineColumn("收衣经手人", "收件经手人"),
        lineColumn("付款卡号", "付款卡号"),       lineColumn("付款姓名", "付款姓名"),     lineColumn("预计取衣时间", "预计取件时间", 90),
        lineColumn("取衣日期", "付件日期", 80),   lineColumn("取衣时间", "付件时间"),     lineColumn("取衣经手人", "付件经手人"),
        lineColumn("业务员", "业务员"),           lineColumn("照片", "照片", 0),          lineColumn("备注1", "录入时间", 120),
        lineColumn("备注2", "转出状态")};
    const QStringList pickupFields = {QStringLiteral("取衣日期"), QStringLiteral("取衣时间"), QStringLiteral("取衣经手人")};
    const QStringList placeFields = {QStringLiteral("衣架"), QStringLiteral("存放位置")};
    for (common::GridColumn& c : columns) {
        if (c.field == QStringLiteral("照片"))
            c.visible = false;
        else if (pickup == HistoryFilter::Pickup::InShop && pickupFields.contains(c.field))
            c.visible = false;
        else if (pickup == HistoryFilter::Pickup::Taken && placeFields.contains(c.field))
            c.visible = false;
    }
    return columns;
}

}  // namespace

Tdanlishi::Tdanlishi(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("danlishi"));
    setWindowTitle(QStringLiteral("顾客消费记录查询"));
    resize(1285, 636);

    QGroupBox* customerBox = nullptr;
    QGroupBox* paymentBox = nullptr;
    QGroupBox* methodBox = nullptr;
    QGroupBox* pickupBox = nullptr;
    RadioGroup1 = radioGroup("RadioGroup1", QStringLiteral("顾客类型"), {QStringLiteral("全部"), QStringLiteral("散客"), QStringLiteral("会员")},
                             this, &customerBox);
    RadioGroup2 = radioGroup("RadioGroup2", QStringLiteral("付款情况"),
                             {QStringLiteral("全部"), QStringLiteral("未付款"), QStringLiteral("已经付款")}, this, &paymentBox);
    RadioGroup5 = radioGroup("RadioGroup5", QStringLiteral("付款方式"), {QStringLiteral("全部"), QStringLiteral("现金"), QStringLiteral("会员卡")},
                             this, &methodBox);
    RadioGroup3 = radioGroup("RadioGroup3", QStringLiteral("是否取走"),
                             {QStringLiteral("全部"), QStringLiteral("未取走"), QStringLiteral("已经取走")}, this, &pickupBox);

    QGroupBox* serviceBox = nullptr;
    QGroupBox* itemBox = nullptr;
    ComboBox1 = common::comboInGroup(QStringLiteral("ComboBox1"), QStringLiteral("服务项目条件"), this, 140, &serviceBox);
    ComboBox2 = common::comboInGroup(QStringLiteral("ComboBox2"), QStringLiteral("物品名称条件"), this, 140, &itemBox);
    auto* combos = new QVBoxLayout;
    combos->addWidget(serviceBox);
    combos->addWidget(itemBox);

    auto* dates = new QGroupBox(QStringLiteral("日期条件"), this);
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), dates, common::DateShown::TwoDigit);
    DateTimePicker2 = common::datePicker(QStringLiteral("DateTimePicker2"), dates, common::DateShown::TwoDigit);
    CheckBox1 = new QCheckBox(QStringLiteral("查询全部日期"), dates);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    QGroupBox* modeBox = nullptr;
    RadioGroup4 = radioGroup("RadioGroup4", QString(),
                             {QStringLiteral("按收件日期查询"), QStringLiteral("按付件日期查询"), QStringLiteral("按收/付件日期查询")}, dates,
                             &modeBox);
    auto* datesGrid = new QVBoxLayout(dates);
    auto* fromTo = new QHBoxLayout;
    fromTo->addWidget(new QLabel(QStringLiteral("从"), dates));
    fromTo->addWidget(DateTimePicker1);
    fromTo->addWidget(new QLabel(QStringLiteral("到"), dates));
    fromTo->addWidget(DateTimePicker2);
    datesGrid->addLayout(fromTo);
    datesGrid->addWidget(CheckBox1);
    datesGrid->addWidget(modeBox);

    BitBtn1 = common::pushButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), this);
    BitBtn3 = common::pushButton(QStringLiteral("BitBtn3"), QStringLiteral("导出到EXCEL"), this);
    BitBtn2 = common::pushButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {BitBtn1, BitBtn3, BitBtn2})
        buttons->addWidget(b);
    buttons->addStretch(1);

    QList<QLineEdit*> boxes;
    QWidget* searchGroup = quickSearchGroup(
        this, {QStringLiteral("输入收件单号查询"), QStringLiteral("输入会员卡号查询"), QStringLiteral("输入部分流水号、姓名、电话查询")}, true,
        QStringLiteral("color: blue;"), &boxes);
    Edit1 = boxes.at(0);
    Edit2 = boxes.at(1);
    Edit3 = boxes.at(2);

    auto* top = new QHBoxLayout;
    for (QGroupBox* g : {customerBox, paymentBox, methodBox, pickupBox})
        top->addWidget(g);
    top->addLayout(combos);
    top->addWidget(dates);
    top->addLayout(buttons);
    top->addWidget(searchGroup);
    top->addStretch(1);

    auto* list = new QGroupBox(QStringLiteral("顾客消费记录（鼠标双击查看照片）"), this);
    auto* unpaidNote = new QLabel(QStringLiteral("表格字体颜色为红色说明没有付款！"), list);
    unpaidNote->setStyleSheet(QStringLiteral("color: blue;"));
    DBGridEh1 = new common::ReportGrid(list);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    setLineColumns(DBGridEh1, historyColumns(HistoryFilter::Pickup::All));
    auto* listLayout = new QVBoxLayout(list);
    // Narrow margins: the list's prices stay in sight on a 1366-wide screen.
    listLayout->setContentsMargins(2, 2, 2, 2);
    listLayout->addWidget(unpaidNote);
    listLayout->addWidget(DBGridEh1);
    DBGridEh1->contextMenu()->addAction(QStringLiteral("查看照片"), this, [this] { showLinePhoto(DBGridEh1); })->setObjectName(QStringLiteral("N5"));
    connect(DBGridEh1, &common::ReportGrid::rowActivated, this, [this] { showLinePhoto(DBGridEh1); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(list, 1);

    // Has to come before reset, whose clearQuietly goes through the three LiveSearch pointers that
    // install creates.
    searches.install(Edit1, Edit2, Edit3, DBGridEh1, LineSet::NotCancelled);

    // Both groups are watched, so the rule holds whichever is clicked last: with 未取走 checked, a
    // click on 按付件日期查询 jumps back to 按收件日期查询. The clicked signal is not sent by setChecked, so
    // reset can set the buttons without starting this slot.
    for (QRadioButton* b : RadioGroup3 + RadioGroup4)
        connect(b, &QRadioButton::clicked, this, &Tdanlishi::keepIntakeDateWhileInShop);
    connect(BitBtn1, &QPushButton::clicked, this, &Tdanlishi::runQuery);
    connect(BitBtn3, &QPushButton::clicked, this, &Tdanlishi::exportGrid);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { common::closeWindowOrChild(this); });
    reset();
}

// Acts only while 未取走 (position 1) is checked; leaving that option does not bring back the date
// mode chosen before.
void Tdanlishi::keepIntakeDateWhileInShop()
{
    // While only lines still in the shop are asked for, dates are intake dates.
    if (RadioGroup3.at(1)->isChecked())
        RadioGroup4.at(0)->setChecked(true);
}

// Sets the controls first, then loads the list through linesContaining and not through filter, so
// the combo boxes and dates have no part in this list.
void Tdanlishi::reset()
{
    for (const QList<QRadioButton*>& group : {RadioGroup1, RadioGroup2, RadioGroup5, RadioGroup3})
        group.at(0)->setChecked(true);
    RadioGroup4.at(2)->setChecked(true);
    DateTimePicker1->setDate(seams::today());
    DateTimePicker2->setDate(seams::today());
    CheckBox1->setChecked(true);
    QStringList services;
    QStringList items;
    // Both reads run in one call: if the first throws, the second is skipped and both lists stay
    // empty.
    common::ReadOrReport([&] {
        services = distinctLineValues(platform::db(), QStringLiteral("服务项目"));
        items = distinctLineValues(platform::db(), QStringLiteral("服装类型"));
    });
    common::fillChoices(ComboBox1, QStringLiteral("全部服务项目"), services);
    common::fillChoices(ComboBox2, QStringLiteral("全部物品名称"), items);
    // Emptying the three boxes leaves the last of their searches in force:
    // every line not cancelled with a running number, name or phone.
    searches.clearQuietly();
    // The plan is named here, so no sample of the table is read to choose it; containsPlan would
    // also answer ByDate for an empty text.
    const platform::BoundQuery q = linesContaining(LineSet::NotCancelled, QString(), ContainsPlan::ByDate);
    DBGridEh1->setQuery(q.sql, q.params);
}

// Reads the controls, but can also change one: with 现金 or 会员卡 chosen, the payment group is
// switched to 已经付款 before it is read, so f.payment agrees with the method.
HistoryFilter Tdanlishi::filter()
{
    using H = HistoryFilter;
    H f;
    // A payment method lists paid lines: the payment group shows it and keeps it.
    if (checkedIndex(RadioGroup5) != 0)
        RadioGroup2.at(2)->setChecked(true);
    // The casts take the button position as the enum value, so a new or moved option must change
    // in both places. Position 1 of RadioGroup3, for example, has to be Pickup::InShop, as
    // keepIntakeDateWhileInShop also assumes.
    f.customer = static_cast<H::Customer>(checkedIndex(RadioGroup1));
    f.payment = static_cast<H::Payment>(checkedIndex(RadioGroup2));
    f.method = static_cast<H::Method>(checkedIndex(RadioGroup5));
    f.pickup = static_cast<H::Pickup>(checkedIndex(RadioGroup3));
    f.dateMode = static_cast<H::DateMode>(checkedIndex(RadioGroup4));
    // An unset service or item name adds no condition in historyQuery, while a set one is compared
    // for equality.
    f.service = common::chosenValue(ComboBox1);
    f.itemName = common::chosenValue(ComboBox2);
    f.period = common::periodOf(DateTimePicker1, DateTimePicker2, CheckBox1);
    return f;
}

void Tdanlishi::runQuery()
{
    // A search still waiting from typing would otherwise fire up to 200 ms later and replace the
    // result of this query.
    searches.cancel();
    const HistoryFilter f = filter();
    showPickupColumns(f.pickup);
    const platform::BoundQuery q = historyQuery(f);
    DBGridEh1->setQuery(q.sql, q.params);
}

// Sets the whole list anew instead of switching single columns, so what an earlier query hid comes
// back: after Taken, a query for All shows 衣架 again.
void Tdanlishi::showPickupColumns(HistoryFilter::Pickup pickup) { setLineColumns(DBGridEh1, historyColumns(pickup)); }

// Passes the grid itself, so the export concerns whatever list was set last, by filter or by live
// search.
void Tdanlishi::exportGrid() { common::ExportGrid(*DBGridEh1, QStringLiteral("顾客收(付)件历史记录查询")); }

}  // namespace reports
