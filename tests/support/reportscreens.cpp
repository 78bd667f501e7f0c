/*
 * Builds the conditions for checking report windows by eye-level measures: rows wide enough to
 * strain the columns, a dialog chosen by name, and a list of what its grid fails to show. The
 * faults come from live widget geometry and painted pixels, so the shop must be filled first, then
 * the dialog made, loaded and shown at its real size before the grid is examined. An empty list
 * means that none of the checked faults was found.
 */
#include "reportscreens.h"

#include "windowlooks.h"

#include "common/reportgrid.h"
#include "reports/cashbook/chichufrm.h"
#include "reports/cashbook/zhichubaobiaofrm.h"
#include "reports/customers/huoyuetongjifrm.h"
#include "reports/customers/xiangxijilufrm.h"
#include "reports/orderviews/wanshanfrm.h"
#include "reports/performance/chongzhimingxifrm.h"
#include "reports/performance/jiuchongzhimingxifrm.h"
#include "reports/performance/shangpinmingxifrm.h"
#include "reports/performance/shouhuomingxifrm.h"
#include "reports/performance/yejifrm.h"
#include "reports/takings/jiezhangdanfrm.h"
#include "reports/takings/weifutongjifrm.h"

#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <functional>

namespace testing {

void fillReportShop(platform::Database& db)
{
    db.exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('王小明'), ('李丽')"));
    db.exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 联系电话, 卡内金额) VALUES ('C2026001', '欧阳明华', '13972370123', 12345.5)"));
    for (int i = 1; i <= 12; ++i) {
        const bool taken = i % 3 == 0;
        db.exec(QStringLiteral("INSERT INTO 收衣明细 (收衣单号, 流水号, 会员卡号, 顾客姓名, 联系电话, 顾客类型, 服务项目, 服装类型, 品牌, 服装颜色, 附件, 备注, "
                               "折前价格, 折扣, 价格, 数量, 总价格, 付款情况, 付款卡号, 付款姓名, 取走, 撤单标志, 撤单说明, 收衣日期, 收衣时间, "
                               "取衣日期, 取衣时间, 取衣经手人, 收衣经手人, 业务员, 备注1, 备注4, 备注5, 备注2) "
                               "VALUES (?, ?, 'C2026001', '欧阳明华', '13972370123', '会员', '干洗', '羊绒大衣', '七匹狼', '藏青', '腰带', '袖口破洞', "
                               "1280, 8.5, 1088, 1, 1088, ?, 'C2026001', '欧阳明华', ?, ?, ?, '2026-12-16', '9:05:03', ?, ?, '0001', '0001', "
                               "'王小明', '2026-12-16 9:05:03', '1088', '11257.5', '未转出')"),
                {2026121600 + i, QStringLiteral("20261216%1").arg(i, 3, 10, QLatin1Char('0')), i % 2 ? QStringLiteral("已付款") : QStringLiteral("未付款"),
                 taken ? 1 : 0, i == 5 ? QStringLiteral("是") : QStringLiteral("否"),
                 i == 5 ? QVariant(QStringLiteral("2026-12-16 10:00:00撤单！")) : QVariant(), taken ? QVariant(QStringLiteral("2026-12-16")) : QVariant(),
                 taken ? QVariant(QStringLiteral("17:30:00")) : QVariant()});
    }
    // Odd rows are cash settlements and even rows top-ups, with amounts from 1088.5 to 6531. The
    // settlements add up to 9796.5 and the top-ups to 13062, so a footer over either kind has a
    // figure of its own.
    for (int i = 1; i <= 6; ++i)
        db.exec(QStringLiteral("INSERT INTO 收款记录 (金额, 日期, 时间, 类别, 经手人, 卡号, 姓名, 优惠) VALUES (?, '2026-12-16', '9:05:03', ?, '0001', 'C2026001', '欧阳明华', '2026121601')"),
                {1088.5 * i, i % 2 ? QStringLiteral("现金-统一结账") : QStringLiteral("充值")});
    // One row has 新卡 set and the other not, each under a different salesperson, so a report that
    // filters on either still has a line. In the first row the amounts credited and received
    // differ, which tells the two columns apart.
    db.exec(QStringLiteral("INSERT INTO 充值记录 (会员卡号, 姓名, 日期, 时间, 充值金额, 实收金额, 新卡, 业务员, 经手人) VALUES "
                           "('C2026001', '欧阳明华', '2026-12-16', '9:05:03', 10000, 9500, 1, '王小明', '0001'), "
                           "('C2026001', '欧阳明华', '2026-12-16', '9:05:03', 2000, 2000, 0, '李丽', '0001')"));
    db.exec(QStringLiteral("INSERT INTO 商品销售记录 (商品编号, 商品名称, 单位, 进价, 售价, 数量, 总进价, 总售价, 折扣, 折后金额, 业务员, 日期, 时间, 经手人) "
                           "VALUES ('6901234567890', '高级鞋油', '瓶', 12, 25, 2, 24, 50, 10, 50, '李丽', '2026-12-16', '9:05:03', '0001')"));
    db.exec(QStringLiteral("INSERT INTO 流水记录 (会员卡号, 会员姓名, 增减积分, 增减原因, 备注, 日期, 时间, 经手人) "
                           "VALUES ('C2026001', '欧阳明华', 1088, '收件消费', '收件单号2026121601', '2026-12-16', '9:05:03', '0001')"));
    // The expense is stored as a negative amount, so its column must also have room for the minus
    // sign.
    db.exec(QStringLiteral("INSERT INTO 日常支出记录 (支出金额, 提款人, 经手人, 支出说明, 日期, 时间) "
                           "VALUES (-1234.5, '王小明', '0001', '购买洗涤剂', '2026-12-16', '9:05:03')"));
}

