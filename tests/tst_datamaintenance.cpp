// Data initialisation and the history purge: both empty tables, so each
// either finishes completely or changes nothing.

#include "admin/backup.h"
#include "admin/backupcommands.h"
#include "admin/datainit.h"
#include "admin/historypurge.h"
#include "admin/zhenglifrm.h"
#include "app/mainfrm.h"
#include "common/session.h"
#include "platform/database/database.h"
#include "platform/helpers/config.h"
#include "testshop.h"

#include <QDateEdit>
#include <QFile>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using testing::TestShop;

namespace {

using Snapshot = QMap<QString, QList<QVariantList>>;

// Every row of every table (and the counters), in storage order.
Snapshot snapshot(platform::Database& database, const QStringList& skip = {})
{
    Snapshot out;
    QStringList tables = platform::Database::shopTables();
    // SQLite keeps the AUTOINCREMENT counters in this table. With it in the snapshot, an
    // initialisation that empties the tables but leaves the counters high does not compare equal
    // to a new database.
    tables << QStringLiteral("sqlite_sequence");
    for (const QString& table : tables) {
        // A skipped table has no key in the map at all, so two snapshots can be compared as a
        // whole when both were taken with the same skip list.
        if (skip.contains(table))
            continue;
        QList<QVariantList> rows;
        // Without ORDER BY SQLite may return rows in whatever order it likes, and equal tables
        // could compare as different. The name is put in as quoted text because an identifier
        // cannot be bound as a parameter.
        for (const platform::Row& r : database.select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)))
            rows << QVariantList(r.values().begin(), r.values().end());
        out.insert(table, rows);
    }
    return out;
}

// Business rows in every kind of table, and changed settings rows.
void fillShop(platform::Database& database)
{
    // The day matters to the purge tests too: the purge window starts on 2026-12-16 in the test
    // shop, so rows of 2026-12-01 lie before it and are due for deletion.
    const QDate day(2026, 12, 1);
    database.exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 卡内金额, 积分) VALUES ('8001', '张三', 120.5, 30)"));
    database.exec(QStringLiteral("INSERT INTO 会员类型 (会员类型, 折扣) VALUES ('金卡', 8)"));
    database.exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('小李')"));
    database.exec(QStringLiteral("INSERT INTO 商品管理 (商品编号, 商品名称, 数量) VALUES ('G1', '衣架', 10)"));
    database.exec(QStringLiteral("INSERT INTO 商品入库记录 (商品编号, 日期) VALUES ('G1', ?)"), {day});
    database.exec(QStringLiteral("INSERT INTO 商品销售记录 (编号, 日期) VALUES ('0000000001', ?)"), {day});
    database.exec(QStringLiteral("INSERT INTO 充值记录 (会员卡号, 日期, 充值金额) VALUES ('8001', ?, 100)"), {day});
    database.exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号, 日期) VALUES ('7001', '8001', ?)"), {day});
    database.exec(QStringLiteral("INSERT INTO 收款记录 (金额, 日期, 类别) VALUES (100, ?, '充值')"), {day});
    database.exec(QStringLiteral("INSERT INTO 会员刷卡记录 (说明, 总金额, 收衣日期) VALUES ('刷卡收件:1件。', 15, ?)"), {day});
    database.exec(QStringLiteral("INSERT INTO 流水记录 (会员卡号, 增减积分, 日期) VALUES ('8001', 15, ?)"), {day});
    database.exec(QStringLiteral("INSERT INTO 收衣单 (收衣单号, 收衣经手人) VALUES (1, '0001')"));
    // This open item and the occupied tag A5 set further down belong together, so the shop is in a
    // state the purge has to work on: the item is old, not taken and not cancelled.
    database.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 收衣单号, 衣架, 收衣日期, 撤单标志) VALUES (1, 1, 'A5', ?, '否')"), {day});
    database.exec(QStringLiteral("INSERT INTO 日常支出记录 (支出金额, 日期) VALUES (50, ?)"), {day});
    database.exec(QStringLiteral("INSERT INTO 价格 (价格) VALUES (9.5)"));
    // The shipped lookup tables are changed in three ways: rows added here and in 服务项目, one
    // removed from 品牌, others altered. Initialisation therefore has to delete, restore and reset;
    // adding what is absent would not be enough.
    database.exec(QStringLiteral("INSERT INTO 服装颜色 (服装颜色, 拼音) VALUES ('荧光绿', 'YGL')"));
    database.exec(QStringLiteral("DELETE FROM 品牌 WHERE 品牌 = 'POLO'"));
    database.exec(QStringLiteral("INSERT INTO 服务项目 (服务项目, 项目拼音) VALUES ('改衣', 'GY')"));
    database.exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1, 状态2 = 1 WHERE 鞋牌 = 'A5'"));
    database.exec(QStringLiteral("INSERT INTO 操作员 (操作员, 姓名, 密码) VALUES ('0002', '收银员', 'x')"));
    // The column is named 8, so it needs double quotes; a bare 8 would be read as a number. The
    // UPDATE relies on operator 0001 being shipped, since an UPDATE that matches no row passes
    // silently.
    database.exec(QStringLiteral("UPDATE 操作员 SET 姓名 = '老板', \"8\" = 0 WHERE 操作员 = '0001'"));
    database.exec(QStringLiteral("UPDATE 小票 SET 店铺 = '小王洗衣', 票尾 = '欢迎再来'"));
    database.exec(QStringLiteral("INSERT INTO 会员参数 (积分比例, 贡献积分, 方式) VALUES (2, 5, 0)"));
    database.exec(QStringLiteral("UPDATE 短信设置 SET 用户帐户 = 'shop', 用户密码 = 'secret', 消费发 = 1, 服务电话 = '123', 短信1 = '你好'"));
    // Initialisation leaves this table alone. The row gives the later comparison something to
    // lose.
    database.exec(QStringLiteral("INSERT INTO 店铺信息 (店铺名称, 地址, 电话) VALUES ('小王洗衣', '中山路1号', '555')"));
}

