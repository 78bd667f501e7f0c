// How long the report windows freeze the window's thread, on generated shops
// whose file has no planner statistics (as a shop's file has none): the
// pickup list's 显示全部未付物品 (first on a cold connection, then again),
// 业务一览 opened and 显示全部, 操作人员收款报表 for all dates, 业绩 opened
// over all dates, its 汇总查询 and its 收件情况明细, and 活跃客户统计 for five
// years. A timer ticks every 10 ms on the window's thread; the longest gap
// between two ticks is the longest freeze. Beside it, the time until the
// first page is shown and until every footer is there, and the statements the
// grids run, bare through libsqlcipher.
//
// Usage: bench_reportfreeze [lines ...], default 100000 1000000

#include "common/reportgrid.h"
#include "common/session.h"
#include "freezemeter.h"
#include "largeshop.h"
#include "platform/config.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "orders/pickup/pickup.h"
#include "orders/pickup/quyifrm.h"
#include "reports/customers/activecustomers.h"
#include "reports/customers/huoyuetongjifrm.h"
#include "reports/orderviews/orderviews.h"
#include "reports/orderviews/yewuyilanfrm.h"
#include "reports/performance/performance.h"
#include "reports/performance/shouhuomingxifrm.h"
#include "reports/performance/yejifrm.h"
#include "reports/takings/baobiaofrm.h"
#include "reports/takings/takings.h"
#include "testshop.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {


struct Timing {
    double freeze = 0;
    double firstPage = 0;
    double footers = 0;
};

