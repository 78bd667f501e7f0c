// Times the salesperson performance report on large shops: its four totals
// over all dates, over one month and for one salesperson, and opening a
// detail list (the first page at once, the footers after), each next to the
// same statements run bare through libsqlcipher. Then the totals once more,
// bare, without the indexes they read, to show what those indexes are for.
//
// Usage: bench_performance [intake lines ...], default 100000 1000000

#include "common/reportgrid.h"
#include "largeshop.h"
#include "platform/database/database.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"
#include "reports/performance/jiuchongzhimingxifrm.h"
#include "reports/performance/performance.h"
#include "reports/performance/shouhuomingxifrm.h"
#include "reports/performance/yejifrm.h"
#include "testshop.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using reports::PerformanceFilter;
using reports::PerformanceKind;

constexpr PerformanceKind kKinds[] = {PerformanceKind::Intake, PerformanceKind::NewCards, PerformanceKind::OldCards,
                                      PerformanceKind::Goods};

// Beside the lines: each member's first recharge, later recharges (one in
// nine a cash top-up without a salesperson) and goods sale lines, a tenth of
// the lines each, over the same days.
void generateBusiness(platform::Database& db, int lines)
{
    auto* rng = QRandomGenerator::global();
    const QDate first = testing::largeShopFirstDay(lines);
    const int span = testing::largeShopSpanDays(lines);
    const int members = qMax(1000, lines / 15);
    auto salesperson = [](int i) { return QVariant(QStringLiteral("业务员%1").arg(i % 7)); };
    auto recharge = db.prepare(QStringLiteral("INSERT INTO 充值记录 (会员卡号, 姓名, 日期, 时间, 充值金额, 实收金额, 经手人, 业务员, 新卡) "
                                              "VALUES (?, ?, ?, '10:00:00', ?, ?, '0001', ?, ?)"));
    for (int i = 0; i < members; ++i) {
        recharge->reset();
        recharge->bindAll({QString::number(100000 + i), QStringLiteral("会员%1").arg(i), first.addDays(i % span), 500.0, 450.0,
                           salesperson(i), 1});
        recharge->execute();
    }
    const int later = lines / 10;
    for (int i = 0; i < later; ++i) {
        const int card = rng->bounded(members);
        const double amount = 50 + rng->bounded(20) * 25;
        recharge->reset();
        recharge->bindAll({QString::number(100000 + card), QStringLiteral("会员%1").arg(card), first.addDays(qint64(i) * span / later),
                           amount, amount, i % 9 == 0 ? QVariant() : salesperson(i), 0});
        recharge->execute();
    }
    auto sale = db.prepare(QStringLiteral(
        "INSERT INTO 商品销售记录 (编号, 商品编号, 商品名称, 单位, 进价, 售价, 数量, 总进价, 总售价, 折扣, 折后金额, 付款方式, 会员卡号, "
        "会员姓名, 业务员, 日期, 时间, 经手人, 备注1) VALUES (?, ?, ?, '个', 5, 12, 1, 5, 12, 9, 10.8, ?, ?, ?, ?, ?, '10:00:00', '0001', '0')"));
    for (int i = 0; i < later; ++i) {
        const int p = rng->bounded(200);
        const bool member = i % 2 == 0;
        sale->reset();
        sale->bindAll({QStringLiteral("%1").arg(i / 3 + 1, 10, 10, QLatin1Char('0')), QStringLiteral("69%1").arg(10000 + p),
                       QStringLiteral("商品%1").arg(p), member ? QStringLiteral("会员") : QStringLiteral("散客"),
                       member ? QString::number(100000 + rng->bounded(members)) : QString(), QStringLiteral("顾客"),
                       i % 5 == 0 ? QVariant(QString()) : salesperson(i), first.addDays(qint64(i) * span / later)});
        sale->execute();
    }
}

void compare(const QString& name, double program, double bare) { testing::printComparison(name, program, bare, 62); }

/// The four totals' statements, bare.
void bareTotals(testing::BareSql& bare, const PerformanceFilter& f)
{
    for (PerformanceKind kind : kKinds) {
        const platform::BoundQuery q = reports::summaryQuery(kind, f);
        bare.run(q.sql, q.params);
    }
}