// Long writes keep their journals in a temporary file only while they run:
// afterwards the connection's temporary data is in memory again.
bool temporaryDataInMemory(platform::Database& database)
{
    return database.scalar(QStringLiteral("PRAGMA temp_store")).toInt() == 2;
}

// Queues the replies to the next questions in the order they will be asked. A caller that wants
// the question after them refused queues a Cancel afterwards.
void answerOk(TestShop& shop, int times)
{
    for (int i = 0; i < times; ++i)
        shop.prompts().answers.enqueue(seams::Answer::Ok);
}

}  // namespace

// Each test builds its own TestShop, fills it, runs an admin function or command, and then checks
// two things: the boxes recorded by the shop's prompts and the rows left in its database. A
// function ending in _data supplies the rows for the test of the same name.
class DataMaintenanceTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row. The operator is kept
    // outside the shop, so without the reset a test that signs on as 0002 would leave the
    // following ones without administrator rights.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QString()); }

    void initialisationLeavesExactlyTheShippedRows();
    void initialisationFailureChangesNothing();
    void initialisationRefusedOrCancelled_data();
    void initialisationRefusedOrCancelled();
    void initialisationEndsProgramWithoutExitCopy();

    void purgeKeepsTheChosenDay_data();
    void purgeKeepsTheChosenDay();
    void purgeFreesTagsOfDeletedOpenItems();
    void purgeKeepsTagOfAnItemThatStays();
    void purgeCancelledOrFailedChangesNothing();
    void purgeWindowOpensAfterChecks_data();
    void purgeWindowOpensAfterChecks();
};

