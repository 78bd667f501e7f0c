/*
 * Sets up a history window on top of CardHistoryForm: the constructor passes the captions, defines
 * the grid's columns and footers and makes Enter in Edit1 run the query, while makeQuery turns the
 * filter into the card-use statement.
 */
#include "members/shuakajilufrm.h"

#include "common/keyfilters.h"
#include "common/reportgrid.h"

#include <QLineEdit>

namespace members {

Tshuakajilu::Tshuakajilu(QWidget* parent)
    : CardHistoryForm(QStringLiteral("会员卡刷卡记录"), QStringLiteral("会员卡刷卡记录"),
                      QStringLiteral("会员卡刷卡历史记录"), parent)
{
    setObjectName(QStringLiteral("shuakajilu"));
    grid_->setObjectName(QStringLiteral("DBGridEh2"));
    // Each entry gives the field name first and the heading second, so the field 总金额 appears under
    // the heading 刷卡金额. The setFooter calls below use the field name, so renaming a heading leaves
    // the totals working.
    grid_->setColumns({{QStringLiteral("收衣单号"), QStringLiteral("收件单号"), 100},
                       {QStringLiteral("会员卡号"), QStringLiteral("会员卡号"), 100},
                       {QStringLiteral("会员姓名"), QStringLiteral("会员姓名"), 90},
                       {QStringLiteral("总金额"), QStringLiteral("刷卡金额"), 90},
                       {QStringLiteral("说明"), QStringLiteral("说明"), 180},
                       {QStringLiteral("收衣日期"), QStringLiteral("刷卡日期"), 95},
                       {QStringLiteral("收衣时间"), QStringLiteral("刷卡时间"), 80},
                       {QStringLiteral("收衣经手人"), QStringLiteral("刷卡经手人"), 80}});
    grid_->setFooter(QStringLiteral("收衣单号"), common::FooterKind::Text, QStringLiteral("合计笔数"));
    grid_->setFooter(QStringLiteral("会员卡号"), common::FooterKind::Count);
    grid_->setFooter(QStringLiteral("会员姓名"), common::FooterKind::Text, QStringLiteral("总金额"));
    grid_->setFooter(QStringLiteral("总金额"), common::FooterKind::Sum);
    common::EnterRuns(Edit1, [this] { query(); });
}

HistoryQuery Tshuakajilu::makeQuery(const CardHistoryFilter& filter) const { return cardUseHistoryQuery(filter); }

}  // namespace members
