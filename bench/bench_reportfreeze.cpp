// How long the report windows freeze the window's thread, on generated shops
// whose file has no planner statistics (as a shop's file has none): the
// pickup list's 显示全部未付物品 (first on a cold connection, then again) and
// its live filter, 业务一览 opened (today's lists), its 查询 over 30 days and
// 显示全部, 操作人员收款报表 for all dates, 结账单 for a month, 业绩 opened
// over all dates, its 汇总查询 and its 收件情况明细, 顾客收/付件消费记录查询
// opened, a name pasted, a phone typed key by key, a quarter and 查询全部日期,
// and 活跃客户统计 for five years. A timer ticks every 10 ms on the window's thread; the longest gap
// between two ticks is the longest freeze. Beside it, the time until the
// first page is shown and until every footer is there, and the statements the
// grids run, bare through libsqlcipher.
//
// Usage: bench_reportfreeze [lines ...], default 100000 1000000

#include "common/reportgrid.h"
#include "common/session.h"
#include "freezemeter.h"
#include "largeshop.h"
#include "platform/database/database.h"
#include "platform/database/sqltext.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"
#include "platform/helpers/seams.h"
#include "orders/pickup/pickup.h"
#include "orders/pickup/quyifrm.h"
#include "printrecorder.h"
#include "reports/customers/activecustomers.h"
#include "reports/customers/huoyuetongjifrm.h"
#include "reports/orderviews/danlishifrm.h"
#include "reports/orderviews/orderviewparts.h"
#include "reports/orderviews/orderviews.h"
#include "reports/orderviews/yewuyilanfrm.h"
#include "reports/performance/performance.h"
#include "reports/performance/shouhuomingxifrm.h"
#include "reports/performance/yejifrm.h"
#include "reports/takings/baobiaofrm.h"
#include "reports/takings/jiezhangdanfrm.h"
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
        for (const QString& field : {QStringLiteral("总金额"), QStringLiteral("数量"), QStringLiteral("总价格"),
                                     QStringLiteral("充值金额"), QStringLiteral("实收金额"), QStringLiteral("折后金额")}) {
            if (g->shownFooterText(field) == QStringLiteral("…"))
                return true;
        }
    }
    return false;
}

// The first distinct value of a column after another, as the item list is filled.
void bareDistinct(testing::BareSql& bare, const QString& column)
{
    bare.run(QStringLiteral("WITH RECURSIVE v(x) AS (SELECT min(%1) FROM 收衣明细 "
                            "UNION ALL SELECT (SELECT min(%1) FROM 收衣明细 WHERE %1 > v.x) FROM v WHERE v.x IS NOT NULL) "
                            "SELECT x FROM v WHERE x IS NOT NULL")
                 .arg(column),
             {});
}

// 业务一览's five lists bare: their first pages, and their counts and sums.
QPair<double, double> bareOverviewLists(testing::BareSql& bare, const reports::OverviewFilter& f)
{
    const QStringList lineSums{QStringLiteral("数量"), QStringLiteral("总价格")};
    const QStringList rechargeSums{QStringLiteral("充值金额"), QStringLiteral("实收金额")};
    const auto grid = [&](const platform::BoundQuery& q, const QStringList& sums) { return bareGrid(bare, q.sql, q.params, sums); };
    const QPair<double, double> parts[] = {
        grid(reports::overviewInShopQuery(f), lineSums),
        grid(reports::overviewHandedOverQuery(f), lineSums),
        grid(reports::overviewRechargeQuery(true, f.period), rechargeSums),
        grid(reports::overviewRechargeQuery(false, f.period), rechargeSums),
        grid(reports::overviewGoodsSaleQuery(f.period),
             {QStringLiteral("数量"), QStringLiteral("总进价"), QStringLiteral("总售价"), QStringLiteral("折后金额")}),
    };
    QPair<double, double> sum{0, 0};
    for (const auto& p : parts) {
        sum.first += p.first;
        sum.second += p.second;
    }
    return sum;
}

// Opens a window with open (which returns its grids), then turns the event
// loop until every grid has read its query and its footers. The first page
// counts from when the window's thread is back from making the window at
// the earliest (a page shown while it was made is painted no sooner).
Timing driveOpened(const std::function<QList<common::ReportGrid*>()>& open)
{
    testing::FreezeMeter meter;
    QElapsedTimer clock;
    Timing t;
    meter.start();
    clock.start();
    const QList<common::ReportGrid*> grids = open();
    const double made = clock.nsecsElapsed() / 1e6;
    QList<QMetaObject::Connection> links;
    for (common::ReportGrid* g : grids)
        links << QObject::connect(g, &common::ReportGrid::pageShown, [&] { t.firstPage = clock.nsecsElapsed() / 1e6; });
    while (gridsBusy(grids))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    for (const auto& l : links)
        QObject::disconnect(l);
    t.firstPage = std::max(t.firstPage, made);
    t.footers = clock.nsecsElapsed() / 1e6;
    t.freeze = meter.stop();
    return t;
}