namespace {

// Fields that hold money: their columns are in sight without scrolling.
const QStringList kMoneyFields = {"折前价格", "价格", "总价格", "金额", "总金额", "充值金额", "实收金额",
                                  "总售价", "折后金额", "消费总金额", "支出金额"};

}  // namespace

QWidget* makeReportDialog(const QString& className, QWidget* parent)
{
    const reports::PerformanceFilter all;
    // The table holds functions rather than dialogs, so only the one asked for is built. They
    // capture locals by reference and must not outlive this call.
    const QHash<QString, std::function<QWidget*()>> makers = {
        {"Tjiezhangdan", [&] { return new reports::Tjiezhangdan(parent); }},
        {"Tweifutongji", [&] { return new reports::Tweifutongji(parent); }},
        {"Twanshan", [&] { return new reports::Twanshan(parent); }},
        {"Tyiji", [&] { return new reports::Tyiji(parent); }},
        {"Tshouhuomingxi", [&] { return new reports::Tshouhuomingxi(all, parent); }},
        {"Tchongzhimingxi", [&] { return new reports::Tchongzhimingxi(all, parent); }},
        {"Tjiuchongzhimingxi", [&] { return new reports::Tjiuchongzhimingxi(all, parent); }},
        {"Tshangpinmingxi", [&] { return new reports::Tshangpinmingxi(all, parent); }},
        {"Txiangxijilu", [&] { return new reports::Txiangxijilu(parent); }},
        {"Thuoyuetongji", [&] { return new reports::Thuoyuetongji(parent); }},
        {"Tchichu", [&] { return new reports::Tchichu(parent); }},
        {"Tzhichubaobiao", [&] { return new reports::Tzhichubaobiao(parent); }},
    };
    const auto make = makers.constFind(className);
    // With a null parent the caller has to delete the dialog.
    return make == makers.constEnd() ? nullptr : (*make)();
}

// Call this once the grid is on screen and laid out. Before that, column positions mean little and
// the footer's colour is passed over, because a footer that is not visible is not checked.
QStringList reportGridFaults(const QString& name, common::ReportGrid* grid)
{
    QStringList out;
    QTableView* view = grid->view();
    const QHeaderView* header = view->horizontalHeader();
    // Footer texts are measured in bold, which is wider than the grid's normal font.
    QFont bold = grid->font();
    bold.setBold(true);
    const QStringList fields = grid->visibleFields();
    const QStringList titles = grid->visibleTitles();
    // Counts the columns in sight, because the field and title lists leave out hidden ones. If
    // column 0 is hidden, column 2 is the second shown and takes entry 1 of each list. Skipping a
    // column without stepping this counter is what keeps names and widths matched.
    int shown = 0;
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        if (view->isColumnHidden(c) || view->columnWidth(c) == 0)
            continue;
        const QString field = fields.value(shown);
        const QString title = titles.value(shown);
        ++shown;
        const int width = view->columnWidth(c);
        const QString where = name + QStringLiteral(" ") + grid->objectName() + QStringLiteral(" ") + title;
        if (const QString cut = cutTitle(header, c, title); !cut.isEmpty())
            out << where + QStringLiteral(" title cut: ") + cut;
        const QString footer = grid->shownFooterText(field);
        // The 8 pixels allow for padding: a text 70 pixels wide needs a column of at least 78.
        if (!footer.isEmpty() && QFontMetrics(bold).horizontalAdvance(footer) + 8 > width)
            out << where + QStringLiteral(" footer \"") + footer + QStringLiteral("\" cut");
        // Measures a sample eleven-digit number rather than the rows, so the check holds even when
        // the grid is empty.
        if (field == QStringLiteral("联系电话") && view->fontMetrics().horizontalAdvance(QStringLiteral("13972370123")) + 8 > width)
            out << where + QStringLiteral(" phone number cut");
        const int left = view->columnViewportPosition(c);
        // Positions count from the viewport's left edge. A column at 950 that is 80 wide ends at
        // 1030, out of sight in a viewport of 1000. Columns with neither money nor a footer text
        // may lie beyond the edge.
        if ((kMoneyFields.contains(field) || !footer.isEmpty()) && (left < 0 || left + width > view->viewport()->width()))
            out << where + QStringLiteral(" out of sight (%1 to %2 of %3)").arg(left).arg(left + width).arg(view->viewport()->width());
    }
    auto* footer = grid->findChild<QWidget*>(QStringLiteral("footer"));
    if (footer && footer->isVisible() && !footerPaintedYellow(grid))
        out << name + QStringLiteral(" ") + grid->objectName() + QStringLiteral(" footer not yellow");
    if (view->horizontalScrollBar()->value() != 0)
        out << name + QStringLiteral(" ") + grid->objectName() + QStringLiteral(" scrolled sideways");
    return out;
}

bool footerPaintedYellow(common::ReportGrid* grid)
{
    auto* footer = grid->findChild<QWidget*>(QStringLiteral("footer"));
    // Grabbing renders the widget itself, so another window lying over it does not matter. The
    // colour must match exactly; a missing footer gives false.
    return footer && footer->grab().toImage().pixelColor(2, footer->height() / 2) == QColor(255, 255, 0);
}

}  // namespace testing
