// Times the order views on generated shops of 100 000 and 1 000 000 lines:
// opening 业务一览, 修改/完善收件信息, 顾客撤单历史记录 and 顾客收/付件消费记录查询,
// the order history's query, 显示全部 of the overview and a live-search
// keystroke. Each figure is the time until the first page and every footer
// are there, next to the statements the grids run (count, first page, sums)
// and the drop-down lists, run bare through libsqlcipher.
//
// Usage: bench_orderviews [lines ...], default 100000 1000000

#include "common/reportgrid.h"
#include "largeshop.h"
#include "platform/database/database.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"
#include "reports/orderviews/chedanlishifrm.h"
#include "reports/orderviews/danlishifrm.h"
#include "reports/orderviews/orderviewparts.h"
#include "reports/orderviews/orderviews.h"
#include "reports/orderviews/wanshanfrm.h"
#include "reports/orderviews/yewuyilanfrm.h"
#include "testshop.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

#include <cstdio>

namespace {


// The grids read a query as a count, its first page and (for a footer) its
// sums; these are the same statements through the library alone.
QString withoutOrder(const QString& sql) { return sql.left(sql.lastIndexOf(QStringLiteral(" ORDER BY "))); }

// Runs what one grid reads for q, binding the same parameters to each statement. sums names the
// columns its footer adds up, and an empty list means a grid without sums. A query with no ORDER
// BY passes through withoutOrder whole, because lastIndexOf then gives -1 and left(-1) returns the
// full string.
void bareGrid(testing::BareSql& bare, const platform::BoundQuery& q, const QStringList& sums)
{
    qint64 count = 0;
    bare.run(QStringLiteral("SELECT count(*) FROM (%1)").arg(withoutOrder(q.sql)), q.params,
             [&](sqlite3_stmt* st) { count = sqlite3_column_int64(st, 0); });
    // The page keeps the query's order, unlike the count and the sums, because the order decides
    // which 512 rows come first.
    bare.run(QStringLiteral("SELECT * FROM (%1) LIMIT 512").arg(q.sql), q.params);
    QStringList totals;
    // total() gives 0.0 over no rows where sum() would give NULL. kLineSums turns into "total(数量),
    // total(总价格)", so one pass over the rows yields both sums.
    for (const QString& f : sums)
        totals << QStringLiteral("total(%1)").arg(f);
    if (totals.isEmpty())
        return;
    const QString sumSql = QStringLiteral("SELECT %1 FROM (%2)").arg(totals.join(QStringLiteral(", ")), withoutOrder(q.sql));
    // With 4999 rows the sums run on the connection already warmed by the count; from 5000 on they
    // take the other path. The limit has to match the grid's own, or the two columns time
    // different work.
    if (count < 5000) {
        bare.run(sumSql, q.params);
        return;
    }
    // The sums of a large result are read over a connection of their own,
    // with a small cache, as the grid reads them.
    testing::BareSql fresh;
    // A negative cache_size is in KiB, so this is 4 MiB. It is a setting of the connection, so it
    // has to be made on this one, before the sums are read.
    fresh.run(QStringLiteral("PRAGMA cache_size = -4096"), {});
    fresh.run(sumSql, q.params);
}

const QStringList kLineSums = {QStringLiteral("数量"), QStringLiteral("总价格")};

// Lists a column's distinct values by stepping from each value to the next greater one instead of
// reading every row, which pays off when an index serves min(). For 附件 holding '' and '腰带' the
// steps are '', '腰带', NULL: the inner IS NOT NULL stops the recursion there and the outer one
// drops the NULL. An empty table gives no values.
void bareDistinct(testing::BareSql& bare, const QString& column)
{
    bare.run(QStringLiteral("WITH RECURSIVE v(x) AS (SELECT min(%1) FROM 收衣明细 "
                            "UNION ALL SELECT (SELECT min(%1) FROM 收衣明细 WHERE %1 > v.x) FROM v WHERE v.x IS NOT NULL) "
                            "SELECT x FROM v WHERE x IS NOT NULL")
                 .arg(column),
             {});
}

// The bare counterpart of one refresh of the overview's five grids. The recharge and goods lists
// take only the period from the filter; the first two take all of it. A default filter stands for
// 显示全部.
void bareOverview(testing::BareSql& bare, const reports::OverviewFilter& f)
{
    bareGrid(bare, reports::overviewInShopQuery(f), kLineSums);
    bareGrid(bare, reports::overviewHandedOverQuery(f), kLineSums);
    bareGrid(bare, reports::overviewRechargeQuery(true, f.period), {QStringLiteral("充值金额"), QStringLiteral("实收金额")});
    bareGrid(bare, reports::overviewRechargeQuery(false, f.period), {QStringLiteral("充值金额"), QStringLiteral("实收金额")});
    bareGrid(bare, reports::overviewGoodsSaleQuery(f.period),
             {QStringLiteral("数量"), QStringLiteral("总进价"), QStringLiteral("总售价"), QStringLiteral("折后金额")});
}

/// Waits until every footer of the grids is read, then paints the window.
void ready(QWidget* window, const QList<common::ReportGrid*>& grids)
{
    for (common::ReportGrid* g : grids)
        g->waitForFooter();
    // repaint() paints before it returns, whereas update() would only queue the painting and leave
    // it out of the measured time.
    window->repaint();
}

// A positive difference is the time the window adds: 120.0 against 100.0 prints +20.0. Callers
// measure inside the argument list, and C++ leaves the order of arguments open, so neither
// measurement may depend on the other having run first.
void compare(const QString& name, double program, double bare)
{
    std::printf("%-52s %10.1f ms %10.1f ms %+9.1f ms\n", qPrintable(name), program, bare, program - bare);
    // Flushed per line so that results show up during a long run even when the output is piped.
    std::fflush(stdout);
}

/// Varied services, item names, colours, brands and accessories, recharges
/// of new and old cards, and a year of goods sales, over the generated lines.
void addVariety(platform::Database& db, int lines)
{
    // One transaction for all the rows, since SQLite would otherwise commit each insert by itself,
    // which is far slower.
    db.runInTransaction([&] {
        // The line with id 15 becomes 干洗, 衣物15, 颜色15, 品牌15 with a 腰带. Remainders 3 and 4 both fall
        // to 洗衣服务, so 干洗 is a fifth of the lines. An unpaid line gets NULL as 付款卡号, because the
        // outer CASE has no ELSE.
        db.exec(QStringLiteral(
            "UPDATE 收衣明细 SET 服务项目 = CASE id % 5 WHEN 0 THEN '干洗' WHEN 1 THEN '水洗' WHEN 2 THEN '熨烫' ELSE '洗衣服务' END, "
            "服装类型 = '衣物' || (id % 40), 服装颜色 = '颜色' || (id % 25), 品牌 = '品牌' || (id % 60), "
            "附件 = CASE WHEN id % 3 = 0 THEN '腰带' ELSE '' END, "
            "付款卡号 = CASE WHEN 付款情况 = '已付款' THEN CASE WHEN 会员卡号 = '' THEN '现金' ELSE 会员卡号 END END"));
        auto recharge = db.prepare(QStringLiteral(
            "INSERT INTO 充值记录 (会员卡号, 姓名, 日期, 时间, 充值金额, 实收金额, 经手人, 新卡) VALUES (?,?,?,?,?,?,?,?)"));
        const QDate first = testing::largeShopFirstDay(lines);
        const int span = testing::largeShopSpanDays(lines);
        // 100 000 lines give 5000 recharges. Below 20 lines this is 0, and the loop that divides
        // by it doesn't run.
        const int recharges = lines / 20;
        for (int i = 0; i < recharges; ++i) {
            // SQLite refuses new bindings on a statement that has been stepped until it is reset.
            recharge->reset();
            // Multiplying before dividing spreads the dates evenly: of 5000 recharges, number 2500
            // falls halfway through the span. qint64 keeps the product from overflowing int. Cards
            // run from 100000 to 104999 and then repeat.
            recharge->bindAll({QString::number(100000 + i % 5000), QStringLiteral("会员%1").arg(i % 5000),
                               first.addDays(qint64(i) * span / recharges), QStringLiteral("10:00:00"), 500.0, 450.0,
                               QStringLiteral("0001"), i % 10 == 0 ? 1 : 0});
            recharge->execute();
        }
        testing::fillGoodsSales(db, lines / 10);
    });
}

void benchShop(int lines)
{
    // Declared first so that it is destroyed last: the directory holding the shop goes only after
    // the connections and windows below.
    QTemporaryDir dir;
    if (!testing::openGeneratedShop(dir.path(), [&](platform::Database& db) {
            testing::generateLargeShop(db, lines);
            addVariety(db, lines);
        }))
        return;
    platform::Database& db = platform::db();
    testing::BareSql bare;
    const QDate today = seams::today();
    std::printf("\nshop of %d lines (%lld MiB)\n%-52s %13s %13s %12s\n", lines,
                static_cast<long long>(QFileInfo(platform::databasePath()).size() >> 20), "", "window", "bare SQL", "difference");
    // Both sides start warm: the pages read once.
    db.select(QStringLiteral("SELECT count(*), total(总价格) FROM 收衣明细"));
    // Each connection has its own page cache, so the read above doesn't warm this one.
    bare.run(QStringLiteral("SELECT count(*), total(总价格) FROM 收衣明细"), {});

    // 业务一览: opening shows today's five lists.
    std::unique_ptr<reports::Tyewuyilan> overview;
    // Looks the grids up at each call, because every timed opening puts a new window into overview
    // and the old pointers would dangle.
    const auto overviewGrids = [&] {
        return QList<common::ReportGrid*>{overview->DBGridEh1, overview->DBGridEh2, overview->DBGridEh3, overview->DBGridEh5,
                                          overview->DBGridEh4};
    };
    reports::OverviewFilter todays;
    todays.period = common::Period::days(today, today);
    compare(QStringLiteral("业务一览: open (today's five lists)"), testing::bestOfMs([&] {
                overview = std::make_unique<reports::Tyewuyilan>();
                overview->show();
                ready(overview.get(), overviewGrids());
            }, 3),
            testing::bestOfMs([&] {
                bareDistinct(bare, QStringLiteral("服装类型"));
                bareOverview(bare, todays);
            }, 3));
    // 查询 for the last 30 days: each list takes its date index.
    reports::OverviewFilter overviewMonth;
    // Both ends count, so this is 30 days ending yesterday.
    overviewMonth.period = common::Period::days(today.addDays(-30), today.addDays(-1));
    compare(QStringLiteral("业务一览: 查询, 30 days"), testing::bestOfMs([&] {
                // The pickers are filled from the same filter the bare side uses, so both columns
                // cover the same period.
                overview->DateTimePicker1->setDate(overviewMonth.period.from);
                overview->DateTimePicker2->setDate(overviewMonth.period.to);
                overview->BitBtn1->click();
                ready(overview.get(), overviewGrids());
            }, 3),
            testing::bestOfMs([&] { bareOverview(bare, overviewMonth); }, 3));
    compare(QStringLiteral("业务一览: 显示全部"), testing::bestOfMs([&] {
                overview->BitBtn2->click();
                ready(overview.get(), overviewGrids());
            }, 3),
            testing::bestOfMs([&] { bareOverview(bare, reports::OverviewFilter{}); }, 3));
    std::printf("  (收件 %d, 付件 %d, 商品销售 %d rows)\n", overview->DBGridEh1->rowCount(), overview->DBGridEh2->rowCount(),
                overview->DBGridEh4->rowCount());

    // 修改/完善收件信息: its three lists when shown.
    reports::Twanshan correction;
    // Takes the first row of the 收件 list that 显示全部 has just filled, so this must stay after that
    // step and before overview is reset.
    correction.setLine(overview->DBGridEh1->rowAt(0));
    compare(QStringLiteral("修改/完善收件信息: open"), testing::bestOfMs([&] {
                correction.show();
                correction.repaint();
                // show() on a visible window does nothing, so each run hides it again for the next
                // one to be a real opening.
                correction.hide();
            }, 3),
            testing::bestOfMs([&] {
                for (const char* c : {"服装颜色", "品牌", "附件"})
                    bareDistinct(bare, QString::fromUtf8(c));
            }, 3));
    overview.reset();

    // 顾客撤单历史记录: opening lists every cancelled line.
    std::unique_ptr<reports::Tchedanlishi> cancelled;
    compare(QStringLiteral("顾客撤单历史记录: open (every cancelled line)"), testing::bestOfMs([&] {
                cancelled = std::make_unique<reports::Tchedanlishi>();
                cancelled->show();
                ready(cancelled.get(), {cancelled->DBGridEh1});
            }, 3),
            testing::bestOfMs([&] { bareGrid(bare, reports::cancelledQuery(common::Period::everyDay()), kLineSums); }, 3));
    std::printf("  (%d rows)\n", cancelled->DBGridEh1->rowCount());
    // The box is cleared at the end of each run because QLineEdit reports a change only when the
    // text differs; setting the same text again would start no search.
    compare(QStringLiteral("顾客撤单历史记录: keystroke in 姓名/电话"), testing::bestOfMs([&] {
                cancelled->Edit3->setText(QStringLiteral("会员12"));
                cancelled->searches.text->flush();
                ready(cancelled.get(), {cancelled->DBGridEh1});
                cancelled->searches.text->clearQuietly();
            }, 3),
            testing::bestOfMs(
                [&] { bareGrid(bare, reports::linesContaining(reports::LineSet::Cancelled, QStringLiteral("会员12"), reports::ContainsPlan::ByDate), kLineSums); }, 3));
    cancelled.reset();

    // 顾客收/付件消费记录查询: opening lists every line not cancelled.
    std::unique_ptr<reports::Tdanlishi> history;
    compare(QStringLiteral("消费记录查询: open (every line)"), testing::bestOfMs([&] {
                history = std::make_unique<reports::Tdanlishi>();
                history->show();
                ready(history.get(), {history->DBGridEh1});
            }, 3),
            testing::bestOfMs([&] {
                bareDistinct(bare, QStringLiteral("服务项目"));
                bareDistinct(bare, QStringLiteral("服装类型"));
                bareGrid(bare, reports::linesContaining(reports::LineSet::NotCancelled, QString(), reports::ContainsPlan::ByDate), kLineSums);
            }, 3));
    std::printf("  (%d rows)\n", history->DBGridEh1->rowCount());
    // Has to come before the next measurement, which changes the controls; here they still hold
    // what the window set at show, matched by a default HistoryFilter.
    compare(QStringLiteral("消费记录查询: 查询 with the values at show"), testing::bestOfMs([&] {
                history->BitBtn1->click();
                ready(history.get(), {history->DBGridEh1});
            }, 3),
            testing::bestOfMs([&] { bareGrid(bare, reports::historyQuery(reports::HistoryFilter{}), kLineSums); }, 3));
    // This filter and the controls set below must describe the same selection, or the two columns
    // would time different queries.
    reports::HistoryFilter month;
    month.period = common::Period::days(today.addDays(-30), today);
    month.service = QStringLiteral("干洗");
    compare(QStringLiteral("消费记录查询: 查询 干洗, last 30 days"), testing::bestOfMs([&] {
                history->CheckBox1->setChecked(false);
                history->DateTimePicker1->setDate(today.addDays(-30));
                history->ComboBox1->setCurrentText(QStringLiteral("干洗"));
                history->BitBtn1->click();
                ready(history.get(), {history->DBGridEh1});
            }, 3),
            testing::bestOfMs([&] { bareGrid(bare, reports::historyQuery(month), kLineSums); }, 3));
    // Unlike the cancelled list's search, the bare side passes the database and names no
    // ContainsPlan.
    compare(QStringLiteral("消费记录查询: keystroke in 姓名/电话"), testing::bestOfMs([&] {
                history->Edit3->setText(QStringLiteral("会员12"));
                history->searches.text->flush();
                ready(history.get(), {history->DBGridEh1});
                history->searches.text->clearQuietly();
            }, 3),
            testing::bestOfMs(
                [&] { bareGrid(bare, reports::linesContaining(db, reports::LineSet::NotCancelled, QStringLiteral("会员12")), kLineSums); }, 3));
    std::printf("  (%d rows)\n", history->DBGridEh1->rowCount());
    compare(QStringLiteral("消费记录查询: keystroke in 会员卡号"), testing::bestOfMs([&] {
                history->Edit2->setText(QStringLiteral("100123"));
                history->searches.card->flush();
                ready(history.get(), {history->DBGridEh1});
                history->searches.card->clearQuietly();
            }, 3),
            testing::bestOfMs(
                [&] { bareGrid(bare, reports::linesOfCard(reports::LineSet::NotCancelled, QStringLiteral("100123")), kLineSums); }, 3));
    history.reset();
    // Detaches the program from this shop before its directory is deleted and before the next size
    // opens its own.
    platform::setDb(nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable while QApplication is constructed, so it must be set first. The
    // windows then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QList<int> sizes = testing::shopSizes(argc, argv);
    for (int lines : sizes)
        benchShop(lines);
    return 0;
}
