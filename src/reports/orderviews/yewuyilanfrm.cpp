/*
 * Shows five lists for a period, one per tab, and starts the correction of a line from the first
 * of them. The controls are turned into an OverviewFilter by runQuery, while showEverything uses a
 * default one; both pass through load, which gives each grid its statement. The constructor builds
 * the widgets and ends with reset, so the window opens with today's lists already requested.
 * Correcting a line runs the Twanshan dialog, writes its texts in a transaction and then refreshes
 * the first grid. Export from any menu or double-click goes through exportList, which holds the
 * administrator check.
 */
#include "reports/orderviews/yewuyilanfrm.h"

#include "common/exportgrid.h"
#include "common/formparts.h"
#include "common/mainwindow.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"
#include "reports/orderviews/orderviewparts.h"
#include "reports/orderviews/orderviews.h"
#include "reports/orderviews/wanshanfrm.h"
#include "reports/reportforms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace reports {

namespace {

common::ReportGrid* listGrid(const char* name, const QString& hint)
{
    // Created without a parent; the tab widget takes ownership when the grid is added as a page.
    auto* grid = new common::ReportGrid;
    grid->setObjectName(QString::fromUtf8(name));
    grid->setToolTip(hint);
    return grid;
}

/// Columns 1 to 19 of the 收件 and 付件 lists.
QList<common::GridColumn> lineHead()
{
    // The first text is the field read from the row, the second the heading shown, and they often
    // differ: 收衣单号 is headed 收件单号. Code that looks up a column must use the field. Both callers
    // append their own date, time and staff columns to this list.
    return {lineColumn("付款情况", "付款情况", 60), lineColumn("收衣单号", "收件单号", 80), lineColumn("流水号", "流水号", 90),
            lineColumn("会员卡号", "会员卡号"),     lineColumn("顾客姓名", "顾客姓名"),     lineColumn("联系电话", "联系电话", 100),
            lineColumn("服装类型", "物品名称"),     lineColumn("品牌", "品牌", 60),         lineColumn("服装颜色", "颜色", 50),
            lineColumn("服务项目", "服务项目"),     lineColumn("附件", "附件", 60),         lineColumn("备注", "备注(瑕疵)", 90),
            lineColumn("折前价格", "折前价格", 60), lineColumn("折扣", "折扣", 40),         lineColumn("价格", "折后价格", 60),
            lineColumn("数量", "数量", 40),         lineColumn("总价格", "总价格", 60),     lineColumn("付款卡号", "付款卡号"),
            lineColumn("付款姓名", "付款姓名")};
}

void setRechargeColumns(common::ReportGrid* grid)
{
    QList<common::GridColumn> columns;
    // Here the field name serves as the heading too, so renaming a heading means splitting the two
    // arguments.
    for (const char* f : {"会员卡号", "姓名", "日期", "时间", "充值金额", "实收金额", "经手人", "备注"})
        columns << lineColumn(f, f, 90);
    for (common::GridColumn& c : columns) {
        if (c.field != QStringLiteral("日期"))
            c.alignment = Qt::AlignCenter;
    }
    grid->setColumns(columns);
    // The labels sit in columns that have no total of their own, each just left of the figure it
    // describes: 合计次数 before the count under 姓名, 合计金额 before the two sums.
    grid->setFooter(QStringLiteral("会员卡号"), common::FooterKind::Text, QStringLiteral("合计次数"));
    grid->setFooter(QStringLiteral("姓名"), common::FooterKind::Count);
    grid->setFooter(QStringLiteral("时间"), common::FooterKind::Text, QStringLiteral("合计金额"));
    grid->setFooter(QStringLiteral("充值金额"), common::FooterKind::Sum);
    grid->setFooter(QStringLiteral("实收金额"), common::FooterKind::Sum);
    // The eight columns share the grid's width.
    fitColumnsToWidth(grid);
    common::yellowFooter(grid);
}

void setGoodsColumns(common::ReportGrid* grid)
{
    QList<common::GridColumn> columns = {
        lineColumn("会员卡号", "会员卡号"),         lineColumn("会员姓名", "顾客姓名"),
        lineColumn("商品编号", "商品编号(条形码)", 110), lineColumn("商品名称", "商品名称", 100),
        lineColumn("单位", "单位", 40),             lineColumn("进价", "进价", 50),
        lineColumn("售价", "售价", 50),             lineColumn("数量", "数量", 50),
        lineColumn("总进价", "总进价", 60),         lineColumn("总售价", "总售价", 60),
        lineColumn("折扣", "折扣", 40),             lineColumn("折后金额", "折后金额", 60),
        lineColumn("业务员", "业务员", 60),         lineColumn("日期", "日期", 80),
        lineColumn("时间", "时间", 60),             lineColumn("经手人", "经手人", 50),
        lineColumn("付款方式", "付款方式", 50),     lineColumn("备注3", "录入时间", 120)};
    for (common::GridColumn& c : columns) {
        if (c.field != QStringLiteral("日期"))
            c.alignment = Qt::AlignCenter;
        // Hidden rather than left out: the column stays in the grid's list with its field and
        // heading.
        if (c.field == QStringLiteral("付款方式"))
            c.visible = false;
    }
    grid->setColumns(columns);
    grid->setFooter(QStringLiteral("商品名称"), common::FooterKind::Text, QStringLiteral("合计"));
    // Only quantities and line totals are summed. 进价 and 售价 are prices per unit: two lines of 3
    // pieces at 10 and 1 piece at 20 come to 50 under 总售价, while adding the unit prices would give
    // a meaningless 30.
    for (const char* f : {"数量", "总进价", "总售价", "折后金额"})
        grid->setFooter(QString::fromUtf8(f), common::FooterKind::Sum);
}

}  // namespace