// Runs act, then turns the event loop until every grid has read its query
// and its footers: the longest freeze, and when the first pages and the
// footers were all there.
Timing drive(const std::function<void()>& act, const QList<common::ReportGrid*>& grids)
{
    testing::FreezeMeter meter;
    QElapsedTimer clock;
    Timing t;
    QList<QMetaObject::Connection> links;
    for (common::ReportGrid* g : grids)
        links << QObject::connect(g, &common::ReportGrid::pageShown, [&] { t.firstPage = clock.nsecsElapsed() / 1e6; });
    meter.start();
    clock.start();
    act();
    for (;;) {
        bool all = true;
        for (common::ReportGrid* g : grids)
            all = all && !g->isReading();
        if (all)
            break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    for (const auto& l : links)
        QObject::disconnect(l);
    // The footer sums read after the count.
    for (common::ReportGrid* g : grids) {
        while (g->shownFooterText(QStringLiteral("总价格")) == QStringLiteral("…")
               || g->shownFooterText(QStringLiteral("总金额")) == QStringLiteral("…")
               || g->shownFooterText(QStringLiteral("消费总金额")) == QStringLiteral("…"))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    t.footers = clock.nsecsElapsed() / 1e6;
    t.freeze = meter.stop();
    return t;
}

// Runs act, then turns the event loop until done() holds: the longest
// freeze, and when done() held (first page and footers alike: rows read
// whole land at once).
Timing driveUntil(const std::function<void()>& act, const std::function<bool()>& done)
{
    testing::FreezeMeter meter;
    QElapsedTimer clock;
    Timing t;
    meter.start();
    clock.start();
    act();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    t.firstPage = t.footers = clock.nsecsElapsed() / 1e6;
    t.freeze = meter.stop();
    return t;
}

void printTiming(const QString& name, const Timing& t, double bareFirst, double bareAll)
{
    std::printf("%-44s freeze %7.1f ms | first page %8.1f ms (bare %8.1f) | footers %8.1f ms (bare %8.1f)\n", qPrintable(name),
                t.freeze, t.firstPage, bareFirst, t.footers, bareAll);
    std::fflush(stdout);
}

QString withoutOrder(const QString& sql)
{
    const qsizetype at = sql.lastIndexOf(QStringLiteral(" ORDER BY "));
    return at < 0 ? sql : sql.left(at);
}

// A grid's statements bare: its first page, and its count and sums in one pass.
QPair<double, double> bareGrid(testing::BareSql& bare, const QString& sql, const platform::Params& params, const QStringList& sums)
{
    QElapsedTimer clock;
    clock.start();
    bare.run(QStringLiteral("SELECT * FROM (%1) LIMIT 512").arg(sql), params);
    const double first = clock.nsecsElapsed() / 1e6;
    QStringList parts{QStringLiteral("count(*)")};
    for (const QString& f : sums)
        parts << QStringLiteral("total(%1)").arg(f);
    bare.run(QStringLiteral("SELECT %1 FROM (%2)").arg(parts.join(QStringLiteral(", ")), withoutOrder(sql)), params);
    return {first, clock.nsecsElapsed() / 1e6};
}

void benchOverview(int lines)
{
    testing::BareSql bare;
    const QStringList sums{QStringLiteral("数量"), QStringLiteral("总价格")};
    reports::Tyewuyilan window;
    window.resize(1000, 600);
    window.show();
    const QList<common::ReportGrid*> grids{window.DBGridEh1, window.DBGridEh2, window.DBGridEh3, window.DBGridEh5, window.DBGridEh4};
    Timing opened = drive([] {}, grids);  // the window read today's lists as it was made
    (void)opened;
    const Timing t = drive([&] { window.BitBtn2->click(); }, grids);
    const Timing again = drive([&] { window.BitBtn2->click(); }, grids);
    // The bare statements run after the window's reads: run on this thread
    // before them, they would leave their freed memory to the window's next
    // allocation and charge the window for it.
    const reports::OverviewFilter all;
    QPair<double, double> b1 = bareGrid(bare, reports::overviewInShopQuery(all).sql, {}, sums);
    QPair<double, double> b2 = bareGrid(bare, reports::overviewHandedOverQuery(all).sql, {}, sums);
    printTiming(QStringLiteral("业务一览 显示全部 (%1 lines)").arg(lines), t, b1.first + b2.first, b1.second + b2.second);
    printTiming(QStringLiteral("  again, warm"), again, b1.first + b2.first, b1.second + b2.second);
}

void benchTakings(int lines)
{
    testing::BareSql bare;
    reports::Tbaobiao window;
    window.resize(900, 600);
    window.show();
    drive([] {}, {window.DBGridEh1, window.DBGridEh2});
    window.CheckBox1->setChecked(true);
    const common::Period every = common::Period::everyDay();
    const platform::BoundQuery ops = reports::takingsByOperatorQuery(every);
    const platform::BoundQuery rows = reports::takingsLinesQuery(every);
    Timing t = drive([&] { window.runQuery(); }, {window.DBGridEh1, window.DBGridEh2});
    // The cash and recharge totals, should they still be read.
    const Timing totalsLanded = driveUntil([] {}, [&] { return window.Edit3->text() != QStringLiteral("…"); });
    t.footers += totalsLanded.footers;
    t.freeze = std::max(t.freeze, totalsLanded.freeze);
    QElapsedTimer clock;
    clock.start();
    const reports::TakingsTotals sums = reports::takingsTotals(platform::db(), every);
    const double totals = clock.nsecsElapsed() / 1e6;
    if (window.Edit3->text() != reports::moneyText(sums.cash) || window.Edit4->text() != reports::moneyText(sums.recharge))
        std::printf("  the window's totals differ from the statement's!\n");
    clock.restart();
    bare.run(QStringLiteral("SELECT * FROM (%1) LIMIT 512").arg(ops.sql), ops.params);
    const double bareOps = clock.nsecsElapsed() / 1e6;
    const QPair<double, double> b = bareGrid(bare, rows.sql, rows.params, {});
    printTiming(QStringLiteral("操作人员收款报表 all dates (%1 lines)").arg(lines), t, bareOps + b.first, bareOps + b.second);
    std::printf("  the cash and recharge totals' statement alone (on the counter's connection): %.1f ms\n", totals);
}

// Whether any of the grids is still reading or has a footer sum to come.
bool gridsBusy(const QList<common::ReportGrid*>& grids)
{
    for (common::ReportGrid* g : grids) {
        if (g->isReading())
            return true;
        for (const QString& field : {QStringLiteral("总金额"), QStringLiteral("数量"), QStringLiteral("总价格")}) {
            if (g->shownFooterText(field) == QStringLiteral("…"))
                return true;
        }
    }
    return false;
}

void benchPerformance(int lines)
{
    testing::BareSql bare;
    const reports::PerformanceFilter all;
    const reports::PerformanceKind kinds[] = {reports::PerformanceKind::Intake, reports::PerformanceKind::NewCards,
                                              reports::PerformanceKind::OldCards, reports::PerformanceKind::Goods};
    std::unique_ptr<reports::Tyiji> window;
    QList<common::ReportGrid*> grids;
    // Opened: the totals of all dates and every salesperson.
    const Timing opened = driveUntil(
        [&] {
            window = std::make_unique<reports::Tyiji>();
            window->show();
            grids = {window->DBGridEh1, window->DBGridEh2, window->DBGridEh4, window->DBGridEh3};
        },
        [&] { return !gridsBusy(grids); });
    const Timing again = driveUntil([&] { window->BitBtn1->click(); }, [&] { return !gridsBusy(grids); });
    // 查询收件情况明细: the totals again, then the list, modal; closed once its
    // first page and footers are there.
    Timing detail;
    double detailFirst = 0;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* list = qobject_cast<reports::Tshouhuomingxi*>(QApplication::activeModalWidget());
        if (!list)
            return;
        common::ReportGrid* g = list->DBGridEh1;
        if (detailFirst == 0 && g->view()->model()->rowCount() > 0)
            detailFirst = clock.nsecsElapsed() / 1e6;
        if (detailFirst > 0 && !gridsBusy({g}))
            list->reject();
    });
    detail = driveUntil(
        [&] {
            clock.start();
            poll.start();
            window->openDetail(reports::PerformanceKind::Intake);
            poll.stop();
        },
        [&] { return !gridsBusy(grids); });
    detail.firstPage = detailFirst;
    // The same statements bare, after the window's reads (best of three).
    const double bareTotals = testing::bestOfMs([&] {
        for (reports::PerformanceKind kind : kinds) {
            const platform::BoundQuery q = reports::summaryQuery(kind, all);
            bare.run(q.sql, q.params);
        }
    }, 3);
    // As a new window's workers read them: each on a fresh connection (the
    // key derived at its first read) with the 4 MiB cache of a read-only one.
    const double bareFresh = testing::bestOfMs([&] {
        for (reports::PerformanceKind kind : kinds) {
            testing::BareSql fresh;
            fresh.run(QStringLiteral("PRAGMA cache_size = -4096"), {});
            const platform::BoundQuery q = reports::summaryQuery(kind, all);
            fresh.run(q.sql, q.params);
        }
    });
    const platform::BoundQuery list = reports::detailQuery(reports::PerformanceKind::Intake, all);
    const QPair<double, double> b = bareGrid(bare, list.sql, list.params, {QStringLiteral("数量"), QStringLiteral("总价格")});
    printTiming(QStringLiteral("业绩 opened, all dates (%1 lines)").arg(lines), opened, bareTotals, bareTotals);
    printTiming(QStringLiteral("  汇总查询 again"), again, bareTotals, bareTotals);
    printTiming(QStringLiteral("  收件情况明细, all dates"), detail, b.first, b.second);
    std::printf("  (the list's first page and footers; the totals it runs first, bare: %.1f ms)\n", bareTotals);
    std::printf("  the four totals bare, each on a fresh 4 MiB connection as a new window's grids read them: %.1f ms\n", bareFresh);
}

