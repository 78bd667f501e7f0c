/*
 * Defines the old-card counterpart of the new-card window: rechargeDetailLayout supplies the same
 * columns and footers, and only kind, names and caption differ.
 */
#include "reports/jiuchongzhimingxifrm.h"

#include "reports/chongzhimingxifrm.h"

namespace reports {

Tjiuchongzhimingxi::Tjiuchongzhimingxi(const PerformanceFilter& filter, QWidget* parent)
    : PerformanceDetail(PerformanceKind::OldCards, filter,
                        rechargeDetailLayout(QStringLiteral("jiuchongzhimingxi"), QStringLiteral("旧卡充值情况明细（双击表格导出到EXCEL）"),
                                             QStringLiteral("旧卡充值情况业绩明细")),
                        parent)
{
}

}  // namespace reports