/// A list's statement without its order: what a count or a sum over it reads.
QString unordered(const QString& sql) { return sql.left(sql.lastIndexOf(QStringLiteral(" ORDER BY "))); }

/// The count and the first page of a list, bare.
void bareFirstPage(testing::BareSql& bare, const platform::BoundQuery& q)
{
    bare.run(QStringLiteral("SELECT count(*) FROM (%1)").arg(unordered(q.sql)), q.params);
    bare.run(q.sql + QStringLiteral(" LIMIT 512"), q.params);
}

/// What a detail list reads when it opens: the count and the first page,
/// then its footer sums (over a connection of their own), bare.
void bareDetail(testing::BareSql& bare, PerformanceKind kind, const PerformanceFilter& f, const QString& sums)
{
    const platform::BoundQuery q = reports::detailQuery(kind, f);
    qint64 rows = 0;
    bare.run(QStringLiteral("SELECT count(*) FROM (%1)").arg(unordered(q.sql)), q.params,
             [&](sqlite3_stmt* st) { rows = sqlite3_column_int64(st, 0); });
    bare.run(q.sql + QStringLiteral(" LIMIT 512"), q.params);
    const QString sumSql = QStringLiteral("SELECT %1 FROM (%2)").arg(sums, unordered(q.sql));
    // The grid sums a small result at once, a large one over a connection of its own.
    if (rows < 5000) {
        bare.run(sumSql, q.params);
        return;
    }
    testing::BareSql fresh;
    fresh.run(QStringLiteral("PRAGMA cache_size = -4096"), {});
    fresh.run(sumSql, q.params);
}

void measure(platform::Database& db, int lines);

void runShop(int lines)
{
    QTemporaryDir dir;
    if (!testing::openGeneratedShop(dir.path(), [&](platform::Database& db) {
            testing::generateLargeShop(db, lines);
            generateBusiness(db, lines);
        }))
        return;
    platform::Database& db = platform::db();
    std::printf("\nshop of %d intake lines, %lld recharges, %lld goods sale lines over %d days (%lld MiB)\n", lines,
                db.scalar(QStringLiteral("SELECT count(*) FROM 充值记录")).toLongLong(),
                db.scalar(QStringLiteral("SELECT count(*) FROM 商品销售记录")).toLongLong(), testing::largeShopSpanDays(lines),
                static_cast<long long>(QFileInfo(platform::databasePath()).size() >> 20));
    std::printf("%-62s %13s %13s %8s\n", "", "program", "bare SQL", "ratio");

    measure(db, lines);
    platform::setDb(nullptr);
}

