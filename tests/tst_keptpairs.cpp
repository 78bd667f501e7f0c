// The kept table of the lines' name and phone pairs: equal to the distinct
// pairs of 收衣明细 after every kind of write, made and filled when an older
// file is opened, and never apart from the lines when a write fails half-way.
// The searches that read it find the text anywhere in a name or phone.

#include "admin/datainit.h"
#include "admin/historypurge.h"
#include "app/dm1frm.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "common/tagoccupancy.h"
#include "members/memberlist.h"
#include "orders/intake/intakecustomer.h"
#include "orders/intake/intakesave.h"
#include "orders/pickup/pickup.h"
#include "platform/database/schema.h"
#include "platform/database/schemaindexes.h"
#include "reports/orderviews/danlishifrm.h"
#include "reports/orderviews/orderviews.h"
#include "testshop.h"
#include "waits.h"

#include <QLineEdit>
#include <QtTest>

#include <functional>

using platform::Database;

namespace {

/// The kept pairs with their line counts, one text per pair (NULL told from "").
QStringList keptPairs(Database& db)
{
    // quote() writes NULL as NULL and an empty text as '', so the two stay different in the
    // result; plain joining with || would turn the whole text to NULL. A pair looks like '王小明'
    // '13900002468' 2.
    QStringList out;
    for (const platform::Row& r : db.select(QStringLiteral(
             "SELECT quote(顾客姓名) || ' ' || quote(联系电话) || ' ' || 行数 FROM 顾客姓名电话 ORDER BY 顾客姓名, 联系电话")))
        out << r.value(0).toString();
    return out;
}

/// The same, counted from the lines themselves.
QStringList pairsOfTheLines(Database& db)
{
    // Uses the same format and order as keptPairs, so the two lists can be compared directly.
    // GROUP BY puts NULLs into one group, so the kept table has to count lines without a name or
    // phone in one row as well.
    QStringList out;
    for (const platform::Row& r : db.select(QStringLiteral(
             "SELECT quote(顾客姓名) || ' ' || quote(联系电话) || ' ' || count(*) FROM 收衣明细 GROUP BY 顾客姓名, 联系电话 "
             "ORDER BY 顾客姓名, 联系电话")))
        out << r.value(0).toString();
    return out;
}

// Writes a line by plain SQL, past the program's own intake, so the pairs can follow it only
// through the triggers. Name and phone are QVariants so that a test can store NULL. Unless told
// otherwise the line is not cancelled and already taken.
void addLine(Database& db, const QVariant& name, const QVariant& phone, const QString& day, const QString& running,
             const QString& card = QString(), const QString& cancelled = QStringLiteral("否"), int taken = 1)
{
    // The id is the highest one plus 1, or 1 in an empty table, so the lines of Shop are numbered
    // in the order they are added. The values are bound in the order of the columns, which differs
    // from the order of the function's arguments.
    db.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 流水号, 会员卡号, 顾客姓名, 联系电话, 收衣日期, 服务项目, 服装类型, 撤单标志, 取走, "
                           "付款情况, 数量, 总价格) VALUES ((SELECT coalesce(max(id), 0) + 1 FROM 收衣明细), ?, ?, ?, ?, ?, '洗衣服务', "
                           "'衬衫', ?, ?, '已付款', 1, 20)"),
            {running, card, name, phone, day, cancelled, taken});
}

