/*
 * Builds a detail dialog from a layout record and fills its grid with the rows of one kind.
 * layoutOf picks the record, and the constructor applies its columns and footers, sizes the window
 * from the resulting column widths and runs detailQuery last, when the grid is fully set up. Kind
 * and filter are used only during construction, so the dialog shows the rows of one fixed filter.
 * Activating a row leads to exportGrid, which asks for the administrator first.
 */
#include "reports/performance/performancedetail.h"

#include "common/exportgrid.h"
#include "common/formparts.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "reports/reportforms.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace reports {

namespace {

/// What a footer cell shows under a field.
struct DetailFooter {
    // The data field the cell belongs to, not the column's title.
    QString field;
    common::FooterKind kind = common::FooterKind::None;
    // Filled for the Text footers only; the layouts leave it empty for Sum and Count.
    QString text;
};

/// What tells the four lists apart.
struct DetailLayout {
    QString objectName;
    QString caption;
    QString exportName;  ///< the file name the export offers
    QString hint;        ///< the grid's tooltip; empty for none
    QList<common::GridColumn> columns;
    QList<DetailFooter> footers;
    /// The columns keep their widths and scroll sideways; otherwise the
    /// window is as wide as its columns and the last one takes what is left.
    bool scrollSideways = false;
    /// Rows of garment lines: the unpaid ones in red.
    bool garmentLines = false;
};

using common::gridColumn;

// The widest list: its given widths add up to 1620 pixels, so it scrolls sideways instead of being
// squeezed into the window.
DetailLayout intakeLayout()
{
    DetailLayout l;
    l.objectName = QStringLiteral("shouhuomingxi");
    l.caption = QStringLiteral("收件情况明细（双击表格导出到EXCEL）");
    l.exportName = QStringLiteral("收件业绩明细");
    l.hint = QStringLiteral("单击列头可实现排序！");
    // Each entry starts with the database field, followed by the title and the width. The two
    // often differ, as with 收衣单号 shown as 收件单号, and the field must match a column of 收衣明细 because
    // detailQuery selects the table as it is.
    l.columns = {gridColumn("业务员", "业务员", 70),         gridColumn("收衣单号", "收件单号", 80),   gridColumn("会员卡号", "会员卡号", 80),
                 gridColumn("顾客姓名", "顾客姓名", 70),     gridColumn("联系电话", "联系电话", 100),   gridColumn("服装类型", "物品名称", 80),
                 gridColumn("服务项目", "服务项目", 80),     gridColumn("品牌", "品牌", 70),           gridColumn("服装颜色", "颜色", 50),
                 gridColumn("附件", "附件", 70),             gridColumn("备注", "备注(瑕疵)", 100),    gridColumn("折前价格", "折前价格", 65),
                 gridColumn("折扣", "折扣", 65),             gridColumn("价格", "折后价格", 70),       gridColumn("数量", "数量", 65),
                 gridColumn("总价格", "总价格", 65),         gridColumn("收衣日期", "收件日期", 80),   gridColumn("收衣时间", "收件时间", 80),
                 gridColumn("收衣经手人", "收件经手人", 70), gridColumn("衣架", "牌号", 65),           gridColumn("预计取衣时间", "预计取件日期", 80),
                 gridColumn("备注1", "录入时间", 65)};
    // The label stands under 备注, left of the two sums, and names the field although the title
    // reads 备注(瑕疵).
    l.footers = {{QStringLiteral("备注"), common::FooterKind::Text, QStringLiteral("合计数量/价格")},
                 {QStringLiteral("数量"), common::FooterKind::Sum, {}},
                 {QStringLiteral("总价格"), common::FooterKind::Sum, {}}};
    l.scrollSideways = true;
    // The colour rule reads 付款情况, which is not among the columns above. It can reach the row
    // because detailQuery selects every column, so a narrower SELECT would have to keep it.
    l.garmentLines = true;
    return l;
}

/// Both recharge lists show the same grid.
DetailLayout rechargeLayout(bool newCards)
{
    DetailLayout l;
    l.objectName = newCards ? QStringLiteral("chongzhimingxi") : QStringLiteral("jiuchongzhimingxi");
    l.caption = newCards ? QStringLiteral("办理新卡充值情况明细（双击表格导出到EXCEL）") : QStringLiteral("旧卡充值情况明细（双击表格导出到EXCEL）");
    l.exportName = newCards ? QStringLiteral("办理新卡充值情况业绩明细") : QStringLiteral("旧卡充值情况业绩明细");
    l.columns = {gridColumn("业务员", "业务员", 70),   gridColumn("会员卡号", "会员卡号", 120), gridColumn("姓名", "姓名", 100), gridColumn("日期", "日期", 100), gridColumn("时间", "时间", 80),
                 gridColumn("充值金额", "充值金额", 80), gridColumn("实收金额", "实收金额", 80),  gridColumn("备注", "备注", 70),  gridColumn("经手人", "经手人", 90)};
    // Two pairs of label and value: 合计次数 beside the count under 姓名, and 合计金额 beside the sum under
    // 充值金额. The count is of rows, so a customer who recharged twice counts twice.
    l.footers = {{QStringLiteral("会员卡号"), common::FooterKind::Text, QStringLiteral("合计次数")},
                 {QStringLiteral("姓名"), common::FooterKind::Count, {}},
                 {QStringLiteral("时间"), common::FooterKind::Text, QStringLiteral("合计金额")},
                 {QStringLiteral("充值金额"), common::FooterKind::Sum, {}},
                 {QStringLiteral("实收金额"), common::FooterKind::Sum, {}}};
    return l;
}

DetailLayout goodsLayout()
{
    DetailLayout l;
    l.objectName = QStringLiteral("shangpinmingxi");
    l.caption = QStringLiteral("商品销售明细（双击表格导出到EXCEL）");
    l.exportName = QStringLiteral("商品销售业绩明细");
    l.hint = QStringLiteral("双击表格可导出到EXCEL");
    l.columns = {gridColumn("业务员", "业务员", 65),   gridColumn("会员卡号", "会员卡号", 70), gridColumn("会员姓名", "顾客姓名", 70),
                 gridColumn("商品名称", "商品名称", 90), gridColumn("单位", "单位", 40),       gridColumn("进价", "进价", 65, false),
                 gridColumn("售价", "售价", 65),       gridColumn("数量", "数量", 65),         gridColumn("总进价", "总进价", 65, false),
                 gridColumn("总售价", "总售价", 65),   gridColumn("折扣", "折扣", 55),         gridColumn("折后金额", "折后金额", 65),
                 gridColumn("日期", "日期", 80),       gridColumn("经手人", "经手人", 80),     gridColumn("备注3", "录入时间", 65)};
    // The label comes before the first sum. 折扣 has no footer, since a sum of discounts would mean
    // nothing.
    l.footers = {{QStringLiteral("商品名称"), common::FooterKind::Text, QStringLiteral("合计数量/金额")},
                 {QStringLiteral("数量"), common::FooterKind::Sum, {}},
                 {QStringLiteral("总进价"), common::FooterKind::Sum, {}},
                 {QStringLiteral("总售价"), common::FooterKind::Sum, {}},
                 {QStringLiteral("折后金额"), common::FooterKind::Sum, {}}};
    return l;
}

// Keep this mapping in step with tableOf: a layout paired with another kind's table would name
// fields its rows don't have.
DetailLayout layoutOf(PerformanceKind kind)
{
    switch (kind) {
    case PerformanceKind::Intake: return intakeLayout();
    case PerformanceKind::NewCards: return rechargeLayout(true);
    case PerformanceKind::OldCards: return rechargeLayout(false);
    case PerformanceKind::Goods: break;
    }
    return goodsLayout();
}

}  // namespace

