/*
 * Lays out the columns and footers of a recharge detail list, and defines the window for new cards
 * that hands this layout to PerformanceDetail. Windows built on the layout differ only in the
 * names and caption they pass in and in the kind they give the base.
 */
#include "reports/chongzhimingxifrm.h"

namespace reports {

DetailLayout rechargeDetailLayout(const QString& objectName, const QString& caption, const QString& exportName)
{
    auto col = [](const char* field, int width) {
        return common::GridColumn{QString::fromUtf8(field), QString::fromUtf8(field), width};
    };
    DetailLayout l;
    l.objectName = objectName;
    l.caption = caption;
    l.exportName = exportName;
    l.columns = {col("业务员", 70),   col("会员卡号", 120), col("姓名", 100), col("日期", 100), col("时间", 80),
                 col("充值金额", 80), col("实收金额", 80),  col("备注", 70),  col("经手人", 90)};
    // Each footer names its column by field, so the names must match the list above. A text footer
    // labels the figure one column to its right: 合计金额 under 时间 stands beside the sum of 充值金额.
    l.footers = {{QStringLiteral("会员卡号"), common::FooterKind::Text, QStringLiteral("合计次数")},
                 {QStringLiteral("姓名"), common::FooterKind::Count, {}},
                 {QStringLiteral("时间"), common::FooterKind::Text, QStringLiteral("合计金额")},
                 {QStringLiteral("充值金额"), common::FooterKind::Sum, {}},
                 {QStringLiteral("实收金额"), common::FooterKind::Sum, {}}};
    return l;
}

Tchongzhimingxi::Tchongzhimingxi(const PerformanceFilter& filter, QWidget* parent)
    : PerformanceDetail(PerformanceKind::NewCards, filter,
                        rechargeDetailLayout(QStringLiteral("chongzhimingxi"), QStringLiteral("办理新卡充值情况明细（双击表格导出到EXCEL）"),
                                             QStringLiteral("办理新卡充值情况业绩明细")),
                        parent)
{
}

}  // namespace reports