// The grids must exist before the tabs, menus and connections that use them, and reset must come
// last because it reads the database, sets the controls and fills all five grids.
Tyewuyilan::Tyewuyilan(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yewuyilan"));
    setWindowTitle(QStringLiteral("业务一览"));
    resize(1200, 640);

    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), this, common::DateShown::TwoDigit);
    DateTimePicker2 = common::datePicker(QStringLiteral("DateTimePicker2"), this, common::DateShown::TwoDigit);
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("开始日期"), this));
    period->addWidget(DateTimePicker1);
    period->addWidget(new QLabel(QStringLiteral("结束日期"), this));
    period->addWidget(DateTimePicker2);

    auto* payment = new QGroupBox(QStringLiteral("是否付款"), this);
    payment->setObjectName(QStringLiteral("RadioGroup1"));
    allPayments = new QRadioButton(QStringLiteral("显示全部"), payment);
    unpaid = new QRadioButton(QStringLiteral("未付款"), payment);
    paid = new QRadioButton(QStringLiteral("已付款"), payment);
    auto* paymentLayout = new QHBoxLayout(payment);
    for (QRadioButton* r : {allPayments, unpaid, paid})
        paymentLayout->addWidget(r);

    auto* item = new QGroupBox(QStringLiteral("物品名称条件"), this);
    ComboBox1 = common::editableCombo(QStringLiteral("ComboBox1"), item, 140);
    auto* itemLayout = new QHBoxLayout(item);
    itemLayout->addWidget(ComboBox1);

    BitBtn1 = common::pushButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), this);
    BitBtn2 = common::pushButton(QStringLiteral("BitBtn2"), QStringLiteral("显示全部"), this);
    BitBtn3 = common::pushButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), this);
    BitBtn4 = common::pushButton(QStringLiteral("BitBtn4"), QStringLiteral("完善收件物品(顾客)信息"), this);

    auto* top = new QHBoxLayout;
    top->addLayout(period);
    top->addWidget(payment);
    top->addWidget(item);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn4, BitBtn3})
        top->addWidget(b);
    top->addStretch(1);

    // Grid 5 stands before grid 4 here and in the tabs: the numbers in the names do not follow the
    // tab order, so address a page by its grid and not by a number.
    DBGridEh1 = listGrid("DBGridEh1", QStringLiteral("鼠标双击查看照片！字体为红色表明是未付款！"));
    DBGridEh2 = listGrid("DBGridEh2", QStringLiteral("鼠标双击查看照片！"));
    DBGridEh3 = listGrid("DBGridEh3", QString());
    DBGridEh5 = listGrid("DBGridEh5", QString());
    DBGridEh4 = listGrid("DBGridEh4", QStringLiteral("双击表格可导出到EXCEL"));
    setLineColumns(DBGridEh1, lineHead() << lineColumn("收衣日期", "收件日期", 80) << lineColumn("备注4", "本次消费")
                                         << lineColumn("备注5", "卡内余额") << clockColumn("收衣时间", "收件时间")
                                         << lineColumn("收衣经手人", "收件经手人") << lineColumn("业务员", "业务员")
                                         << lineColumn("备注1", "录入时间", 120));
    setLineColumns(DBGridEh2, lineHead() << lineColumn("取衣日期", "付件日期", 80) << lineColumn("备注4", "本次消费")
                                         << lineColumn("备注5", "卡内余额") << clockColumn("取衣时间", "付件时间")
                                         << lineColumn("取衣经手人", "付件经手人") << lineColumn("收衣经手人", "收件经手人")
                                         << lineColumn("业务员", "业务员") << lineColumn("备注1", "录入时间", 120));
    // Both recharge lists share one layout; only the newCard argument of their query tells them
    // apart.
    setRechargeColumns(DBGridEh3);
    setRechargeColumns(DBGridEh5);
    setGoodsColumns(DBGridEh4);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(DBGridEh1, QStringLiteral("收件"));
    PageControl1->addTab(DBGridEh2, QStringLiteral("付件"));
    PageControl1->addTab(DBGridEh3, QStringLiteral("新卡充值"));
    PageControl1->addTab(DBGridEh5, QStringLiteral("旧卡充值"));
    PageControl1->addTab(DBGridEh4, QStringLiteral("商品销售"));

    // Called once the tabs are filled: until addTab the grids had no parent, so a call given only
    // this window could not have reached them.
    yellowFooters(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);

    // Pop-up menus and double-clicks.
    QMenu* inShopMenu = DBGridEh1->contextMenu();
    inShopMenu->addAction(QStringLiteral("导出到EXCEL"), this, [this] { exportList(DBGridEh1); })->setObjectName(QStringLiteral("EXCEL1"));
    inShopMenu->addSeparator();
    inShopMenu->addAction(QStringLiteral("查看照片"), this, [this] { showLinePhoto(DBGridEh1); })->setObjectName(QStringLiteral("N8"));
    inShopMenu->addSeparator();
    inShopMenu->addAction(QStringLiteral("完善/修改收件物品(顾客)信息"), this, [this] { correctLine(); })
        ->setObjectName(QStringLiteral("N10"));
    QMenu* handedMenu = DBGridEh2->contextMenu();
    handedMenu->addAction(QStringLiteral("导出到EXCEL"), this, [this] { exportList(DBGridEh2); })->setObjectName(QStringLiteral("MenuItem1"));
    handedMenu->addSeparator();
    handedMenu->addAction(QStringLiteral("查看照片"), this, [this] { showLinePhoto(DBGridEh2); })->setObjectName(QStringLiteral("N7"));
    // These three lists hold no garment lines and so have no photo to show; a double-click exports
    // them instead, just as their menu entry does.
    for (const auto& [grid, item] : {std::pair{DBGridEh3, "EXCEL2"}, std::pair{DBGridEh5, "MenuItem2"}, std::pair{DBGridEh4, "EXCEL3"}}) {
        // A plain copy of the pointer, since a lambda cannot capture a structured binding before
        // C++20.
        common::ReportGrid* g = grid;
        g->contextMenu()->addAction(QStringLiteral("导出到EXCEL"), this, [this, g] { exportList(g); })->setObjectName(QString::fromUtf8(item));
        connect(g, &common::ReportGrid::rowActivated, this, [this, g] { exportList(g); });
    }
    connect(DBGridEh1, &common::ReportGrid::rowActivated, this, [this] { showLinePhoto(DBGridEh1); });
    connect(DBGridEh2, &common::ReportGrid::rowActivated, this, [this] { showLinePhoto(DBGridEh2); });
    // The tab strip's menu exports the 旧卡充值 list, whichever tab is shown.
    QTabBar* tabs = PageControl1->tabBar();
    tabs->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* tabMenu = new QMenu(tabs);
    tabMenu->addAction(QStringLiteral("导出到EXCEL"), this, [this] { exportList(DBGridEh5); });
    // The position arrives in the tab strip's own coordinates, while popup expects screen
    // coordinates.
    connect(tabs, &QWidget::customContextMenuRequested, tabMenu, [tabs, tabMenu](const QPoint& at) { tabMenu->popup(tabs->mapToGlobal(at)); });

    connect(BitBtn1, &QPushButton::clicked, this, &Tyewuyilan::runQuery);
    connect(BitBtn2, &QPushButton::clicked, this, &Tyewuyilan::showEverything);
    // The lambda drops the checked flag of clicked and lets correctLine use its default argument;
    // the signal's bool does not fit the dialog pointer that the method takes.
    connect(BitBtn4, &QPushButton::clicked, this, [this] { correctLine(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { common::closeWindowOrChild(this); });
    reset();
}

void Tyewuyilan::reset()
{
    // The entry for all items goes in first and outside the database read, so it is at index 0
    // even when the read yields no names. Clearing first keeps a repeated reset from doubling the
    // list.
    ComboBox1->clear();
    ComboBox1->addItem(QStringLiteral("全部物品名称"));
    common::ReadOrReport([&] { ComboBox1->addItems(distinctLineValues(platform::db(), QStringLiteral("服装类型"))); });
    ComboBox1->setCurrentIndex(0);
    DateTimePicker1->setDate(seams::today());
    DateTimePicker2->setDate(seams::today());
    PageControl1->setCurrentIndex(0);
    // Radio buttons in one group box exclude each other, so this also unchecks the other two.
    allPayments->setChecked(true);
    // Changing a control does not query by itself, so the lists have to be requested here.
    runQuery();
}

void Tyewuyilan::runQuery()
{
    OverviewFilter filter;
    filter.period = common::Period::days(DateTimePicker1->date(), DateTimePicker2->date());
    filter.payment = unpaid->isChecked() ? PaymentState::Unpaid : paid->isChecked() ? PaymentState::Paid : PaymentState::All;
    // The box is editable, so the text counts and not the chosen index: a typed " 衬衫 " becomes the
    // condition 衬衫. Only the exact entry for all items leaves itemName unset; an emptied box sets
    // it to an empty text, which is a condition of its own.
    const QString item = ComboBox1->currentText().trimmed();
    if (item != QStringLiteral("全部物品名称"))
        filter.itemName = item;
    load(filter);
}

// Leaves the controls as they are, so they may show a period or item that the lists no longer
// follow; the next 查询 applies them again.
void Tyewuyilan::showEverything() { load(OverviewFilter{}); }

void Tyewuyilan::load(const OverviewFilter& filter)
{
    // Payment state and item name reach only the first two lists; the other three get the period
    // alone. With 未付款 and 衬衫 chosen, 收件 and 付件 are narrowed, while recharges and goods sales still
    // show everything in the period.
    const auto show = [](common::ReportGrid* grid, const platform::BoundQuery& q) { grid->setQuery(q.sql, q.params); };
    show(DBGridEh1, overviewInShopQuery(filter));
    show(DBGridEh2, overviewHandedOverQuery(filter));
    show(DBGridEh3, overviewRechargeQuery(true, filter.period));
    show(DBGridEh5, overviewRechargeQuery(false, filter.period));
    show(DBGridEh4, overviewGoodsSaleQuery(filter.period));
}

void Tyewuyilan::correctLine(Twanshan* dialog)
{
    // The button works from any tab, so the list whose current line is about to be edited is
    // brought to the front first.
    PageControl1->setCurrentWidget(DBGridEh1);
    const int row = DBGridEh1->currentRow();
    // No current line, as in an empty list: leave before a dialog is fetched.
    if (row < 0)
        return;
    // Declared at this level so that a dialog made just for this call lives until the method
    // returns; its flag and texts are still read after exec.
    std::unique_ptr<Twanshan> own;
    Twanshan* editor = dialog ? dialog : startupOrOwn(QStringLiteral("Twanshan"), own, this);
    // Held by value, so the id written to below is that of the line the user edited, even if the
    // grid's current row changes in the meantime.
    const platform::Row line = DBGridEh1->rowAt(row);
    editor->setLine(line);
    editor->exec();
    if (!editor->ChangesConfirmed)
        return;
    const LineCorrection correction = editor->correction();
    bool written = false;
    // Two outcomes are kept apart: the return value tells whether the transaction went through,
    // written whether the line was still in the shop. A transaction can succeed with nothing
    // written, and only that case gets the warning below.
    if (!common::RunInTransaction([&] { written = correctInShopLine(platform::db(), line.integer(QStringLiteral("id")), correction); }))
        return;
    if (!written) {
        // Handed over or cancelled at another screen since the list was read.
        seams::warning(kLineLeftShop);
        return;
    }
    // Refreshing keeps the statement the grid already has. Calling runQuery instead would replace
    // the result of 显示全部 with whatever the controls show.
    DBGridEh1->refresh();
}

void Tyewuyilan::exportList(common::ReportGrid* grid)
{
    // Menus, double-clicks and the tab strip all end up here, so this one check covers them; a new
    // export route should call this method rather than ExportGrid.
    if (!common::RequireAdministrator())
        return;
    QString name;
    // The name is chosen by comparing grid pointers, and the last branch takes any grid not named
    // above, so a sixth list needs its own branch or it is exported as goods sales.
    if (grid == DBGridEh1)
        name = QStringLiteral("收件业务一览");
    else if (grid == DBGridEh2)
        name = QStringLiteral("付件业务一览");
    else if (grid == DBGridEh3)
        name = QStringLiteral("新卡充值业务一览");
    else if (grid == DBGridEh5)
        name = QStringLiteral("旧卡充值业务一览");
    else
        name = QStringLiteral("商品销售业务一览");
    common::ExportGrid(*grid, name);
}

}  // namespace reports
