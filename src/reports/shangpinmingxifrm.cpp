/*
 * Describes the goods sales detail window as plain data: goodsLayout builds the names, columns and
 * footers, and the constructor hands them to the PerformanceDetail base with the Goods kind and
 * the caller's filter. The window adds no behaviour of its own here.
 */
#include "reports/shangpinmingxifrm.h"

namespace reports {

namespace {

DetailLayout goodsLayout()
{
    auto col = [](const char* field, const char* title, int width, bool visible = true) {
        return common::GridColumn{QString::fromUtf8(field), QString::fromUtf8(title), width, visible};
    };
    DetailLayout l;
    l.objectName = QStringLiteral("shangpinmingxi");
    l.caption = QStringLiteral("商品销售明细（双击表格导出到EXCEL）");
    l.exportName = QStringLiteral("商品销售业绩明细");
    l.hint = QStringLiteral("双击表格可导出到EXCEL");
    // Each entry gives the field, then its heading; the two can differ, as with 会员姓名 shown as 顾客姓名
    // and 备注3 as 录入时间. The cost columns 进价 and 总进价 are passed as not visible.
    l.columns = {col("业务员", "业务员", 65),   col("会员卡号", "会员卡号", 70), col("会员姓名", "顾客姓名", 70),
                 col("商品名称", "商品名称", 90), col("单位", "单位", 40),       col("进价", "进价", 65, false),
                 col("售价", "售价", 65),       col("数量", "数量", 65),         col("总进价", "总进价", 65, false),
                 col("总售价", "总售价", 65),   col("折扣", "折扣", 55),         col("折后金额", "折后金额", 65),
                 col("日期", "日期", 80),       col("经手人", "经手人", 80),     col("备注3", "录入时间", 65)};
    // Footers are tied to columns by field name, not by heading.
    l.footers = {{QStringLiteral("商品名称"), common::FooterKind::Text, QStringLiteral("合计数量/金额")},
                 {QStringLiteral("数量"), common::FooterKind::Sum, {}},
                 {QStringLiteral("总进价"), common::FooterKind::Sum, {}},
                 {QStringLiteral("总售价"), common::FooterKind::Sum, {}},
                 {QStringLiteral("折后金额"), common::FooterKind::Sum, {}}};
    return l;
}

}  // namespace

Tshangpinmingxi::Tshangpinmingxi(const PerformanceFilter& filter, QWidget* parent)
    : PerformanceDetail(PerformanceKind::Goods, filter, goodsLayout(), parent)
{
}

}  // namespace reports
