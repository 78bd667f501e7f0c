// Every look-up of the counter over 收衣明细 reads through an index, on a shop
// whose lines are mostly taken, with and without the planner's statistics.

#include "lookupstatements.h"
#include "orders/catalogue/tagoccupancy.h"
#include "testshop.h"

#include <QDate>
#include <QRegularExpression>
#include <QtTest>

namespace {

/// A small shop shaped like an old one: nearly every line handed over and
/// paid, a few still in the shop, unpaid or cancelled.
void fillSkewedShop(platform::Database& db)
{
    db.runInTransaction([&] {
        auto item = db.prepare(QStringLiteral(
            "INSERT INTO 收衣明细 (id, 收衣单号, 流水号, 会员卡号, 顾客姓名, 联系电话, 衣架, 总价格, 付款情况, 取走, 收衣日期, 撤单标志, 业务员) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        const QDate first(2023, 1, 1);
        const int lines = 4000;
        for (int i = 0; i < lines; ++i) {
            const QDate day = first.addDays(i * 1000 / lines);
            const bool inShop = i > lines - 60 || i % 397 == 0;
            item->reset();
            item->bindAll({i + 1, i / 3 + 1, day.toString(QStringLiteral("yyMMdd")) + QString::number(100 + i % 300), QString::number(100000 + i % 250),
                           QStringLiteral("会员%1").arg(i % 250), QStringLiteral("139%1").arg(10000000 + i % 250),
                           QStringLiteral("A%1").arg(i % 500), 20.0, i % 53 == 0 ? QStringLiteral("未付款") : QStringLiteral("已付款"),
                           inShop ? 0 : 1, day, i % 71 == 0 ? QStringLiteral("是") : QStringLiteral("否"), QStringLiteral("业务员%1").arg(i % 5)});
            item->execute();
        }
    });
}

/// The names of the partial indexes on 收衣明细: scanning one reads only the rows it holds.
QStringList partialIndexes(platform::Database& db)
{
    QStringList names;
    for (const platform::Row& r : db.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = '收衣明细'"))) {
        if (r.text(QStringLiteral("sql")).contains(QStringLiteral(" WHERE "), Qt::CaseInsensitive))
            names << r.text(QStringLiteral("name"));
    }
    return names;
}

}  // namespace

class QueryPlansTest : public QObject {
    Q_OBJECT
private slots:
    void noScanOfTheLines_data();
    void noScanOfTheLines();
    void partialIndexesMatchTheInShopTest();
};

void QueryPlansTest::noScanOfTheLines_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("analysed");
    const auto& list = testing::counterLookUps();
    for (int i = 0; i < list.size(); ++i) {
        QTest::newRow(qPrintable(list.at(i).name)) << i << false;
        QTest::newRow(qPrintable(list.at(i).name + QStringLiteral(", analysed"))) << i << true;
    }
}

void QueryPlansTest::noScanOfTheLines()
{
    QFETCH(int, which);
    QFETCH(bool, analysed);
    testing::TestShop shop;
    platform::Database& db = shop.db();
    fillSkewedShop(db);
    if (analysed)
        db.execScript(QStringLiteral("ANALYZE"));
    const testing::LookUp& look = testing::counterLookUps().at(which);
    const QStringList partial = partialIndexes(db);

    // A full scan of the table, or of an index over every line, grows with
    // the history; a scan of a partial index reads only the rows it holds.
    static const QRegularExpression scan(
        QStringLiteral("^SCAN (?:TABLE )?收衣明细(?: AS \\S+)?(?: USING (?:COVERING )?INDEX (\\S+))?"));
    QStringList plan;
    for (const platform::Row& step : db.select(QStringLiteral("EXPLAIN QUERY PLAN ") + look.sql, look.params))
        plan << step.text(QStringLiteral("detail"));
    for (const QString& detail : plan) {
        const auto m = scan.match(detail);
        if (m.hasMatch() && !partial.contains(m.captured(1)))
            QFAIL(qPrintable(QStringLiteral("%1 reads every line: %2").arg(look.name, plan.join(QStringLiteral(" | ")))));
    }
    // The statement itself runs.
    db.select(look.sql, look.params);
}

void QueryPlansTest::partialIndexesMatchTheInShopTest()
{
    // The in-shop partial indexes only serve queries that write the test the
    // same way: they must carry the shared predicate word for word.
    testing::TestShop shop;
    const QString sql =
        shop.db().scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '收衣明细_在店'")).toString();
    QVERIFY(sql.endsWith(QStringLiteral("WHERE ") + orders::kItemInShop));
}

QTEST_MAIN(QueryPlansTest)
#include "tst_queryplans.moc"