void measure(platform::Database& db, int lines)
{
    testing::BareSql bare;
    reports::Tyiji window;  // opens with the totals of all time
    PerformanceFilter allTime;
    PerformanceFilter month;
    month.period = common::Period::days(QDate(2026, 11, 1), QDate(2026, 11, 30));
    PerformanceFilter onePerson;
    onePerson.allSalespeople = false;
    onePerson.salesperson = QStringLiteral("业务员3");

    // How the totals read their rows.
    for (const auto& [name, f] : {std::pair{"all dates", allTime}, std::pair{"one month", month}, std::pair{"one salesperson", onePerson}}) {
        for (PerformanceKind kind : kKinds) {
            const platform::BoundQuery q = reports::summaryQuery(kind, f);
            QStringList plan;
            for (const platform::Row& r : db.select(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql, q.params))
                plan << r.text(QStringLiteral("detail"));
            std::printf("  plan, %s: %s\n", name, qPrintable(plan.join(QStringLiteral(" | "))));
        }
    }

    auto summary = [&](const PerformanceFilter& f) {
        window.CheckBox1->setChecked(f.period.allDates);
        window.DateTimePicker1->setDate(f.period.from.isValid() ? f.period.from : QDate(2026, 12, 16));
        window.DateTimePicker2->setDate(f.period.to.isValid() ? f.period.to : QDate(2026, 12, 16));
        window.CheckBox2->setChecked(f.allSalespeople);
        window.ComboBox1->setEditText(f.salesperson);
        window.runSummary();
        // The totals are read on workers: timed till all four have landed.
        for (PerformanceKind kind : kKinds)
            window.grid(kind)->waitForRead();
    };
    for (const auto& [name, f] : {std::pair{QStringLiteral("totals, all dates (汇总查询)"), allTime},
                                  std::pair{QStringLiteral("totals, one month"), month},
                                  std::pair{QStringLiteral("totals, one salesperson, all dates"), onePerson}}) {
        bareTotals(bare, f);  // both start warm
        compare(name, testing::bestOfMs([&] { summary(f); }, 3), testing::bestOfMs([&] { bareTotals(bare, f); }, 3));
    }

    // A detail list opening: the count and first page, then the footers.
    const QString intakeSums = QStringLiteral("total(数量), total(总价格)");
    const QString rechargeSums = QStringLiteral("total(充值金额), total(实收金额)");
    for (const auto& [name, f] : {std::pair{QStringLiteral("all dates"), allTime}, std::pair{QStringLiteral("one month"), month}}) {
        // The window made with its first page (the footers still
        // being read), and the grid's read alone: the count and the first
        // page, once the footers of the read before are in.
        qint64 rows = 0;
        double opened = 1e300;
        double read = 1e300;
        for (int run = 0; run < 3; ++run) {
            std::unique_ptr<reports::Tshouhuomingxi> list;
            opened = std::min(opened, testing::bestOfMs([&] {
                list = std::make_unique<reports::Tshouhuomingxi>(f);
                rows = list->DBGridEh1->rowCount();
            }));
            list->DBGridEh1->waitForFooter();
            read = std::min(read, testing::bestOfMs([&] { list->DBGridEh1->refresh(); }));
            list->DBGridEh1->waitForFooter();
        }
        const platform::BoundQuery q = reports::detailQuery(PerformanceKind::Intake, f);
        const double bareRead = testing::bestOfMs([&] { bareFirstPage(bare, q); }, 3);
        compare(QStringLiteral("intake list, %1: window made, first page (%2 rows)").arg(name).arg(rows), opened, bareRead);
        compare(QStringLiteral("intake list, %1: its grid's read").arg(name), read, bareRead);
        const double withFooter = testing::bestOfMs([&] {
            reports::Tshouhuomingxi list(f);
            list.DBGridEh1->waitForFooter();
        }, 3);
        compare(QStringLiteral("intake list, %1: with its footers").arg(name), withFooter,
                testing::bestOfMs([&] { bareDetail(bare, PerformanceKind::Intake, f, intakeSums); }, 3));
        compare(QStringLiteral("old-card recharge list, %1: with its footers").arg(name), testing::bestOfMs([&] {
                    reports::Tjiuchongzhimingxi list(f);
                    list.DBGridEh1->waitForFooter();
                }, 3),
                testing::bestOfMs([&] { bareDetail(bare, PerformanceKind::OldCards, f, rechargeSums); }, 3));
    }

    // The same totals, bare, without the indexes they read.
    const QStringList names = {QStringLiteral("收衣明细_业务员_未撤单"), QStringLiteral("收衣明细_收衣日期_业务员"),
                               QStringLiteral("充值记录_业务员"), QStringLiteral("商品销售记录_业务员")};
    QStringList recreate;
    for (const QString& n : names)
        recreate << db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {n}).toString();
    const double withAll = testing::bestOfMs([&] { bareTotals(bare, allTime); }, 3);
    const double withMonth = testing::bestOfMs([&] { bareTotals(bare, month); }, 3);
    for (const QString& n : names)
        db.exec(QStringLiteral("DROP INDEX \"%1\"").arg(n));
    {
        testing::BareSql without;
        bareTotals(without, allTime);
        compare(QStringLiteral("bare totals, all dates: with / without indexes"), withAll,
                testing::bestOfMs([&] { bareTotals(without, allTime); }, 3));
        compare(QStringLiteral("bare totals, one month: with / without indexes"), withMonth,
                testing::bestOfMs([&] { bareTotals(without, month); }, 3));
    }
    for (const QString& sql : recreate)
        db.exec(sql);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QList<int> sizes = testing::shopSizes(argc, argv);
    {
        common::ReportGrid warmUp;  // the first grid of the run sets up its fonts and styles
    }
    for (int lines : sizes)
        runShop(lines);
    return 0;
}