// Compares the shop after initialisation with a copy of the shipped database, so the expected rows
// are not repeated here and follow the shipped file. No answers are queued; the run depends on the
// test prompts letting unanswered questions pass.
void DataMaintenanceTest::initialisationLeavesExactlyTheShippedRows()
{
    TestShop shop;
    fillShop(shop.db());
    // Taken before the run because 店铺信息 is compared with the shop's own earlier rows, not with the
    // shipped ones.
    const Snapshot shopInfoBefore = snapshot(shop.db());

    QVERIFY(admin::runDataInitialisation());
    QVERIFY(shop.prompts().sawText(QStringLiteral("初始化成功！请重新打开软件继续使用！")));
    QCOMPARE(shop.prompts().shown.at(0).title, QStringLiteral("数据初始化"));

    // Table by table, the rows of a new installation; 店铺信息 is left alone.
    QFile::copy(TestShop::shippedFolder() + QStringLiteral("/database/database.db"), shop.path(QStringLiteral("fresh.db")));
    auto fresh = platform::Database::open(shop.path(QStringLiteral("fresh.db")), platform::databasePassword());
    const QStringList skip{QStringLiteral("店铺信息")};
    const Snapshot expected = snapshot(*fresh, skip);
    const Snapshot actual = snapshot(shop.db(), skip);
    // Going table by table puts the name of the differing table in the failure message, which one
    // comparison of the whole maps would not.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(actual.value(it.key()) == it.value(), qPrintable(it.key()));
    QCOMPARE(snapshot(shop.db()).value(QStringLiteral("店铺信息")), shopInfoBefore.value(QStringLiteral("店铺信息")));
    QVERIFY(temporaryDataInMemory(shop.db()));

    // What the shop sees afterwards.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 会员参数")).toInt(), 1);
    // fillShop had marked A5 as occupied, so 999 here would mean that the tags were not reset.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 鞋牌 WHERE 状态1 = 0 AND 状态2 = 0")).toInt(), 1000);
    // SQLite writes a real number with its decimal point when joining it to text, so 15.0 also
    // shows how the price is stored; an integer would give 15.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 服装类型 || '/' || 服务项目 || '/' || 价格 FROM 服装类型 WHERE 编号 = '1'")).toString(),
             QStringLiteral("衬衫/洗衣服务/15.0"));
    // Two brands share this 拼音, so a refill that kept one row for each code would lose one of them
    // here.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT group_concat(品牌, ',') FROM 品牌 WHERE 拼音 = 'FUN'")).toString(),
             QStringLiteral("FUN,红豆"));
}

// The trigger lets the run empty tables and begin refilling them before it fails, so the unchanged
// snapshot shows a rollback and not merely an early refusal. The trigger's own text must reach the
// operator.
void DataMaintenanceTest::initialisationFailureChangesNothing()
{
    TestShop shop;
    fillShop(shop.db());
    // The brands are refilled half-way through the default data: make that fail.
    shop.db().execScript(QStringLiteral("CREATE TRIGGER 品牌_fail BEFORE INSERT ON 品牌 BEGIN SELECT RAISE(ABORT, '磁盘已满'); END;"));
    const Snapshot before = snapshot(shop.db());

    QVERIFY(!admin::runDataInitialisation());
    QVERIFY(!shop.prompts().sawText(QStringLiteral("初始化成功！请重新打开软件继续使用！")));
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("磁盘已满"));
    // The snapshot is read on the connection that ran the initialisation, so changes left
    // uncommitted would show up here as well.
    QCOMPARE(snapshot(shop.db()), before);
    // A transaction left open would make the next one on this connection fail to begin.
    QVERIFY(!shop.db().inTransaction());
    QVERIFY(temporaryDataInMemory(shop.db()));
}

