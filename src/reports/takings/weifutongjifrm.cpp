/*
 * Shows unpaid items in a grid, filtered by intake days and customer type. The constructor only
 * builds the widgets and connects the buttons; the first query runs when the dialog is shown,
 * because showEvent calls reset, which sets the filters and ends in runQuery. The widgets hold the
 * filter state, so runQuery reads them afresh on each call and passes them to unpaidQuery for the
 * statement and its parameters.
 */
#include "reports/takings/weifutongjifrm.h"

#include "common/exportgrid.h"
#include "common/formparts.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"
#include "reports/reportforms.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace reports {

Tweifutongji::Tweifutongji(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("weifutongji"));
    setWindowTitle(QStringLiteral("未付款统计"));
    sizeReportDialog(this, QSize(1340, 680));

    auto* dates = new QGroupBox(QStringLiteral("收件日期"), this);
    DateTimePicker1 = common::datePicker(QStringLiteral("DateTimePicker1"), dates);
    DateTimePicker2 = common::datePicker(QStringLiteral("DateTimePicker2"), dates);
    auto* dateLayout = new QHBoxLayout(dates);
    dateLayout->addWidget(new QLabel(QStringLiteral("从"), dates));
    dateLayout->addWidget(DateTimePicker1);
    dateLayout->addWidget(new QLabel(QStringLiteral("到"), dates));
    dateLayout->addWidget(DateTimePicker2);
    CheckBox1 = new QCheckBox(QStringLiteral("查询全部日期"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    auto* types = new QGroupBox(QStringLiteral("顾客类型"), this);
    types->setObjectName(QStringLiteral("RadioGroup1"));
    // The three buttons share one parent, so Qt treats them as one exclusive group: checking one
    // unchecks the others, which customerType relies on.
    allCustomers = new QRadioButton(QStringLiteral("全部"), types);
    members = new QRadioButton(QStringLiteral("会员"), types);
    walkIns = new QRadioButton(QStringLiteral("散客"), types);
    auto* typeLayout = new QHBoxLayout(types);
    for (QRadioButton* r : {allCustomers, members, walkIns})
        typeLayout->addWidget(r);

    BitBtn2 = common::pushButton(QStringLiteral("BitBtn2"), QStringLiteral("查询"), this);
    BitBtn4 = common::pushButton(QStringLiteral("BitBtn4"), QStringLiteral("导出到EXCEL"), this);
    BitBtn3 = common::pushButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), this);

    // Created without a parent; the dialog's main layout takes ownership when the row is added to
    // it below.
    auto* filters = new QHBoxLayout;
    filters->addWidget(dates);
    filters->addWidget(CheckBox1);
    filters->addWidget(types);
    for (QPushButton* b : {BitBtn2, BitBtn4, BitBtn3})
        filters->addWidget(b);
    filters->addStretch(1);

    auto* list = new QGroupBox(QStringLiteral("未付款列表"), this);
    DBGridEh1 = new common::ReportGrid(list);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("单击列头可实现排序！"));
    using common::gridColumn;
    // The first name is the field, the second the heading, and they can differ: the field 价格
    // appears as 折后价格. The footers below address columns by field name, so a renamed heading
    // leaves them intact, a renamed field does not.
    DBGridEh1->setColumns({gridColumn("取走", "取走", 40), gridColumn("收衣单号", "收件单号", 80), gridColumn("会员卡号", "会员卡号", 80),
                           gridColumn("顾客姓名", "顾客姓名", 70), gridColumn("联系电话", "联系电话", 100), gridColumn("服装类型", "物品名称", 80),
                           gridColumn("服务项目", "服务项目", 90), gridColumn("折前价格", "折前价格", 55), gridColumn("折扣", "折扣", 45),
                           gridColumn("价格", "折后价格", 55), gridColumn("数量", "数量", 45), gridColumn("总价格", "总价格", 55),
                           gridColumn("品牌", "品牌", 70), gridColumn("服装颜色", "颜色", 50), gridColumn("附件", "附件", 70),
                           gridColumn("备注", "备注(瑕疵)", 100), gridColumn("收衣日期", "收件日期", 80), gridColumn("收衣时间", "收件时间", 70),
                           gridColumn("收衣经手人", "收件经手人", 70), gridColumn("衣架", "牌号", 65), gridColumn("业务员", "业务员", 70),
                           gridColumn("备注1", "录入时间", 65)});
    DBGridEh1->setFooter(QStringLiteral("服务项目"), common::FooterKind::Text, QStringLiteral("合计数量/价格"));
    DBGridEh1->setFooter(QStringLiteral("数量"), common::FooterKind::Sum);
    DBGridEh1->setFooter(QStringLiteral("总价格"), common::FooterKind::Sum);
    common::yellowFooter(DBGridEh1);
    unpaidRowsInRed(DBGridEh1);
    (new QVBoxLayout(list))->addWidget(DBGridEh1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(list, 1);

    connect(BitBtn2, &QPushButton::clicked, this, [this] { runQuery(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { exportGrid(); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

// Every showing starts from the default filters, so choices left from an earlier showing of the
// same dialog are dropped.
void Tweifutongji::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
    reset();
}

// The days are set to today even though all dates are selected: unchecking the box and querying
// then covers today alone until other days are picked. runQuery must come last, since it reads the
// widgets set above it.
void Tweifutongji::reset()
{
    DateTimePicker1->setDate(seams::today());
    DateTimePicker2->setDate(seams::today());
    CheckBox1->setChecked(true);
    allCustomers->setChecked(true);
    runQuery();
}

// All is the fallback, so it also results when no button is checked.
CustomerType Tweifutongji::customerType() const
{
    return members->isChecked() ? CustomerType::Member : walkIns->isChecked() ? CustomerType::WalkIn : CustomerType::All;
}

// Returns what the grid reports for the new statement; the button's handler ignores that result.
bool Tweifutongji::runQuery()
{
    const platform::BoundQuery q = unpaidQuery(common::periodOf(DateTimePicker1, DateTimePicker2, CheckBox1), customerType());
    return DBGridEh1->setQuery(q.sql, q.params);
}

// Does not call runQuery first, so filters changed since the last query are not applied here.
void Tweifutongji::exportGrid() { common::ExportGrid(*DBGridEh1, QStringLiteral("未付款统计")); }

}  // namespace reports