void benchOverview(int lines)
{
    testing::BareSql bare;
    const QStringList sums{QStringLiteral("数量"), QStringLiteral("总价格")};
    const QDate today = seams::today();
    std::unique_ptr<reports::Tyewuyilan> window;
    QList<common::ReportGrid*> grids;
    // Opened: the item list filled, then today's five lists.
    const Timing opened = driveOpened([&] {
        window = std::make_unique<reports::Tyewuyilan>();
        window->resize(1000, 600);
        window->show();
        grids = {window->DBGridEh1, window->DBGridEh2, window->DBGridEh3, window->DBGridEh5, window->DBGridEh4};
        return grids;
    });
    // 查询 over the last 30 days.
    reports::OverviewFilter month;
    month.period = common::Period::days(today.addDays(-30), today.addDays(-1));
    window->DateTimePicker1->setDate(month.period.from);
    window->DateTimePicker2->setDate(month.period.to);
    const Timing queried = driveOpened([&] {
        window->BitBtn1->click();
        return grids;
    });
    const QString monthRows = QStringLiteral("收件 %1, 付件 %2 rows").arg(window->DBGridEh1->rowCount()).arg(window->DBGridEh2->rowCount());
    const Timing t = drive([&] { window->BitBtn2->click(); }, grids);
    const Timing again = drive([&] { window->BitBtn2->click(); }, grids);
    // The bare statements run after the window's reads: run on this thread
    // before them, they would leave their freed memory to the window's next
    // allocation and charge the window for it.
    reports::OverviewFilter todays;
    todays.period = common::Period::days(today, today);
    QElapsedTimer clock;
    clock.start();
    bareDistinct(bare, QStringLiteral("服装类型"));
    const double items = clock.nsecsElapsed() / 1e6;
    const QPair<double, double> bo = bareOverviewLists(bare, todays);
    const QPair<double, double> bm = bareOverviewLists(bare, month);
    const reports::OverviewFilter all;
    QPair<double, double> b1 = bareGrid(bare, reports::overviewInShopQuery(all).sql, {}, sums);
    QPair<double, double> b2 = bareGrid(bare, reports::overviewHandedOverQuery(all).sql, {}, sums);
    printTiming(QStringLiteral("业务一览 opened, today's lists (%1 lines)").arg(lines), opened, items + bo.first, items + bo.second);
    printTiming(QStringLiteral("  查询, 30 days (%1)").arg(monthRows),
                queried, bm.first, bm.second);
    printTiming(QStringLiteral("  显示全部"), t, b1.first + b2.first, b1.second + b2.second);
    printTiming(QStringLiteral("  again, warm"), again, b1.first + b2.first, b1.second + b2.second);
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

// The pickup list's live filter as "1" and then "13" are typed: read on the
// window's thread; beside it the same statement bare (best of three).
void benchLiveFilter()
{
    testing::BareSql bare;
    orders::Tquyi window;
    window.resize(1000, 600);
    window.show();
    QCoreApplication::processEvents();
    struct Typed {
        QString text;
        Timing t;
        int rows = 0;
    };
    QList<Typed> typed;
    for (const QString& text : {QStringLiteral("1"), QStringLiteral("13")}) {
        Typed k;
        k.text = text;
        k.t = driveUntil([&] { window.Edit8->setText(text); }, [] { return true; });
        k.rows = window.ListView1->model()->rowCount();
        typed << k;
    }
    for (const Typed& k : typed) {
        QString sql;
        platform::db().setStatementObserver([&](const QString& text) { sql = text; });
        orders::liveFilter(platform::db(), k.text);
        platform::db().setStatementObserver({});
        const double bareMs = testing::bestOfMs([&] { bare.run(sql, {platform::containsPattern(k.text)}); }, 3);
        printTiming(QStringLiteral("付件 live filter \"%1\" (%2 rows)").arg(k.text).arg(k.rows), k.t, bareMs, bareMs);
    }
}

// The takings report's period as the operator opens it from there.
platform::Params periodParams(const QString& sql, const common::Period& period)
{
    platform::Params params;
    for (int i = 0; i + 1 < sql.count(QLatin1Char('?')); i += 2)
        params << period.from << period.to;
    return params;
}

// 结账单 for a month: 打印 reads its figures on the window's thread, then
// prints (to a recorder here); beside it the statements it ran, bare.
void benchSettlement()
{
    testing::BareSql bare;
    testing::PrintRecorder printer;
    reports::Tjiezhangdan window;
    const QDate today = seams::today();
    const common::Period month = common::Period::days(today.addDays(-30), today.addDays(-1));
    window.setPeriod(month.from, month.to);
    window.show();
    QCoreApplication::processEvents();
    const Timing t = driveUntil([&] { window.BitBtn1->click(); }, [] { return true; });
    QStringList sql;
    platform::db().setStatementObserver([&](const QString& text) { sql << text; });
    const reports::SettlementFigures figures = reports::settlementFigures(platform::db(), month);
    platform::db().setStatementObserver({});
    if (figures.totalIncome != window.figures().totalIncome || printer->copies.isEmpty())
        std::printf("  the window's figures differ from the statements', or nothing was printed!\n");
    const double bareMs = testing::bestOfMs([&] {
        for (const QString& s : sql)
            bare.run(s, periodParams(s, month));
    });
    printTiming(QStringLiteral("结账单 打印, a month (%1 statements)").arg(sql.size()), t, bareMs, bareMs);
}

// 顾客收/付件消费记录查询: opened (every line not cancelled), a name pasted,
// a phone typed key by key, 查询 over a quarter and 查询全部日期.
void benchHistory()
{
    testing::BareSql bare;
    platform::Database& db = platform::db();
    const QDate today = seams::today();
    const QStringList lineSums{QStringLiteral("数量"), QStringLiteral("总价格")};
    std::unique_ptr<reports::Tdanlishi> window;
    QList<common::ReportGrid*> grids;
    const Timing opened = driveOpened([&] {
        window = std::make_unique<reports::Tdanlishi>();
        window->show();
        grids = {window->DBGridEh1};
        return grids;
    });
    const int openedRows = window->DBGridEh1->rowCount();
    struct Search {
        QString name;
        QString text;
        Timing t;
        int rows = 0;
    };
    QList<Search> searches;
    const auto search = [&](const QString& name, const QString& text) {
        Search s;
        s.name = name;
        s.text = text;
        s.t = driveOpened([&] {
            window->searches.text->clearQuietly();
            window->Edit3->setText(text);
            window->searches.text->flush();
            return grids;
        });
        s.rows = window->DBGridEh1->rowCount();
        searches << s;
    };
    search(QStringLiteral("a name pasted"), QStringLiteral("散客12345"));
    QString typed;
    for (const QChar c : QStringLiteral("13910002468")) {
        typed += c;
        search(QStringLiteral("key"), typed);
    }
    window->searches.text->clearQuietly();
    reports::HistoryFilter quarter;
    quarter.period = common::Period::days(today.addDays(-91), today.addDays(-1));
    const Timing quarterT = driveOpened([&] {
        window->CheckBox1->setChecked(false);
        window->DateTimePicker1->setDate(quarter.period.from);
        window->DateTimePicker2->setDate(quarter.period.to);
        window->BitBtn1->click();
        return grids;
    });
    const int quarterRows = window->DBGridEh1->rowCount();
    const Timing everyT = driveOpened([&] {
        window->CheckBox1->setChecked(true);
        window->BitBtn1->click();
        return grids;
    });
    const int everyRows = window->DBGridEh1->rowCount();
    window.reset();

    // Bare, after the window's reads.
    QElapsedTimer clock;
    clock.start();
    bareDistinct(bare, QStringLiteral("服务项目"));
    bareDistinct(bare, QStringLiteral("服装类型"));
    const double lists = clock.nsecsElapsed() / 1e6;
    const platform::BoundQuery every = reports::linesContaining(reports::LineSet::NotCancelled, QString(), reports::ContainsPlan::ByDate);
    const QPair<double, double> b = bareGrid(bare, every.sql, every.params, lineSums);
    printTiming(QStringLiteral("消费记录查询 opened, every line (%1 rows)").arg(openedRows), opened, lists + b.first, lists + b.second);
    for (const Search& s : searches) {
        clock.restart();
        const reports::ContainsPlan plan = reports::containsPlan(db, reports::LineSet::NotCancelled, s.text);
        const double planMs = clock.nsecsElapsed() / 1e6;
        const platform::BoundQuery q = reports::linesContaining(reports::LineSet::NotCancelled, s.text, plan);
        const QPair<double, double> bs = bareGrid(bare, q.sql, q.params, lineSums);
        printTiming(QStringLiteral("  %1 \"%2\" (%3 rows, %4)")
                        .arg(s.name, s.text)
                        .arg(s.rows)
                        .arg(plan == reports::ContainsPlan::ByPairs ? QStringLiteral("pairs") : QStringLiteral("date")),
                    s.t, planMs + bs.first, planMs + bs.second);
    }
    const platform::BoundQuery q = reports::historyQuery(quarter);
    const QPair<double, double> bq = bareGrid(bare, q.sql, q.params, lineSums);
    printTiming(QStringLiteral("  查询 a quarter (%1 rows)").arg(quarterRows), quarterT, bq.first, bq.second);
    const platform::BoundQuery all = reports::historyQuery(reports::HistoryFilter{});
    const QPair<double, double> ba = bareGrid(bare, all.sql, all.params, lineSums);
    printTiming(QStringLiteral("  查询全部日期 (%1 rows)").arg(everyRows), everyT, ba.first, ba.second);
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
        benchLiveFilter();
        // Both sides start warm: the pages read once.
        platform::db().select(QStringLiteral("SELECT count(*), total(总价格) FROM 收衣明细"));
        benchOverview(lines);
        benchTakings(lines);
        benchSettlement();
        benchPerformance(lines);
        benchHistory();
        benchActiveCustomers(lines);
        platform::setDb(nullptr);
    }
    return 0;
}
