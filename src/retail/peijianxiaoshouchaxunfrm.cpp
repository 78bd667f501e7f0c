/*
 * Lists sale lines by date, product, customer and payment, shows their sums and profit, and lets
 * one line be taken back or the grid exported. The constructor builds the controls, passes the
 * buttons and actions to wireRecordWindow and ends with reset(), which loads both choice lists and
 * runs the first query. Each query starts from filter(), and the same filter produces both the
 * rows in the grid and the profit in Edit1, so the two describe the same set of sales. A deletion
 * goes through runQuery() again to keep them in step.
 */
#include "retail/peijianxiaoshouchaxunfrm.h"

#include "common/formparts.h"
#include "common/exportgrid.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "platform/helpers/seams.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace retail {

Tpeijianxiaoshouchaxun::Tpeijianxiaoshouchaxun(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("peijianxiaoshouchaxun"));
    setWindowTitle(QStringLiteral("商品销售记录查询"));
    resize(1300, 680);

    dates = makeDateGroup(this, QStringLiteral("查询全部日期"));
    QGroupBox* productGroup = nullptr;
    QGroupBox* customerGroup = nullptr;
    // comboInGroup returns the combo box and hands back its surrounding group through the last
    // argument; the group is what goes into the layout below.
    ComboBox1 = common::comboInGroup(QStringLiteral("ComboBox1"), QStringLiteral("商品名称(或条形码)条件"), this, 170, &productGroup);
    ComboBox2 = common::comboInGroup(QStringLiteral("ComboBox2"), QStringLiteral("顾客姓名(会员卡号)条件"), this, 170, &customerGroup);

    auto* payment = new QGroupBox(QStringLiteral("付款方式"), this);
    payment->setObjectName(QStringLiteral("RadioGroup1"));
    // The three buttons share one parent, so Qt makes them exclusive without a button group:
    // checking one unchecks the others.
    allPayments = new QRadioButton(QStringLiteral("全部"), payment);
    cashPayments = new QRadioButton(QStringLiteral("现金"), payment);
    cardPayments = new QRadioButton(QStringLiteral("会员卡"), payment);
    auto* paymentLayout = new QVBoxLayout(payment);
    for (QRadioButton* r : {allPayments, cashPayments, cardPayments})
        paymentLayout->addWidget(r);

    BitBtn4 = common::formButton(QStringLiteral("查询"), QStringLiteral("BitBtn4"), this);
    BitBtn3 = common::formButton(QStringLiteral("导出到EXCEL"), QStringLiteral("BitBtn3"), this);
    BitBtn2 = common::formButton(QStringLiteral("删除商品销售记录"), QStringLiteral("BitBtn2"), this);
    BitBtn1 = common::formButton(QStringLiteral("退出"), QStringLiteral("BitBtn1"), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {BitBtn4, BitBtn3, BitBtn2, BitBtn1})
        buttons->addWidget(b);

    auto* profit = new QGroupBox(QStringLiteral("利润(元)"), this);
    profit->setStyleSheet(QStringLiteral("QGroupBox { color: red; font-weight: bold; }"));
    Edit1 = new QLineEdit(profit);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    auto* profitLayout = new QVBoxLayout(profit);
    profitLayout->addWidget(Edit1);

    auto* filters = new QHBoxLayout;
    filters->addWidget(dates.box);
    auto* combos = new QVBoxLayout;
    combos->addWidget(productGroup);
    combos->addWidget(customerGroup);
    filters->addLayout(combos);
    filters->addWidget(payment);
    filters->addLayout(buttons);
    filters->addWidget(profit);
    filters->addStretch(1);

    QGroupBox* lines = makeRecordGrid(QStringLiteral("商品销售明细"), this, &DBGridEh1);
    using common::gridColumn;
    // Field names and titles differ in places: 备注2 is shown as 联系电话, 备注1 as 积分 and 备注3 as 录入时间.
    // The footers below go by the field name, not the title.
    DBGridEh1->setColumns({gridColumn("会员卡号", "会员卡号", 70), gridColumn("会员姓名", "顾客姓名", 70), gridColumn("备注2", "联系电话", 90),
                           gridColumn("商品编号", "商品编号(条形码)", 110), gridColumn("商品名称", "商品名称", 100), gridColumn("单位", "单位", 40),
                           gridColumn("进价", "进价", 50), gridColumn("售价", "售价", 50), gridColumn("数量", "数量", 50),
                           gridColumn("总进价", "总进价", 60), gridColumn("总售价", "总售价", 60), gridColumn("折扣", "折扣", 40),
                           gridColumn("折后金额", "折后金额", 60), gridColumn("业务员", "业务员", 60), gridColumn("日期", "日期", 80),
                           gridColumn("时间", "时间", 60), gridColumn("经手人", "经手人", 50), gridColumn("付款方式", "付款方式", 50, false),
                           gridColumn("备注1", "积分", 40), gridColumn("备注3", "录入时间", 120)});
    DBGridEh1->setFooter(QStringLiteral("商品名称"), common::FooterKind::Text, QStringLiteral("合计"));
    for (const char* f : {"数量", "总进价", "总售价", "折后金额"})
        DBGridEh1->setFooter(QString::fromUtf8(f), common::FooterKind::Sum);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(lines, 1);

    // The lambda around deleteSelected() drops its bool, since the messages have already told the
    // operator the outcome.
    wireRecordWindow(this, DBGridEh1,
                     {BitBtn4, BitBtn3, BitBtn2, BitBtn1, QStringLiteral("删除商品销售记录"), [this] { runQuery(); },
                      [this] { exportGrid(); }, [this] { deleteSelected(); }});
    reset();
}