PerformanceDetail::PerformanceDetail(PerformanceKind kind, const PerformanceFilter& filter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    const DetailLayout layout = layoutOf(kind);
    // Copied because layout ends with the constructor, while the export needs the name later.
    exportName_ = layout.exportName;
    setObjectName(layout.objectName);
    setWindowTitle(layout.caption);

    DBGridEh1 = new common::ReportGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    if (!layout.hint.isEmpty())
        DBGridEh1->setToolTip(layout.hint);
    DBGridEh1->setColumns(layout.columns);
    // The footers refer to fields, so the columns are set first.
    for (const DetailFooter& f : layout.footers)
        DBGridEh1->setFooter(f.field, f.kind, f.text);
    auto* box = new QVBoxLayout(this);
    box->addWidget(DBGridEh1);

    common::yellowFooter(DBGridEh1);
    if (layout.garmentLines)
        unpaidRowsInRed(DBGridEh1);
    // The columns as wide as their titles need, whatever the design said.
    int width = 0;
    // Widths are taken from the view and not from the layout, as the grid may have changed them;
    // hidden columns add nothing. This has to follow setColumns.
    for (int c = 0; c < layout.columns.size(); ++c)
        width += DBGridEh1->view()->isColumnHidden(c) ? 0 : DBGridEh1->view()->columnWidth(c);
    if (layout.scrollSideways) {
        // With the given widths this asks for 1660 by 600. On a screen with 1366 by 728 available,
        // sizeReportDialog cuts it to 1350 by 600 and the grid scrolls.
        sizeReportDialog(this, QSize(width + 40, 600));
    } else {
        fitColumnsToWidth(DBGridEh1);
        // The nine recharge columns are given 790 pixels, so at those widths the window asks for
        // 860 by 560. The extra 70 is room beyond the columns, which the fitter shares out among
        // them.
        sizeReportDialog(this, QSize(width + 70, 560));
    }
    connect(DBGridEh1, &common::ReportGrid::rowActivated, this, &PerformanceDetail::exportGrid);

    // The rows are read now, with the filter of the report's last summary.
    const platform::BoundQuery q = detailQuery(kind, filter);
    DBGridEh1->setQuery(q.sql, q.params);
}

void PerformanceDetail::showEvent(QShowEvent* event)
{
    // Centring uses the size set in the constructor, and it happens at every show event, not just
    // the first.
    QDialog::showEvent(event);
    common::centreOnDesktop(this);
}

void PerformanceDetail::exportGrid()
{
    // Checked at each attempt, so nothing is exported when the answer is no.
    if (!common::RequireAdministrator())
        return;
    common::ExportGrid(*DBGridEh1, exportName_);
}

}  // namespace reports