void DataMaintenanceTest::initialisationRefusedOrCancelled_data()
{
    QTest::addColumn<QString>("operatorCode");
    QTest::addColumn<int>("okAnswers");
    QTest::addColumn<QString>("expectedText");
    // Three OKs are ready for operator 0002, so a refusal can only come from the check of the
    // operator and not from an unanswered question.
    QTest::newRow("not the administrator") << "0002" << 3
                                           << "只有系统管理员有数据初始化权限！请用系统管理员身份登陆后进行数据初始化操作！";
    QTest::newRow("cancel at the third question")
        << "0001" << 2 << "为了防止错误操作，第三次进行核对：确实进行数据初始化？如果进行本项操作，将要清空数据库中的全部内容！该操作不可恢复！";
}

void DataMaintenanceTest::initialisationRefusedOrCancelled()
{
    QFETCH(QString, operatorCode);
    QFETCH(int, okAnswers);
    QFETCH(QString, expectedText);
    TestShop shop;
    common::setCurrentOperator(operatorCode, QString());
    fillShop(shop.db());
    const Snapshot before = snapshot(shop.db());
    // The Cancel lands on the question after the OKs: with two OKs it answers the third one.
    answerOk(shop, okAnswers);
    shop.prompts().answers.enqueue(seams::Answer::Cancel);

    QVERIFY(!admin::runDataInitialisation());
    QVERIFY(shop.prompts().sawText(expectedText));
    QCOMPARE(snapshot(shop.db()), before);
}

// Runs the command inside a real event loop, since ending the program means ending that loop. It
// must end with neither the usual question on leaving nor the backup copy made on exit.
void DataMaintenanceTest::initialisationEndsProgramWithoutExitCopy()
{
    TestShop shop;
    app::TMAIN main;
    admin::installBackupCommands(main);
    // A copy left by an earlier run would make the last check fail for the wrong reason.
    QFile::remove(admin::exitBackupPath(QDate(2026, 12, 16)));
    main.show();
    // The timer fires once exec() is running; a request to quit made before that would have no
    // effect. If the window is still visible afterwards, exit code 1 fails the test instead of
    // leaving it hanging.
    QTimer::singleShot(0, qApp, [&] {
        main.InvokeMainCommand(QStringLiteral("N14"));
        if (main.isVisible())
            QCoreApplication::exit(1);  // the command did not end the program
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!main.isVisible());
    QVERIFY(!shop.prompts().sawText(QStringLiteral("确实要退出本系统吗？")));
    QVERIFY(!QFile::exists(admin::exitBackupPath(QDate(2026, 12, 16))));
}

// One row for each purged table, with the column holding the date the purge goes by. Two of the
// tables use 收衣日期 instead of 日期. A table newly added to the purge needs its row here.
void DataMaintenanceTest::purgeKeepsTheChosenDay_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("充值记录") << "充值记录" << "日期";
    QTest::newRow("挂失记录") << "挂失记录" << "日期";
    QTest::newRow("会员刷卡记录") << "会员刷卡记录" << "收衣日期";
    QTest::newRow("商品入库记录") << "商品入库记录" << "日期";
    QTest::newRow("商品销售记录") << "商品销售记录" << "日期";
    QTest::newRow("收款记录") << "收款记录" << "日期";
    QTest::newRow("收衣明细") << "收衣明细" << "收衣日期";
}