/// A history with shared pairs, a name without a phone, an empty name and
/// a line with neither; member 8001's lines carry its card.
struct Shop : testing::TestShop {
    Shop()
    {
        common::setCurrentOperator(QStringLiteral("0001"), QString());
        db().exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 卡内金额, 积分) VALUES ('8001', '张三', 0, 0)"));
        // The tags that walkInTicket puts on its two lines.
        for (const char* tag : {"A1", "A2"})
            common::TagOccupancy::addFree(db(), QString::fromLatin1(tag));
        // This line and the next have ids 1 and 2 and form one ticket with one pair, so the pair
        // starts with a count of 2. The failure test relies on id 2 being the second line of this
        // ticket.
        addLine(db(), QStringLiteral("王小明"), QStringLiteral("13900002468"), QStringLiteral("2025-03-01"), QStringLiteral("250301001"));
        addLine(db(), QStringLiteral("王小明"), QStringLiteral("13900002468"), QStringLiteral("2025-03-01"), QStringLiteral("250301001"));
        addLine(db(), QStringLiteral("王小明"), QStringLiteral("13700001111"), QStringLiteral("2025-06-01"), QStringLiteral("250601001"));
        // The one line that is still in the shop (取走 is 0); the correction of an in-shop line
        // works on it.
        addLine(db(), QStringLiteral("张三"), QStringLiteral("13800001111"), QStringLiteral("2026-12-10"), QStringLiteral("261210001"),
                QStringLiteral("8001"), QStringLiteral("否"), 0);
        addLine(db(), QStringLiteral("李四"), QVariant(), QStringLiteral("2026-12-11"), QStringLiteral("261211001"));
        addLine(db(), QString(), QStringLiteral("13600009999"), QStringLiteral("2026-12-12"), QStringLiteral("261212001"));
        addLine(db(), QVariant(), QVariant(), QStringLiteral("2026-12-13"), QStringLiteral("261213001"));
        // A cancelled line. Its pair is kept and is found by the search for walk-ins, but the
        // order history for lines not cancelled must leave it out, although its phone ends in 2468
        // too.
        addLine(db(), QStringLiteral("赵六"), QStringLiteral("13500002468"), QStringLiteral("2026-12-14"), QStringLiteral("261214001"),
                QString(), QStringLiteral("是"));
    }
    // Gives the first line of a ticket, which is enough for the pickup functions that then change
    // the whole ticket. An unknown running number gives 0.
    qint64 idOf(const QString& running) { return db().scalar(QStringLiteral("SELECT min(id) FROM 收衣明细 WHERE 流水号 = ?"), {running}).toLongLong(); }
};

// Both lines carry the same name and phone, so saving the ticket raises one pair by 2: a new
// customer starts at 2, and 王小明 with 13900002468 goes from 2 to 4.
orders::SaveTicket walkInTicket(const QString& name, const QString& phone)
{
    orders::SaveTicket t;
    for (const char* tag : {"A1", "A2"}) {
        orders::SaveLine l;
        l.service = QStringLiteral("洗衣服务");
        l.itemName = QStringLiteral("衬衫");
        l.listPrice = l.unitPrice = l.total = QStringLiteral("20");
        l.discount = QStringLiteral("10");
        l.quantity = QStringLiteral("1");
        l.points = QStringLiteral("0");
        l.tag = QString::fromLatin1(tag);
        t.rows << l;
    }
    t.memberCustomer = false;
    t.memberGroupEnabled = false;
    t.walkInName = name;
    t.walkInPhone = phone;
    t.intakeDate = QDate(2026, 12, 16);
    t.expectedPickup = QDate(2026, 12, 19);
    return t;
}

using Write = std::function<void(Shop&)>;

/// Makes the file as an older program left it: no pairs table, no triggers.
void dropPairs(Database& db)
{
    // The triggers go before the table. They sit on 收衣明细 and write to the pairs table, so one left
    // behind would make later writes to the lines fail.
    for (const char* trigger : {"收衣明细_顾客_新增", "收衣明细_顾客_删除", "收衣明细_顾客_修改"})
        db.execScript(QStringLiteral("DROP TRIGGER \"%1\"").arg(QString::fromUtf8(trigger)));
    db.execScript(QStringLiteral("DROP TABLE 顾客姓名电话"));
}

