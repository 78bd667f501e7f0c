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
#include "platform/config.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "platform/sqltext.h"
#include "reports/activecustomers.h"
#include "reports/huoyuetongjifrm.h"
#include "reports/pointshistory.h"
#include "reports/xiangxijilufrm.h"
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

using bench::Bare;
using bench::compare;
using bench::timeMs;

constexpr int kLedgerRows = 500000;

/// Five years of points ledger: mostly intake and sale points, some gifts,
/// redemptions, referrals, cancellations and returns.
void generateLedger(platform::Database& db, int rows)
{
    auto* rng = QRandomGenerator::global();
    const int members = db.scalar(QStringLiteral("SELECT count(*) FROM 会员信息")).toInt();
    const QDate first = QDate(2026, 12, 16).addYears(-5);
    const int span = int(first.daysTo(QDate(2026, 12, 16)));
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
        const double points = (negative ? -1 : 1) * double(1 + rng->bounded(200)) / (rng->bounded(4) == 0 ? 10.0 : 1.0);
        insert->reset();
        insert->bindAll({QString::number(100000 + card), QStringLiteral("会员%1").arg(card), points, reason,
                         reason == QStringLiteral("兑换积分") ? QVariant(QStringLiteral("兑换礼品")) : QVariant(QString()),
                         first.addDays(qint64(i) * span / rows)});
        insert->execute();
    }
}

void printPlan(platform::Database& db, const QString& sql, const platform::Params& params)
{
    auto explain = db.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    explain->bindAll(params);
    while (explain->next())
        std::printf("    plan: %s\n", qPrintable(explain->row().text(QStringLiteral("detail"))));
}

void benchPointsHistory(platform::Database& db)
{
    std::printf("\n%-46s %13s %13s %8s\n", "points history, 500 000 rows", "program", "bare SQL", "ratio");
    Bare bare;
    reports::Txiangxijilu window;
    window.resize(980, 620);
    const QString order = QStringLiteral(" ORDER BY 日期, 会员卡号, 会员姓名");
    const QString page = QStringLiteral(" LIMIT 512");
    auto open = [&] {
        window.show();
        window.repaint();
        window.hide();
    };
    open();  // the first showing sets up fonts and styles
    compare(QStringLiteral("open: count and first page"), timeMs(open, 3), timeMs([&] {
                bare.run(QStringLiteral("SELECT count(*) FROM 流水记录"), {});
                bare.run(QStringLiteral("SELECT rowid AS 行号, * FROM 流水记录") + order + page, {});
            }, 3));
    compare(QStringLiteral("open, footer sum ready"), timeMs([&] {
                open();
                window.DBGridEh1->waitForFooter();
            }, 3),
            timeMs([&] {
                bare.run(QStringLiteral("SELECT count(*) FROM 流水记录"), {});
                bare.run(QStringLiteral("SELECT rowid AS 行号, * FROM 流水记录") + order + page, {});
                Bare fresh;  // the sums are read over a connection of their own
                fresh.run(QStringLiteral("PRAGMA cache_size = -4096"), {});
                fresh.run(QStringLiteral("SELECT total(增减积分) FROM 流水记录"), {});
            }, 3));
    std::printf("  (%d rows, sum %s)\n", window.DBGridEh1->rowCount(),
                qPrintable(window.DBGridEh1->footerText(QStringLiteral("增减积分"))));

    // A month, footer sum included.
    const QDate from(2026, 11, 1);
    const QDate to(2026, 11, 30);
    window.show();
    window.CheckBox1->setChecked(false);
    window.DateTimePicker1->setDate(from);
    window.DateTimePicker2->setDate(to);
    const QString month = QStringLiteral(" WHERE 日期 BETWEEN ? AND ?");
    compare(QStringLiteral("one month, with its sum"), timeMs([&] {
                window.runQuery();
                window.DBGridEh1->waitForFooter();
                window.repaint();
            }, 3),
            timeMs([&] {
                bare.run(QStringLiteral("SELECT count(*) FROM 流水记录") + month, {from, to});
                bare.run(QStringLiteral("SELECT rowid AS 行号, * FROM 流水记录") + month + order + page, {from, to});
                bare.run(QStringLiteral("SELECT total(增减积分) FROM 流水记录") + month, {from, to});
            }, 3));
    std::printf("  (%d rows)\n", window.DBGridEh1->rowCount());
    printPlan(db, QStringLiteral("SELECT * FROM (SELECT rowid AS 行号, * FROM 流水记录") + month + order + QStringLiteral(")") + page,
              {from, to});

    // A name contained anywhere, every day.
    window.CheckBox1->setChecked(true);
    window.CheckBox2->setChecked(false);
    window.ComboBox1->setCurrentText(QStringLiteral("会员姓名"));
    window.Edit1->setText(QStringLiteral("会员123"));
    const QString like = QStringLiteral(" WHERE 会员姓名 LIKE ?") + platform::kLikeEscape;
    const platform::Params pattern{platform::containsPattern(QStringLiteral("会员123"))};
    compare(QStringLiteral("name contains \"会员123\", with its sum"), timeMs([&] {
                window.runQuery();
                window.DBGridEh1->waitForFooter();
                window.repaint();
            }, 3),
            timeMs([&] {
                bare.run(QStringLiteral("SELECT count(*) FROM 流水记录") + like, pattern);
                bare.run(QStringLiteral("SELECT rowid AS 行号, * FROM 流水记录") + like + order + page, pattern);
                bare.run(QStringLiteral("SELECT total(增减积分) FROM 流水记录") + like, pattern);
            }, 3));
    std::printf("  (%d rows)\n", window.DBGridEh1->rowCount());
    window.hide();

    // One deletion, next to its two writes bare.
    const auto gifts = db.select(QStringLiteral("SELECT rowid AS r, 会员卡号 FROM 流水记录 WHERE 增减原因 = '赠送积分' LIMIT 2"));
    compare(QStringLiteral("delete one gift, points taken back"),
            timeMs([&] { reports::DeletePointsRow(db, gifts.at(0).integer(QStringLiteral("r"))); }), timeMs([&] {
                bare.run(QStringLiteral("BEGIN IMMEDIATE"), {});
                bare.run(QStringLiteral("SELECT 会员卡号, 增减积分, 增减原因 FROM 流水记录 WHERE rowid = ?"),
                         {gifts.at(1).integer(QStringLiteral("r"))});
                bare.run(QStringLiteral("UPDATE 会员信息 SET 积分 = 积分 - 1 WHERE 会员卡号 = ?"), {gifts.at(1).text(QStringLiteral("会员卡号"))});
                bare.run(QStringLiteral("DELETE FROM 流水记录 WHERE rowid = ?"), {gifts.at(1).integer(QStringLiteral("r"))});
                bare.run(QStringLiteral("COMMIT"), {});
            }));
}