// With 2026-03-01 chosen, the rows of 2025-12-31 and 2026-02-28 go, while those of 2026-03-01,
// 2026-03-02 and the undated one stay. The comparison is strictly before the chosen day.
void DataMaintenanceTest::purgeKeepsTheChosenDay()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    TestShop shop;
    const QDate day(2026, 3, 1);
    // Across a month end, with an empty date that is before nothing.
    const QList<QVariant> dates = {QDate(2025, 12, 31), QDate(2026, 2, 28), day, QDate(2026, 3, 2), QString()};
    // Compared as plain text, an empty date would sort before every real one and be deleted, so
    // the purge has to leave it out on purpose.
    for (const QVariant& d : dates)
        shop.db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {d});
    // Tables that are never purged.
    shop.db().exec(QStringLiteral("INSERT INTO 流水记录 (日期) VALUES (?)"), {QDate(2020, 1, 1)});
    shop.db().exec(QStringLiteral("INSERT INTO 日常支出记录 (日期) VALUES (?)"), {QDate(2020, 1, 1)});
    shop.db().exec(QStringLiteral("INSERT INTO 收衣单 (收衣单号) VALUES (1)"));

    admin::Tzhengli window;
    // The window opens with the test shop's current day.
    QCOMPARE(window.DateTimePicker1->date(), QDate(2026, 12, 16));
    window.DateTimePicker1->setDate(day);
    window.BitBtn1->click();
    QCOMPARE(shop.prompts().shown.at(0).title, QStringLiteral("删除历史记录"));
    QCOMPARE(shop.prompts().shown.at(0).text, QStringLiteral("确实删除历史记录？该操作不可恢复！"));
    QVERIFY(shop.prompts().sawText(QStringLiteral("删除成功！")));

    QStringList left;
    // coalesce makes a date stored as NULL read back as empty text, so the comparison below holds
    // whichever way the undated row was stored.
    for (const platform::Row& r : shop.db().select(QStringLiteral("SELECT coalesce(%2, '') AS d FROM %1 ORDER BY rowid").arg(table, column)))
        left << r.text(QStringLiteral("d"));
    QCOMPARE(left, (QStringList{QStringLiteral("2026-03-01"), QStringLiteral("2026-03-02"), QString()}));
    // Two of these rows date from 2020, far before the chosen day, and the third has no date set;
    // none may go.
    for (const QString& kept : {QStringLiteral("流水记录"), QStringLiteral("日常支出记录"), QStringLiteral("收衣单")})
        QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(kept)).toInt(), 1);
}

void DataMaintenanceTest::purgeFreesTagsOfDeletedOpenItems()
{
    TestShop shop;
    const QDate old(2026, 1, 5);
    const QDate recent(2026, 6, 1);
    // Writes an item as the shop would leave it: the tag is marked occupied only when the item is
    // neither taken nor cancelled. The old A4 item is taken, so it does not mark the tag; the
    // recent one does.
    auto item = [&](const QString& tag, const QDate& date, int taken, const QString& cancelled) {
        shop.db().exec(QStringLiteral("INSERT INTO 收衣明细 (衣架, 收衣日期, 取走, 撤单标志) VALUES (?, ?, ?, ?)"),
                       {tag, date, taken, cancelled});
        shop.db().exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1, 状态2 = 1 WHERE 鞋牌 = ? AND ? = 0 AND ? = '否'"),
                       {tag, taken, cancelled});
    };
    item(QStringLiteral("A1"), old, 0, QStringLiteral("否"));     // only item on the tag
    item(QStringLiteral("A2"), old, 0, QStringLiteral("否"));     // two old items share A2
    item(QStringLiteral("A2"), old, 0, QStringLiteral("否"));
    item(QStringLiteral("A3"), old, 0, QStringLiteral("否"));     // A3 also carries a recent item
    item(QStringLiteral("A3"), recent, 0, QStringLiteral("否"));
    item(QStringLiteral("A4"), old, 1, QStringLiteral("否"));     // old item taken; A4 now on a recent one
    item(QStringLiteral("A4"), recent, 0, QStringLiteral("否"));
    item(QStringLiteral("A6"), old, 0, QStringLiteral("否"));     // tag text with spaces around it
    // Changed after the insert because item() looks for the exact tag text; with the spaces
    // already there it would not have marked A6.
    shop.db().exec(QStringLiteral("UPDATE 收衣明细 SET 衣架 = ' A6 ' WHERE 衣架 = 'A6'"));
    // An old item written without a cancel flag shares A7 with a recent one:
    // both count as in the shop, so the tag stays occupied.
    shop.db().exec(QStringLiteral("INSERT INTO 收衣明细 (衣架, 收衣日期) VALUES ('A7', ?)"), {old});
    item(QStringLiteral("A7"), recent, 0, QStringLiteral("否"));

    // Called directly, without the window and its question, as only the effect on the tags matters
    // here.
    admin::purgeHistory(QDate(2026, 3, 1));

    auto state = [&](const QString& tag) {
        const platform::Row r = shop.db().selectOne(QStringLiteral("SELECT 状态1, 状态2 FROM 鞋牌 WHERE 鞋牌 = ?"), {tag});
        return QStringLiteral("%1%2").arg(r.integer(QStringLiteral("状态1"))).arg(r.integer(QStringLiteral("状态2")));
    };
    QCOMPARE(state(QStringLiteral("A1")), QStringLiteral("00"));
    QCOMPARE(state(QStringLiteral("A2")), QStringLiteral("00"));
    QCOMPARE(state(QStringLiteral("A3")), QStringLiteral("11"));
    QCOMPARE(state(QStringLiteral("A4")), QStringLiteral("11"));
    QCOMPARE(state(QStringLiteral("A6")), QStringLiteral("00"));
    QCOMPARE(state(QStringLiteral("A7")), QStringLiteral("11"));
    // Ten items were written and seven of them are old, which leaves the recent ones on A3, A4 and
    // A7.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 收衣明细")).toInt(), 3);
}