/// The triggers on the lines that keep the pairs: name and statement.
QStringList pairTriggers(Database& db)
{
    // Finds the triggers by the table named in their statement and not by their own name, so one
    // that was added or renamed is noticed. Comparing the whole statement also shows a trigger
    // that was made again with different text.
    QStringList out;
    for (const platform::Row& r : db.select(QStringLiteral("SELECT name || ': ' || sql FROM sqlite_master WHERE type = 'trigger' "
                                                           "AND instr(sql, '顾客姓名电话') > 0 ORDER BY name")))
        out << r.value(0).toString();
    return out;
}

/// The same, as the schema script makes them.
QStringList pairTriggersOfTheSchema()
{
    // Builds a database in memory from the schema script, so the expected triggers come from the
    // one place that defines them and need no copy in the test.
    auto scratch = Database::create(QStringLiteral(":memory:"), QStringLiteral("scratch"));
    scratch->execScript(platform::schemaSql());
    return pairTriggers(*scratch);
}

}  // namespace

// Lets QTest store the write functions as a data column. Each row brings its own action, while the
// checks around it stay the same.
Q_DECLARE_METATYPE(Write)

class KeptPairsTest : public QObject {
    Q_OBJECT
private slots:
    void keptEqualToTheLinesAfterEveryWrite_data();
    void keptEqualToTheLinesAfterEveryWrite();
    void olderFileGetsThePairsAtStart();
    void failedWriteLeavesPairsAndLinesTogether_data();
    void failedWriteLeavesPairsAndLinesTogether();
    void pairsKeptAgainAfterInitialisation();
    void searchesFindTheTextAnywhere_data();
    void searchesFindTheTextAnywhere();
    void orderHistoryWindowFindsTheEndOfAPhone();
};

// One row for each way the lines get changed: insert, correction, rename, deletion. The text in
// the pair column has the format of keptPairs, with the line count at the end.
void KeptPairsTest::keptEqualToTheLinesAfterEveryWrite_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("pair");  // a pair that must now be kept, or "" for none
    QTest::newRow("intake save, a new walk-in") << Write([](Shop& s) {
        orders::WriteIntakeTicket(s.db(), walkInTicket(QStringLiteral("孙七"), QStringLiteral("13300002468")), {});
    }) << "'孙七' '13300002468' 2";
    QTest::newRow("intake save, a known walk-in") << Write([](Shop& s) {
        orders::WriteIntakeTicket(s.db(), walkInTicket(QStringLiteral("王小明"), QStringLiteral("13900002468")), {});
    }) << "'王小明' '13900002468' 4";
    QTest::newRow("correction of a line in the shop") << Write([](Shop& s) {
        // QVERIFY returns from the lambda only. A failure is recorded for the test, but the
        // function that called it goes on to its own checks.
        QVERIFY(reports::correctInShopLine(s.db(), s.idOf(QStringLiteral("261210001")),
                                           {QStringLiteral("白色"), QString(), QString(), QString(), QStringLiteral("张三丰"),
                                            QStringLiteral("13800002468")}));
    }) << "'张三丰' '13800002468' 1";
    QTest::newRow("pickup: the ticket's name, then its phone") << Write([](Shop& s) {
        // Two updates one after the other, each moving both lines to another pair. In between they
        // stand under 王晓明 with the old phone, and that pair must be gone at the end.
        orders::setTicketCustomerName(s.db(), s.idOf(QStringLiteral("250301001")), QStringLiteral("王晓明"));
        orders::setTicketPhone(s.db(), s.idOf(QStringLiteral("250301001")), QStringLiteral("13900008642"));
    }) << "'王晓明' '13900008642' 2";
    QTest::newRow("an empty name given, a NULL phone set") << Write([](Shop& s) {
        // Covers changes to and from NULL, where a trigger comparing with = would find no match.
        // The second statement turns a NULL phone into an empty text, which must move the line to
        // a different pair.
        s.db().exec(QStringLiteral("UPDATE 收衣明细 SET 顾客姓名 = '丁一', 联系电话 = NULL WHERE 流水号 = '261212001'"));
        s.db().exec(QStringLiteral("UPDATE 收衣明细 SET 联系电话 = '' WHERE 流水号 = '261211001'"));
    }) << "'丁一' NULL 1";
    QTest::newRow("member deletion") << Write([](Shop& s) {
        members::deleteMember(s.db(), s.db().scalar(QStringLiteral("SELECT rowid FROM 会员信息 WHERE 会员卡号 = '8001'")).toLongLong());
    }) << "";
    // Removes the three lines of 2025 and keeps those of 2026-12, among them 李四 without a phone.
    QTest::newRow("history purge") << Write([](Shop&) { admin::purgeHistory(QDate(2026, 1, 1)); }) << "'李四' NULL 1";
    QTest::newRow("data initialisation") << Write([](Shop&) { admin::initialiseData(); }) << "";
}

