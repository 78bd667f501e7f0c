// Times the points history and the active customers on generated shops, each
// next to its statements run bare through libsqlcipher on a connection of
// their own, with the ratio: the points history opening on 500 000 ledger
// rows (count and first page at once, the footer sum after), a month of it,
// a contains-search and one deletion; the active customers of one month and
// of five years at 100 000 and 1 000 000 intake lines.
//
// Usage: bench_customers [intake lines ..., default 100000 1000000]

#include "common/reportgrid.h"
#include "common/session.h"
#include "largeshop.h"
#include "platform/database/database.h"
#include "platform/database/sqltext.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"
#include "reports/customers/activecustomers.h"
#include "reports/customers/huoyuetongjifrm.h"
#include "reports/customers/pointshistory.h"
#include "reports/customers/xiangxijilufrm.h"
#include "testshop.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using testing::BareSql;

// The headings and the shop line print 500 000 as plain text, so a new value here has to be
// written there as well.
constexpr int kLedgerRows = 500000;

/// Five years of points ledger: mostly intake and sale points, some gifts,
/// redemptions, referrals, cancellations and returns.
void generateLedger(platform::Database& db, int rows)
{
    // The global generator is seeded afresh for each process, so amounts, reasons and row counts
    // differ a little from run to run. Compare ratios rather than exact rows between runs.
    auto* rng = QRandomGenerator::global();
    // The members have to be in the table already: cards are drawn from 100000 up to 100000 +
    // members - 1, and bounded() needs a count above zero.
    const int members = db.scalar(QStringLiteral("SELECT count(*) FROM 会员信息")).toInt();
    const QDate first = QDate(2026, 12, 16).addYears(-5);
    // The span is 1826 days, five years with one leap day.
    const int span = int(first.daysTo(QDate(2026, 12, 16)));
    // Repeated entries are the weights: each row draws one of the eleven evenly, so five in eleven
    // are intake points and three in eleven take points away.
    const QStringList reasons = {QStringLiteral("收件积分"), QStringLiteral("收件积分"), QStringLiteral("收件积分"),
                                 QStringLiteral("收件积分"), QStringLiteral("收件积分"), QStringLiteral("商品销售积分"),
                                 QStringLiteral("赠送积分"),   QStringLiteral("兑换积分"),   QStringLiteral("撤单"),
                                 QStringLiteral("介绍会员"),   QStringLiteral("商品退货")};
    auto insert = db.prepare(QStringLiteral("INSERT INTO 流水记录 (会员卡号, 会员姓名, 增减积分, 增减原因, 备注, 日期, 时间, 经手人) "
                                            "VALUES (?, ?, ?, ?, ?, ?, '10:00:00', '0001')"));
    for (int i = 0; i < rows; ++i) {
        const int card = rng->bounded(members);
        const QString& reason = reasons.at(rng->bounded(reasons.size()));
        const bool negative = reason == QStringLiteral("兑换积分") || reason == QStringLiteral("撤单") || reason == QStringLiteral("商品退货");
        // The amount is a whole number from 1 to 200, and one row in four has it divided by ten. A
        // draw of 37 becomes 37 or 3.7, with a minus sign for the three reasons above.
        const double points = (negative ? -1 : 1) * double(1 + rng->bounded(200)) / (rng->bounded(4) == 0 ? 10.0 : 1.0);
        // One prepared statement serves every row. SQLite refuses new values on a statement that
        // has been stepped and not reset, so the reset comes first.
        insert->reset();
        // Dates rise evenly with the row number: row 0 falls on 2021-12-16, row 250 000 is 913
        // days later on 2024-06-16, and the last row lands on 2026-12-15 because the division
        // rounds down. The product is widened to 64 bits since larger row counts would overflow an
        // int.
        insert->bindAll({QString::number(100000 + card), QStringLiteral("会员%1").arg(card), points, reason,
                         reason == QStringLiteral("兑换积分") ? QVariant(QStringLiteral("兑换礼品")) : QVariant(QString()),
                         first.addDays(qint64(i) * span / rows)});
        insert->execute();
    }
}