void DataMaintenanceTest::purgeKeepsTagOfAnItemThatStays()
{
    // An old item written with spaces around its tag text goes; a recent one
    // on the same tag stays in the shop, so the tag stays occupied.
    TestShop shop;
    shop.db().exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1, 状态2 = 1 WHERE 鞋牌 = 'A8'"));
    shop.db().exec(QStringLiteral("INSERT INTO 收衣明细 (衣架, 收衣日期, 取走, 撤单标志) VALUES (' A8 ', ?, 0, '否'), ('A8', ?, 0, '否')"),
                   {QDate(2026, 1, 5), QDate(2026, 6, 1)});
    // Makes sure that tag A8 exists. Otherwise the UPDATE above would have matched nothing and the
    // test would not be about an occupied tag.
    QVERIFY(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 鞋牌 WHERE 鞋牌 = 'A8'")).toInt() > 0);
    admin::purgeHistory(QDate(2026, 3, 1));
    const platform::Row r = shop.db().selectOne(QStringLiteral("SELECT 状态1, 状态2 FROM 鞋牌 WHERE 鞋牌 = 'A8'"));
    QCOMPARE(r.integer(QStringLiteral("状态1")) * 10 + r.integer(QStringLiteral("状态2")), 11);
    // The text without spaces shows that the recent row is the one left.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 衣架 FROM 收衣明细")).toString(), QStringLiteral("A8"));
}

// Takes one window through cancel, failure and success in turn, so it also shows that the purge
// can be tried again in the same window after either setback.
void DataMaintenanceTest::purgeCancelledOrFailedChangesNothing()
{
    TestShop shop;
    fillShop(shop.db());
    const Snapshot before = snapshot(shop.db());

    // Cancel at the question: nothing deleted, the window stays open.
    app::TMAIN main;
    QMdiSubWindow* sub = main.addChild(new admin::Tzhengli, QStringLiteral("历史数据删除"));
    auto* window = qobject_cast<admin::Tzhengli*>(sub->widget());
    shop.prompts().answers.enqueue(seams::Answer::Cancel);
    QVERIFY(!window->purge());
    QCOMPARE(snapshot(shop.db()), before);
    QCOMPARE(main.childWindows().size(), 1);

    // A statement failing at the last table: the earlier tables are back too.
    shop.db().execScript(QStringLiteral("CREATE TRIGGER 收衣明细_fail BEFORE DELETE ON 收衣明细 BEGIN SELECT RAISE(ABORT, '删除失败'); END;"));
    // The purge reaches this trigger after working through the earlier tables, so equality
    // afterwards means that their deletions were undone.
    const Snapshot withTrigger = snapshot(shop.db());
    shop.prompts().answers.enqueue(seams::Answer::Ok);
    QVERIFY(!window->purge());
    QCOMPARE(snapshot(shop.db()), withTrigger);
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("删除失败"));
    QVERIFY(!shop.prompts().sawText(QStringLiteral("删除成功！")));
    QCOMPARE(main.childWindows().size(), 1);
    QVERIFY(temporaryDataInMemory(shop.db()));

    // Success closes the window.
    shop.db().execScript(QStringLiteral("DROP TRIGGER 收衣明细_fail;"));
    shop.prompts().answers.enqueue(seams::Answer::Ok);
    QVERIFY(window->purge());
    // The closed window is deleted through a posted event. No event loop runs here, so the event
    // is delivered by hand before the windows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(main.childWindows().size(), 0);
    QVERIFY(temporaryDataInMemory(shop.db()));
}