// Compares the kept table with the lines before and after the write. The first comparison makes
// sure that a difference found later comes from the write and not from the setup.
void KeptPairsTest::keptEqualToTheLinesAfterEveryWrite()
{
    QFETCH(Write, write);
    QFETCH(QString, pair);
    Shop shop;
    QCOMPARE(keptPairs(shop.db()), pairsOfTheLines(shop.db()));
    write(shop);
    QCOMPARE(keptPairs(shop.db()), pairsOfTheLines(shop.db()));
    // Equality alone would also hold if the write had done nothing, so the row's own pair is
    // looked for as well. Data initialisation names no pair; for it the table has to be empty.
    if (!pair.isEmpty())
        QVERIFY2(keptPairs(shop.db()).contains(pair), qPrintable(keptPairs(shop.db()).join(QStringLiteral(" | "))));
    if (QTest::currentDataTag() == QByteArray("data initialisation"))
        QVERIFY(keptPairs(shop.db()).isEmpty());
}

// Plays an older file through the program's start. The line added after dropPairs is counted by no
// trigger, so its pair can only come from the lines being counted when the table is made.
void KeptPairsTest::olderFileGetsThePairsAtStart()
{
    Shop shop;
    dropPairs(shop.db());
    addLine(shop.db(), QStringLiteral("周八"), QStringLiteral("13200002468"), QStringLiteral("2026-12-15"), QStringLiteral("261215001"));
    QVERIFY(platform::customerPairsMissing(shop.db(), platform::schemaSql()));
    // The file has to be closed first, so that the data module opens it as the program does at
    // start. From then on the test uses the database given by platform::db().
    shop.closeDatabase();

    // The program's start: the data module opens the file and makes what it lacks.
    app::TDM1 dataModule;
    QVERIFY(dataModule.connectDatabase());
    dataModule.addMissingIndexes();
    Database& db = platform::db();
    QVERIFY(!platform::customerPairsMissing(db, platform::schemaSql()));
    QCOMPARE(keptPairs(db), pairsOfTheLines(db));
    QVERIFY(keptPairs(db).contains(QStringLiteral("'周八' '13200002468' 1")));
    // Kept from now on.
    addLine(db, QStringLiteral("周八"), QStringLiteral("13200002468"), QStringLiteral("2026-12-16"), QStringLiteral("261216001"));
    // The count goes from 1 to 2: the filled table and the new triggers work on the same row.
    QVERIFY(keptPairs(db).contains(QStringLiteral("'周八' '13200002468' 2")));
    QCOMPARE(keptPairs(db), pairsOfTheLines(db));
}