void printPlan(platform::Database& db, const QString& sql, const platform::Params& params)
{
    // With this prefix SQLite describes its plan, one step per row, and does not run the query
    // itself.
    auto explain = db.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    explain->bindAll(params);
    while (explain->next())
        std::printf("    plan: %s\n", qPrintable(explain->row().text(QStringLiteral("detail"))));
}

/// The statements run runs on the connection, as it writes them.
QStringList statementsOf(platform::Database& db, const std::function<void()>& run)
{
    QStringList statements;
    db.setStatementObserver([&](const QString& sql) { statements << sql; });
    run();
    // The observer holds a reference to the local list, so it has to be taken off before the list
    // is returned. Only statements on db are seen; what the grid reads over its own connection is
    // not.
    db.setStatementObserver({});
    return statements;
}

/// The best of runs of work, each after settle (not timed): a grid's sums
/// still being read are waited for first, as an operator's next click would.
double settledMs(const std::function<void()>& settle, const std::function<void()>& work, int runs = 3)
{
    // Higher than any real timing, so the first run always replaces it.
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        settle();
        best = std::min(best, testing::bestOfMs(work));
    }
    return best;
}

// Each step captures the window's statements once through statementsOf, then times the window
// against a bare replay of that list. The steps share one window and build on its state, and the
// deletion comes last because it changes the ledger the earlier figures are read from.
void benchPointsHistory(platform::Database& db)
{
    std::printf("\n%-46s %13s %13s %8s\n", "points history, 500 000 rows", "program", "bare SQL", "ratio");
    BareSql bare;
    reports::Txiangxijilu window;
    window.resize(980, 620);
    common::ReportGrid& grid = *window.DBGridEh1;
    // The window's statements run bare, each with the query's parameters;
    // the sum (read by the grid over a connection of its own) on a fresh one.
    auto runBare = [&](const QStringList& statements, const platform::Params& params, const QString& sum) {
        // Every captured statement is given the same parameters, so this only suits steps whose
        // statements all take the same placeholders.
        for (const QString& sql : statements)
            bare.run(sql, params);
        if (!sum.isEmpty()) {
            BareSql fresh;
            // A negative cache_size counts KiB, so this is 4 MiB. Opening the connection and
            // setting the cache are part of the bare time.
            fresh.run(QStringLiteral("PRAGMA cache_size = -4096"), {});
            fresh.run(sum, params);
        }
    };
    auto show = [&] {
        window.show();
        // repaint() paints at once. No event loop runs here, so a merely scheduled paint would
        // fall outside the timing.
        window.repaint();
    };
    show();  // the first showing sets up fonts and styles
    // Hidden again so that the captured showing is a real opening, as the timed ones are.
    window.hide();
    const QStringList opening = statementsOf(db, show);
    window.hide();
    auto settle = [&] { grid.waitForFooter(); };
    testing::printComparison(QStringLiteral("open: count and first page"), settledMs(settle, [&] {
                show();
                window.hide();
            }),
            testing::bestOfMs([&] { runBare(opening, {}, QString()); }, 3));
    // An empty filter gives the whole ledger. Handing the query straight to the grid leaves out
    // the window and its painting, while the bare side stays the same as for the opening.
    const platform::BoundQuery whole = reports::pointsHistoryQuery({});
    testing::printComparison(QStringLiteral("  of which the grid's reads (no painting)"),
                             settledMs(settle, [&] { grid.setQuery(whole.sql, whole.params); }),
            testing::bestOfMs([&] { runBare(opening, {}, QString()); }, 3));
    // Written by hand because the observer on db does not see the grid's sum. It has to keep
    // matching what the footer adds up.
    const QString wholeSum = QStringLiteral("SELECT total(增减积分) FROM 流水记录");
    testing::printComparison(QStringLiteral("open, footer sum ready"), settledMs(settle, [&] {
                show();
                grid.waitForFooter();
                window.hide();
            }),
            testing::bestOfMs([&] { runBare(opening, {}, wholeSum); }, 3));
    std::printf("  (%d rows, sum %s)\n", grid.rowCount(), qPrintable(grid.footerText(QStringLiteral("增减积分"))));
    for (const QString& sql : opening)
        std::printf("    ran: %s\n", qPrintable(QString(sql).replace(QLatin1Char('\n'), QLatin1Char(' '))));

    // A month.
    const QDate from(2026, 11, 1);
    const QDate to(2026, 11, 30);
    show();
    // Unchecked, the two dates limit the query; the name search below checks it again to read
    // every day.
    window.CheckBox1->setChecked(false);
    window.DateTimePicker1->setDate(from);
    window.DateTimePicker2->setDate(to);
    auto query = [&] {
        window.runQuery();
        window.repaint();
    };
    // The order follows BETWEEN ? AND ?, which includes both ends, so all thirty days of November
    // count.
    const platform::Params month{from, to};
    const QStringList monthly = statementsOf(db, query);
    testing::printComparison(QStringLiteral("one month: count and first page"), settledMs(settle, query),
                             testing::bestOfMs([&] { runBare(monthly, month, QString()); }, 3));
    const QString monthSum = QStringLiteral("SELECT total(增减积分) FROM 流水记录 WHERE 日期 BETWEEN ? AND ?");
    testing::printComparison(QStringLiteral("one month, footer sum ready"), settledMs(settle, [&] {
                query();
                grid.waitForFooter();
            }),
            testing::bestOfMs([&] { runBare(monthly, month, monthSum); }, 3));
    std::printf("  (%d rows)\n", grid.rowCount());
    // Explains the last statement the window ran, so at least one must have been captured.
    printPlan(db, monthly.last(), month);

    // A name contained anywhere, every day.
    window.CheckBox1->setChecked(true);
    window.CheckBox2->setChecked(false);
    // The bare run binds a contains pattern built from the same text, so the field, the text and
    // the check boxes must stay in step with it.
    window.ComboBox1->setCurrentText(QStringLiteral("会员姓名"));
    window.Edit1->setText(QStringLiteral("会员123"));
    const platform::Params pattern{platform::containsPattern(QStringLiteral("会员123"))};
    const QStringList searching = statementsOf(db, query);
    testing::printComparison(QStringLiteral("name contains \"会员123\": count and first page"), settledMs(settle, query),
            testing::bestOfMs([&] { runBare(searching, pattern, QString()); }, 3));
    std::printf("  (%d rows)\n", grid.rowCount());
    window.hide();

    // One deletion, next to its statements bare.
    const auto gifts = db.select(QStringLiteral("SELECT rowid AS r, 会员卡号 FROM 流水记录 WHERE 增减原因 = '赠送积分' LIMIT 2"));
    // Two different gifts are used, since a deletion uses up its row and C++ does not fix which of
    // the two timings runs first. The ledger must hold at least two.
    testing::printComparison(QStringLiteral("delete one gift, points taken back"),
            testing::bestOfMs([&] { reports::DeletePointsRow(db, gifts.at(0).integer(QStringLiteral("r"))); }), testing::bestOfMs([&] {
                const qint64 row = gifts.at(1).integer(QStringLiteral("r"));
                const QString card = gifts.at(1).text(QStringLiteral("会员卡号"));
                // Takes the write lock at the start, so the reads and writes that follow form one
                // transaction.
                bare.run(QStringLiteral("BEGIN IMMEDIATE"), {});
                bare.run(QStringLiteral("SELECT 会员卡号, 增减积分, 增减原因 FROM 流水记录 WHERE rowid = ?"), {row});
                bare.run(QStringLiteral("SELECT count(*) FROM 会员信息 WHERE 会员卡号 = ?"), {card});
                // Subtracting 1 costs the same as subtracting the row's own points, and only the
                // time matters here.
                bare.run(QStringLiteral("UPDATE 会员信息 SET 积分 = 积分 - 1 WHERE 会员卡号 = ?"), {card});
                bare.run(QStringLiteral("DELETE FROM 流水记录 WHERE rowid = ?"), {row});
                bare.run(QStringLiteral("COMMIT"), {});
            }));
}