void DataMaintenanceTest::purgeWindowOpensAfterChecks_data()
{
    QTest::addColumn<QString>("operatorCode");
    QTest::addColumn<int>("okAnswers");
    QTest::addColumn<int>("windows");
    QTest::newRow("administrator, three OKs") << "0001" << 3 << 1;
    QTest::newRow("administrator, cancel at the third") << "0001" << 2 << 0;
    QTest::newRow("other operator") << "0002" << 3 << 0;
}

// Runs the menu command as different operators and with different answers, and judges it by how
// many child windows are open afterwards.
void DataMaintenanceTest::purgeWindowOpensAfterChecks()
{
    QFETCH(QString, operatorCode);
    QFETCH(int, okAnswers);
    QFETCH(int, windows);
    TestShop shop;
    // Set before the window is made, because the window takes its date from this clock. A month
    // and day of one digit show that the short format adds no zeros.
    shop.clock().current = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    common::setCurrentOperator(operatorCode, QString());
    app::TMAIN main;
    admin::installBackupCommands(main);
    answerOk(shop, okAnswers);
    shop.prompts().answers.enqueue(seams::Answer::Cancel);

    // True is expected in every row, the refused and cancelled ones included, so the result does
    // not tell whether a window was opened; the count does.
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N13")));
    QCOMPARE(main.childWindows().size(), windows);
    if (operatorCode != QLatin1String("0001")) {
        // One box means that the operator is checked before the first question is asked.
        QCOMPARE(shop.prompts().shown.size(), 1);
        QCOMPARE(shop.prompts().shown.first().text,
                 QStringLiteral("只有系统管理员有历史数据删除权限！请用系统管理员身份登陆后进行历史数据删除操作！"));
        return;
    }
    QCOMPARE(shop.prompts().shown.first().title, QStringLiteral("历史数据删除"));
    if (windows == 1) {
        // Placed at 310, 150 with today in the short date format.
        auto* purge = qobject_cast<admin::Tzhengli*>(main.childWindows().first());
        QVERIFY(purge);
        QCOMPARE(purge->DateTimePicker1->text(), QStringLiteral("2026-3-5"));
        // The list holds the inner windows. The position belongs to the QMdiSubWindow frame around
        // them, which is their parent.
        auto* frame = qobject_cast<QMdiSubWindow*>(purge->parentWidget());
        QVERIFY(frame);
        QCOMPARE(frame->pos(), QPoint(310, 150));
        // A second opening reuses the open window.
        answerOk(shop, 3);
        QVERIFY(main.InvokeMainCommand(QStringLiteral("N13")));
        QCOMPARE(main.childWindows().size(), 1);
        QVERIFY(qobject_cast<admin::Tzhengli*>(main.childWindows().first()));
    }
}

QTEST_MAIN(DataMaintenanceTest)
#include "tst_datamaintenance.moc"