// Each fault strikes after the write has already changed some lines, so the triggers have changed
// the pairs too. Both have to be taken back together.
void KeptPairsTest::failedWriteLeavesPairsAndLinesTogether_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<Write>("write");
    QTest::newRow("intake save, second line refused")
        << "CREATE TRIGGER 故障 BEFORE INSERT ON 收衣明细 WHEN NEW.打印序号 = 2 BEGIN SELECT RAISE(ABORT, 'injected'); END"
        << Write([](Shop& s) {
               orders::WriteIntakeTicket(s.db(), walkInTicket(QStringLiteral("孙七"), QStringLiteral("13300002468")), {});
           });
    QTest::newRow("history purge, a late deletion refused")
        << "CREATE TRIGGER 故障 BEFORE DELETE ON 收衣明细 WHEN OLD.流水号 = '250601001' BEGIN SELECT RAISE(ABORT, 'injected'); END"
        << Write([](Shop&) { admin::purgeHistory(QDate(2026, 1, 1)); });
    QTest::newRow("data initialisation, a default row refused after the lines went")
        << "CREATE TRIGGER 故障 BEFORE INSERT ON 品牌 BEGIN SELECT RAISE(ABORT, 'injected'); END"
        << Write([](Shop&) { admin::initialiseData(); });
    QTest::newRow("pickup: the ticket's name, its second line refused")
        << "CREATE TRIGGER 故障 BEFORE UPDATE OF 顾客姓名 ON 收衣明细 WHEN OLD.id = 2 BEGIN SELECT RAISE(ABORT, 'injected'); END"
        << Write([](Shop& s) {
               // The rename is put in a transaction by the test, so that the change to the first
               // line is undone when the second is refused. The other writes are called without
               // one around them.
               s.db().runInTransaction(
                   [&] { orders::setTicketCustomerName(s.db(), s.idOf(QStringLiteral("250301001")), QStringLiteral("王晓明")); });
           });
}

// After the failure the pairs must equal both their earlier state and the lines. The second check
// alone would also accept a write that had half gone through in both tables.
void KeptPairsTest::failedWriteLeavesPairsAndLinesTogether()
{
    QFETCH(QString, fault);
    QFETCH(Write, write);
    Shop shop;
    const QStringList before = keptPairs(shop.db());
    const qint64 lines = shop.db().scalar(QStringLiteral("SELECT count(*) FROM 收衣明细")).toLongLong();
    shop.db().execScript(fault);
    bool failed = false;
    try {
        write(shop);
    } catch (const std::exception&) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 收衣明细")).toLongLong(), lines);
    QCOMPARE(keptPairs(shop.db()), before);
    QCOMPARE(keptPairs(shop.db()), pairsOfTheLines(shop.db()));
    // The triggers still keep the pairs.
    QCOMPARE(pairTriggers(shop.db()), pairTriggersOfTheSchema());
    // The fault trigger does not stop this insert: the line has no 打印序号, and the other faults
    // concern deletions, updates or another table.
    addLine(shop.db(), QStringLiteral("周八"), QStringLiteral("13200002468"), QStringLiteral("2026-12-15"), QStringLiteral("261215001"));
    QVERIFY(keptPairs(shop.db()).contains(QStringLiteral("'周八' '13200002468' 1")));
    QCOMPARE(keptPairs(shop.db()), pairsOfTheLines(shop.db()));
}

// Initialisation empties the lines and must leave the triggers exactly as the schema defines them.
// The empty start makes the counts exact: one ticket of two lines gives a single pair with 2,
// before and after the rename.
void KeptPairsTest::pairsKeptAgainAfterInitialisation()
{
    Shop shop;
    admin::initialiseData();
    QVERIFY(keptPairs(shop.db()).isEmpty());
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 收衣明细")).toInt(), 0);
    QCOMPARE(pairTriggers(shop.db()), pairTriggersOfTheSchema());

    // A new intake adds its pair again, a renamed ticket moves it, deleted
    // lines take it away: the triggers work as before.
    orders::WriteIntakeTicket(shop.db(), walkInTicket(QStringLiteral("孙七"), QStringLiteral("13300002468")), {});
    QCOMPARE(keptPairs(shop.db()), QStringList{QStringLiteral("'孙七' '13300002468' 2")});
    orders::setTicketCustomerName(shop.db(), shop.db().scalar(QStringLiteral("SELECT min(id) FROM 收衣明细")).toLongLong(),
                                  QStringLiteral("孙小七"));
    QCOMPARE(keptPairs(shop.db()), QStringList{QStringLiteral("'孙小七' '13300002468' 2")});
    QCOMPARE(keptPairs(shop.db()), pairsOfTheLines(shop.db()));
    shop.db().exec(QStringLiteral("DELETE FROM 收衣明细"));
    // A pair whose last line is gone has to leave the table; a row kept with a count of 0 would
    // show here.
    QVERIFY(keptPairs(shop.db()).isEmpty());
}