void Tpeijianxiaoshouchaxun::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
}

// Everything filter() reads is set before runQuery(), which must stay last. Edit1 is emptied first
// and gets its new profit from that query.
void Tpeijianxiaoshouchaxun::reset()
{
    allPayments->setChecked(true);
    resetDateGroup(dates);
    Edit1->clear();
    common::fillChoices(ComboBox1, QStringLiteral("全部商品名称"), soldProductNames(platform::db()));
    common::fillChoices(ComboBox2, QStringLiteral("全部顾客姓名"), saleCustomerNames(platform::db()));
    runQuery();
}

RecordFilter Tpeijianxiaoshouchaxun::filter() const
{
    RecordFilter f;
    readDateGroup(dates, f);
    f.product = common::chosenValue(ComboBox1);
    f.customer = common::chosenValue(ComboBox2);
    // With neither cash nor card checked the filter falls through to All, so it has a defined
    // payment even if no button is chosen.
    f.payment = cashPayments->isChecked()   ? RecordFilter::Payment::Cash
                : cardPayments->isChecked() ? RecordFilter::Payment::Card
                                            : RecordFilter::Payment::All;
    return f;
}

// The filter is read once and used twice. Reading the controls separately for the rows and the
// profit would allow the two to differ.
void Tpeijianxiaoshouchaxun::runQuery()
{
    const RecordFilter f = filter();
    const platform::BoundQuery q = salesQuery(f);
    DBGridEh1->setQuery(q.sql, q.params);
    Edit1->setText(salesProfit(platform::db(), f));
}

// An empty result ends here with nothing queried again. The return value tells whether the line
// itself went, not whether its reversals succeeded.
bool Tpeijianxiaoshouchaxun::deleteSelected()
{
    const auto reversal = deleteChosenRecord(DBGridEh1, QStringLiteral("商品销售"), DeleteSaleLine);
    if (!reversal)
        return false;
    const Reversal& done = *reversal;
    // A card line also needs its card put right; a cash line does not. So a cash line deleted with
    // its stock restored is reported as information, while a card line with the stock restored but
    // the card not gives a warning and still returns true.
    if (done.deleted && done.stockRestored && (!done.cardLine || done.cardRestored))
        seams::info(saleLineDeletedText(done));
    else
        seams::warning(saleLineDeletedText(done));
    // The whole query is run again, not just the grid refreshed, because the profit in Edit1 has
    // to lose the deleted line too.
    runQuery();
    return done.deleted;
}

void Tpeijianxiaoshouchaxun::exportGrid()
{
    if (!common::RequireAdministrator())
        return;
    common::ExportGrid(*DBGridEh1, QStringLiteral("商品销售历史记录"));
}

}  // namespace retail