void benchActiveCustomers(platform::Database& db, int lines)
{
    std::printf("\n%-46s %13s %13s %8s\n", qPrintable(QStringLiteral("active customers, %1 lines").arg(lines)), "program", "bare SQL",
                "ratio");
    Bare bare;
    reports::Thuoyuetongji window;
    window.resize(640, 560);
    window.show();
    const QDate today(2026, 12, 16);
    const struct {
        const char* name;
        QDate from;
        QDate to;
    } ranges[] = {{"one month", QDate(2026, 11, 1), QDate(2026, 11, 30)},
                  {"five years", today.addYears(-5), today.addDays(-1)}};
    for (const auto& range : ranges) {
        const reports::ActiveCustomersQuery q = reports::activeCustomersQuery(range.from, range.to, 0);
        qint64 rows = 0;
        const double bareMs = timeMs([&] { rows = bare.run(q.sql, q.params); }, 3);
        const double programMs = timeMs([&] {
            window.DateTimePicker1->setDate(range.from);
            window.DateTimePicker2->setDate(range.to);
            window.Edit1->setText(QStringLiteral("0"));
            window.count();
            window.repaint();
        }, 3);
        compare(QStringLiteral("%1 (%2 customers)").arg(QString::fromUtf8(range.name)).arg(rows), programMs, bareMs);
        std::printf("  footer: %s customers, %s yuan\n", qPrintable(window.DBGridEh1->footerText(QStringLiteral("顾客姓名"))),
                    qPrintable(window.DBGridEh1->footerText(QStringLiteral("消费总金额"))));
        printPlan(db, q.sql, q.params);
    }
    window.hide();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {100000, 1000000};
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    for (int k = 0; k < sizes.size(); ++k) {
        const int lines = sizes.at(k);
        QTemporaryDir dir;
        if (!testing::copyTree(testing::TestShop::shippedFolder(), dir.path())) {
            std::fprintf(stderr, "cannot copy the shipped program folder\n");
            return 1;
        }
        qputenv("LAUNDRY_HOME", QFile::encodeName(dir.path()));
        platform::setDb(platform::Database::open(platform::databasePath(), platform::databasePassword()));
        const bool withLedger = k == 0;
        const double made = timeMs([&] {
            platform::db().runInTransaction([&] {
                bench::generateShop(platform::db(), lines);
                if (withLedger) {
                    generateLedger(platform::db(), kLedgerRows);
                    platform::db().execScript(QStringLiteral("ANALYZE 流水记录"));
                }
            });
        });
        // Reopened, as the program finds it at start.
        platform::setDb(platform::Database::open(platform::databasePath(), platform::databasePassword()));
        std::printf("\nshop of %d intake lines over %d days%s: generated in %.0f ms, file %lld MiB\n", lines, bench::spanDays(lines),
                    withLedger ? " and 500 000 points rows" : "", made,
                    static_cast<long long>(QFileInfo(platform::databasePath()).size() >> 20));
        if (withLedger)
            benchPointsHistory(platform::db());
        benchActiveCustomers(platform::db(), lines);
        platform::setDb(nullptr);
    }
    return 0;
}