// The pickup list's 显示全部未付物品 on a window of its own; beside it the
// list's statement bare on a connection of its own: its first run (cold),
// or the best of three.
void benchPickup(int lines, const QString& how, bool cold)
{
    testing::BareSql bare;
    orders::Tquyi window;
    window.resize(1000, 600);
    window.show();
    QCoreApplication::processEvents();
    const Timing t = driveUntil([&] { window.BitBtn9->click(); },
                                [&] { return window.ListView1->model()->rowCount() > 0; });
    QString sql;
    platform::db().setStatementObserver([&](const QString& text) { sql = text; });
    const int rows = int(orders::listAllAtPickup(platform::db()).size());
    platform::db().setStatementObserver({});
    const double bareMs = testing::bestOfMs([&] { bare.run(sql, {}); }, cold ? 1 : 3);
    printTiming(QStringLiteral("付件 显示全部未付物品, %1 (%2 rows)").arg(how).arg(rows), t, bareMs, bareMs);
}

void benchActiveCustomers(int lines)
{
    testing::BareSql bare;
    reports::Thuoyuetongji window;
    window.resize(640, 560);
    window.show();
    const QDate today(2026, 12, 16);
    const platform::BoundQuery q = reports::activeCustomersQuery(today.addYears(-5), today.addDays(-1), 0);
    window.DateTimePicker1->setDate(today.addYears(-5));
    window.DateTimePicker2->setDate(today.addDays(-1));
    window.Edit1->setText(QStringLiteral("0"));
    const Timing t = drive([&] { window.count(); }, {window.DBGridEh1});
    // Counted again: the rows shown are let go as the new ones land.
    const Timing again = drive([&] { window.count(); }, {window.DBGridEh1});
    QElapsedTimer clock;
    clock.start();
    const qint64 customers = bare.run(q.sql, q.params);
    const double bareMs = clock.nsecsElapsed() / 1e6;
    printTiming(QStringLiteral("活跃客户统计 five years (%1 customers)").arg(customers), t, bareMs, bareMs);
    printTiming(QStringLiteral("  again"), again, bareMs, bareMs);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QList<int> sizes = testing::shopSizes(argc, argv);
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    for (const int lines : sizes) {
        QTemporaryDir dir;
        if (!testing::openGeneratedShop(dir.path(), [&](platform::Database& db) { testing::generateLargeShop(db, lines); }))
            return 1;
        std::printf("\nshop of %d lines, no planner statistics (%lld MiB)\n", lines,
                    static_cast<long long>(QFileInfo(platform::databasePath()).size() >> 20));
        // The pickup list first, on the file as the program finds it at start.
        benchPickup(lines, QStringLiteral("cold"), true);
        benchPickup(lines, QStringLiteral("again"), false);
        // Both sides start warm: the pages read once.
        platform::db().select(QStringLiteral("SELECT count(*), total(总价格) FROM 收衣明细"));
        benchOverview(lines);
        benchTakings(lines);
        benchPerformance(lines);
        benchActiveCustomers(lines);
        platform::setDb(nullptr);
    }
    return 0;
}
