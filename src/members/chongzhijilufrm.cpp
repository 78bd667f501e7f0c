/*
 * Sets up a recharge-history window on the grid and filter area that CardHistoryForm provides,
 * adding a three-way radio choice. The base passes its filter to makeQuery, which copies it, adds
 * the checked kind and returns the query built by rechargeHistoryQuery. The button ids assigned in
 * the constructor tie the captions to that mapping, so the two must change together.
 */
#include "members/chongzhijilufrm.h"

#include "common/reportgrid.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace members {

Tchongzhijilu::Tchongzhijilu(QWidget* parent)
    : CardHistoryForm(QStringLiteral("会员充值历史记录"), QStringLiteral("会员充值历史记录"),
                      QStringLiteral("会员充值历史记录"), parent)
{
    setObjectName(QStringLiteral("chongzhijilu"));
    filterBox_->setTitle(QString());
    auto* kindBox = new QGroupBox(filterBox_);
    kindBox->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1 = new QButtonGroup(kindBox);
    auto* row = new QHBoxLayout(kindBox);
    int id = 0;
    for (const QString& caption : {QStringLiteral("显示全部"), QStringLiteral("办理新卡"), QStringLiteral("旧卡充值")}) {
        auto* b = new QRadioButton(caption, kindBox);
        // Ids follow the caption order (0, 1, 2), and makeQuery reads them back.
        RadioGroup1->addButton(b, id++);
        row->addWidget(b);
    }
    // The unchecked cast needs the base constructor to have given filterBox_ a grid layout.
    static_cast<QGridLayout*>(filterBox_->layout())->addWidget(kindBox, 0, 6, 2, 1);

    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->setColumns({{QStringLiteral("新卡"), QStringLiteral("新卡"), 50},
                       {QStringLiteral("会员卡号"), QStringLiteral("会员卡号"), 100},
                       {QStringLiteral("姓名"), QStringLiteral("姓名"), 90},
                       {QStringLiteral("日期"), QStringLiteral("日期"), 95},
                       {QStringLiteral("时间"), QStringLiteral("时间"), 80},
                       {QStringLiteral("充值金额"), QStringLiteral("充值金额"), 90},
                       {QStringLiteral("实收金额"), QStringLiteral("实收金额"), 90},
                       {QStringLiteral("经手人"), QStringLiteral("经手人"), 70},
                       {QStringLiteral("备注"), QStringLiteral("备注"), 160}});
    // Each caption sits in the column just before its figure: the count falls under 姓名, the first
    // sum under 充值金额.
    grid_->setFooter(QStringLiteral("会员卡号"), common::FooterKind::Text, QStringLiteral("合计次数"));
    grid_->setFooter(QStringLiteral("姓名"), common::FooterKind::Count);
    grid_->setFooter(QStringLiteral("时间"), common::FooterKind::Text, QStringLiteral("合计金额"));
    grid_->setFooter(QStringLiteral("充值金额"), common::FooterKind::Sum);
    grid_->setFooter(QStringLiteral("实收金额"), common::FooterKind::Sum);
    RadioGroup1->button(0)->setChecked(true);
}

void Tchongzhijilu::resetOwnFilters() { RadioGroup1->button(0)->setChecked(true); }

HistoryQuery Tchongzhijilu::makeQuery(const CardHistoryFilter& base) const
{
    CardHistoryFilter f = base;
    const int kind = RadioGroup1->checkedId();
    // Id 1 gives NewCard and 2 gives LaterRecharge; anything else, including the -1 of an empty
    // selection, gives All.
    f.kind = kind == 1 ? RechargeKind::NewCard : kind == 2 ? RechargeKind::LaterRecharge : RechargeKind::All;
    return rechargeHistoryQuery(f);
}

}  // namespace members