// The expected lists differ on purpose. walkIns has each pair once, sorted by name and phone and
// with cancelled lines included; history has one entry per line that is not cancelled, so
// 250301001 comes twice.
void KeptPairsTest::searchesFindTheTextAnywhere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("walkIns");   // name|phone, in the list's order
    QTest::addColumn<QStringList>("history");   // running numbers of the lines not cancelled, by date
    QTest::newRow("the end of a phone") << "2468" << QStringList{"王小明|13900002468", "赵六|13500002468"}
                                        << QStringList{"250301001", "250301001"};
    QTest::newRow("a later character of a name") << "小明" << QStringList{"王小明|13700001111", "王小明|13900002468"}
                                                 << QStringList{"250301001", "250301001", "250601001"};
    QTest::newRow("a phone's middle") << "0001111" << QStringList{"张三|13800001111", "王小明|13700001111"}
                                      << QStringList{"250601001", "261210001"};
    QTest::newRow("part of a running number") << "1213" << QStringList{} << QStringList{"261213001"};
    QTest::newRow("nowhere") << "无此人" << QStringList{} << QStringList{};
}

void KeptPairsTest::searchesFindTheTextAnywhere()
{
    QFETCH(QString, text);
    QFETCH(QStringList, walkIns);
    QFETCH(QStringList, history);
    Shop shop;
    QStringList listed;
    const platform::BoundQuery search = orders::walkInSearch(shop.db(), text);
    for (const platform::Row& r : shop.db().select(search.sql, search.params))
        listed << r.text(QStringLiteral("顾客姓名")) + QLatin1Char('|') + r.text(QStringLiteral("联系电话"));
    QCOMPARE(listed, walkIns);
    // Both ways of reading the order history's lines list the same lines.
    for (const auto plan : {reports::ContainsPlan::ByPairs, reports::ContainsPlan::ByDate}) {
        const platform::BoundQuery q = reports::linesContaining(reports::LineSet::NotCancelled, text, plan);
        QStringList found;
        for (const platform::Row& r : shop.db().select(q.sql, q.params))
            found << r.text(QStringLiteral("流水号"));
        QCOMPARE(found, history);
    }
}

// Types into the search box of the real window and reads the phones from its grid. The cancelled
// line of 赵六 ends in 2468 as well and must not be listed.
void KeptPairsTest::orderHistoryWindowFindsTheEndOfAPhone()
{
    Shop shop;
    reports::Tdanlishi window;
    window.Edit3->setText(QStringLiteral("2468"));
    const auto listed = [&] {
        QStringList out;
        for (int r = 0; r < window.DBGridEh1->rowCount(); ++r)
            out << window.DBGridEh1->textAt(r, QStringLiteral("联系电话"));
        return out;
    };
    // The grid is filled some time after the text changes, so the test waits for the expected rows
    // instead of comparing at once. listed() reads the grid anew at each try.
    WAIT_COMPARE(listed(), (QStringList{"13900002468", "13900002468"}));
    window.Edit3->setText(QStringLiteral("小明"));
    WAIT_COMPARE(listed(), (QStringList{"13900002468", "13900002468", "13700001111"}));
}

QTEST_MAIN(KeptPairsTest)
#include "tst_keptpairs.moc"
