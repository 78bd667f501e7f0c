/*
 * Describes the intake detail window as plain data: intakeLayout builds the names, columns and
 * footers, and the constructor hands them to the PerformanceDetail base with the Intake kind and
 * the caller's filter.
 */
#include "reports/shouhuomingxifrm.h"

namespace reports {

namespace {

DetailLayout intakeLayout()
{
    auto col = [](const char* field, const char* title, int width) {
        return common::GridColumn{QString::fromUtf8(field), QString::fromUtf8(title), width};
    };
    DetailLayout l;
    l.objectName = QStringLiteral("shouhuomingxi");
    l.caption = QStringLiteral("收件情况明细（双击表格导出到EXCEL）");
    l.exportName = QStringLiteral("收件业绩明细");
    l.hint = QStringLiteral("单击列头可实现排序！");
    // Field first, heading second: the field 价格 is headed 折后价格 and 衣架 is headed 牌号, so a changed
    // heading leaves the lookup alone.
    l.columns = {col("业务员", "业务员", 70),         col("收衣单号", "收件单号", 60),   col("会员卡号", "会员卡号", 80),
                 col("顾客姓名", "顾客姓名", 70),     col("联系电话", "联系电话", 80),   col("服装类型", "物品名称", 80),
                 col("服务项目", "服务项目", 80),     col("品牌", "品牌", 70),           col("服装颜色", "颜色", 50),
                 col("附件", "附件", 70),             col("备注", "备注(瑕疵)", 100),    col("折前价格", "折前价格", 65),
                 col("折扣", "折扣", 65),             col("价格", "折后价格", 70),       col("数量", "数量", 65),
                 col("总价格", "总价格", 65),         col("收衣日期", "收件日期", 80),   col("收衣时间", "收件时间", 80),
                 col("收衣经手人", "收件经手人", 70), col("衣架", "牌号", 65),           col("预计取衣时间", "预计取件日期", 80),
                 col("备注1", "录入时间", 65)};
    // These names are fields too, so the label sits under the column headed 备注(瑕疵), left of the
    // two sums.
    l.footers = {{QStringLiteral("备注"), common::FooterKind::Text, QStringLiteral("合计数量/价格")},
                 {QStringLiteral("数量"), common::FooterKind::Sum, {}},
                 {QStringLiteral("总价格"), common::FooterKind::Sum, {}}};
    // The 22 column widths add up to 1580, too much to squeeze into an ordinary window.
    l.scrollSideways = true;
    return l;
}

}  // namespace

Tshouhuomingxi::Tshouhuomingxi(const PerformanceFilter& filter, QWidget* parent)
    : PerformanceDetail(PerformanceKind::Intake, filter, intakeLayout(), parent)
{
}

}  // namespace reports