// Unlike the points history, the bare side runs the query builder's own statement instead of
// captured ones. The number of lines only goes into the heading.
void benchActiveCustomers(platform::Database& db, int lines)
{
    std::printf("\n%-46s %13s %13s %8s\n", qPrintable(QStringLiteral("active customers, %1 lines").arg(lines)), "program", "bare SQL",
                "ratio");
    BareSql bare;
    reports::Thuoyuetongji window;
    window.resize(640, 560);
    window.show();
    // A fixed day keeps the ranges the same whenever the program runs; five years means 2021-12-16
    // to 2026-12-15.
    const QDate today(2026, 12, 16);
    const struct {
        const char* name;
        QDate from;
        QDate to;
    } ranges[] = {{"one month", QDate(2026, 11, 1), QDate(2026, 11, 30)},
                  {"five years", today.addYears(-5), today.addDays(-1)}};
    for (const auto& range : ranges) {
        // The 0 is the same limit that is typed into Edit1 below; change both together or the two
        // sides count different customers.
        const platform::BoundQuery q = reports::activeCustomersQuery(range.from, range.to, 0);
        qint64 rows = 0;
        // The bare run also delivers the row count printed with the result, so it has to come
        // before the comparison is printed.
        const double bareMs = testing::bestOfMs([&] { rows = bare.run(q.sql, q.params); }, 3);
        const double programMs = testing::bestOfMs([&] {
            window.DateTimePicker1->setDate(range.from);
            window.DateTimePicker2->setDate(range.to);
            window.Edit1->setText(QStringLiteral("0"));
            window.count();
            window.repaint();
        }, 3);
        testing::printComparison(QStringLiteral("%1 (%2 customers)").arg(QString::fromUtf8(range.name)).arg(rows), programMs, bareMs);
        // Read from the window's last run, the customer count can be checked against the bare row
        // count above.
        std::printf("  footer: %s customers, %s yuan\n", qPrintable(window.DBGridEh1->footerText(QStringLiteral("顾客姓名"))),
                    qPrintable(window.DBGridEh1->footerText(QStringLiteral("消费总金额"))));
        printPlan(db, q.sql, q.params);
    }
    window.hide();
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads this when the application object is created, so it has to be set before that. No
    // display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QList<int> sizes = testing::shopSizes(argc, argv);
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    for (int k = 0; k < sizes.size(); ++k) {
        const int lines = sizes.at(k);
        QTemporaryDir dir;
        // Only the first size given carries the ledger, so the points history is timed once, on
        // that shop.
        const bool withLedger = k == 0;
        double made = 0;
        if (!testing::openGeneratedShop(dir.path(), [&](platform::Database& db) {
                made = testing::bestOfMs([&] {
                    // The shop is generated first because generateLedger counts the members it
                    // finds.
                    testing::generateLargeShop(db, lines);
                    if (withLedger)
                        generateLedger(db, kLedgerRows);
                });
            }))
            return 1;
        // Shifting by 20 turns bytes into whole MiB, rounded down: 150 000 000 bytes print as 143.
        std::printf("\nshop of %d intake lines over %d days%s: generated in %.0f ms, file %lld MiB\n", lines, testing::largeShopSpanDays(lines),
                    withLedger ? " and 500 000 points rows" : "", made,
                    static_cast<long long>(QFileInfo(platform::databasePath()).size() >> 20));
        if (withLedger)
            benchPointsHistory(platform::db());
        benchActiveCustomers(platform::db(), lines);
        // The database is let go while its folder still exists; dir deletes the folder at the end
        // of this pass.
        platform::setDb(nullptr);
    }
    return 0;
}
