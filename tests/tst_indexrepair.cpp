// A database file without the schema's indexes (made before them, or by an
// older program) gets them back when the program opens it, and nothing else
// changes; a file that has them all is not written at all.

#include "app/dm1frm.h"
#include "app/program.h"
#include "common/longjob.h"
#include "lookupstatements.h"
#include "platform/database/database.h"
#include "platform/database/schema.h"
#include "platform/database/schemaindexes.h"
#include "platform/files/paths.h"
#include "testshop.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using platform::SchemaIndex;
using testing::fileHash;

namespace {

/// Every index of the file by name, with the statement SQLite keeps for it.
QMap<QString, QString> indexesOf(platform::Database& db)
{
    // SQLite keeps the CREATE INDEX text, so comparing two such maps also finds a changed column
    // order or WHERE clause under an unchanged name. Indexes that SQLite makes itself for UNIQUE
    // or PRIMARY KEY would be listed too, with NULL as their statement.
    QMap<QString, QString> indexes;
    for (const platform::Row& r : db.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index'")))
        indexes.insert(r.text(QStringLiteral("name")), r.text(QStringLiteral("sql")));
    return indexes;
}

/// The rows of the lines and the tickets, as one text.
QString contentOf(platform::Database& db)
{
    // The inner query sorts by rowid so that equal rows give equal text. Without it the order
    // could follow whichever index SQLite chose for reading, and that is exactly what these tests
    // change.
    return db.scalar(QStringLiteral("SELECT group_concat(line, '|') FROM (SELECT id || ',' || 收衣单号 || ',' || 流水号 || ',' || 衣架 || ',' "
                                    "|| 取走 || ',' || 撤单标志 AS line FROM 收衣明细 ORDER BY rowid)"))
        .toString();
}

QStringList namesOf(const QList<SchemaIndex>& indexes)
{
    QStringList names;
    for (const SchemaIndex& index : indexes)
        names << index.name;
    return names;
}

/// Drops the named indexes (all of the schema's when names is empty); returns what was dropped.
QStringList dropIndexes(platform::Database& db, QStringList names = {})
{
    if (names.isEmpty())
        names = namesOf(platform::schemaIndexes(platform::schemaSql()));
    // SQL can't bind a name as a parameter, so it is put into the text between double quotes.
    for (const QString& name : names)
        db.execScript(QStringLiteral("DROP INDEX \"%1\"").arg(name));
    // When the list was empty, the caller gets the filled one, in the order of the schema script.
    // Tests compare it with the order that missingIndexes returns.
    return names;
}

// The script is parsed on the first call and kept for the whole run, so the reference stays valid
// in all tests.
const QList<SchemaIndex>& shopIndexes()
{
    static const QList<SchemaIndex> indexes = platform::schemaIndexes(platform::schemaSql());
    return indexes;
}

}  // namespace

// The repair is tested from the inside out: first missingIndexes and createIndexes on an open
// database, then the start-up steps of TDM1, and last the whole of runProgram up to the login.
// Content and file hashes are compared before and after to show that nothing else changed.
class IndexRepairTest : public QObject {
    Q_OBJECT
private slots:
    void schemaIndexesAreTheShippedOnes();
    void droppedIndexesComeBack_data();
    void droppedIndexesComeBack();
    void completeFileIsNotWritten();
    void failureLeavesTheFileAsItWas_data();
    void failureLeavesTheFileAsItWas();
    void statisticsOnlyWhereTheFileKeptThem();
    void startUpAddsTheMissingIndexes();
    void startUpFailureIsShownAndTheProgramRunsOn();
    void startUpReplacesRetiredIndexes();
    void startUpMakesStatisticsOnce_data();
    void startUpMakesStatisticsOnce();
    void programStartRepairsAnOldFile();
    void aWindowIsOnScreenThroughoutTheStart();
};

void IndexRepairTest::schemaIndexesAreTheShippedOnes()
{
    // Read from the script, the statements are those of the shipped file.
    testing::TestShop shop;
    QMap<QString, QString> fromScript;
    for (const SchemaIndex& index : shopIndexes()) {
        QCOMPARE(shop.db().scalar(QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE name = ?"), {index.name}).toString(),
                 index.table);
        fromScript.insert(index.name, index.sql);
    }
    // Equality of the maps works both ways: the parser missed no index of the shipped file and
    // invented none.
    QCOMPARE(fromScript, indexesOf(shop.db()));
    QVERIFY(fromScript.contains(QStringLiteral("收衣明细_在店_收衣单号")));
    // The WHERE clause is the last part of the statement. A parser that cut it off would turn this
    // partial index into one over all lines.
    QVERIFY(fromScript.value(QStringLiteral("收衣明细_在店_收衣单号")).endsWith(QStringLiteral("WHERE 取走 = 0 AND 撤单标志 = '否'")));
}

void IndexRepairTest::droppedIndexesComeBack_data()
{
    QTest::addColumn<QStringList>("dropped");
    // dropIndexes takes an empty list to mean every index of the schema.
    QTest::newRow("a file without any") << QStringList();
    // The names must stand in the order in which missingIndexes reports them, because the test
    // compares lists and not sets.
    QTest::newRow("a file without the newer ones")
        << QStringList{QStringLiteral("收衣明细_在店_收衣单号"), QStringLiteral("收衣明细_衣架_取走"), QStringLiteral("收衣明细_收衣日期_业务员"),
                       QStringLiteral("收衣明细_未付款_收衣日期")};
}

void IndexRepairTest::droppedIndexesComeBack()
{
    QFETCH(QStringList, dropped);
    testing::TestShop shop;
    platform::Database& db = shop.db();
    testing::fillSkewedShop(db);
    const QMap<QString, QString> shipped = indexesOf(db);
    const QString content = contentOf(db);
    // The result replaces the test value, so for the row with an empty list the later comparison
    // has the full list of names.
    dropped = dropIndexes(db, dropped);

    const QList<SchemaIndex> missing = platform::missingIndexes(db, shopIndexes());
    QCOMPARE(namesOf(missing), dropped);
    platform::createIndexes(db, missing);

    QCOMPARE(indexesOf(db), shipped);
    QCOMPARE(contentOf(db), content);
    QVERIFY(platform::missingIndexes(db, shopIndexes()).isEmpty());
    QVERIFY(db.integrityOk());
    // The restored index answers: the in-shop lines read through it.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 收衣明细 INDEXED BY 收衣明细_在店_收衣单号 WHERE 取走 = 0 AND 撤单标志 = '否'")).toInt(),
             db.scalar(QStringLiteral("SELECT count(*) FROM 收衣明细 NOT INDEXED WHERE 取走 = 0 AND 撤单标志 = '否'")).toInt());
}

void IndexRepairTest::completeFileIsNotWritten()
{
    testing::TestShop shop;
    testing::fillSkewedShop(shop.db());
    shop.closeDatabase();
    // The hash is taken with the database closed, so no connection still has changes to write. It
    // covers the whole file, so even a write that left all rows alike would show.
    const QByteArray before = fileHash(platform::databasePath());

    shop.reopenDatabase();
    const QList<SchemaIndex> missing = platform::missingIndexes(shop.db(), shopIndexes());
    QVERIFY(missing.isEmpty());
    // An empty list must end without writing anything. The same is then asked of the start-up path
    // through TDM1.
    platform::createIndexes(shop.db(), missing);
    app::TDM1 dataModule;
    QVERIFY(dataModule.connectDatabase());
    dataModule.addMissingIndexes();
    dataModule.closeDatabase();
    shop.closeDatabase();

    QCOMPARE(fileHash(platform::databasePath()), before);
    QVERIFY(shop.prompts().shown.isEmpty());
}

void IndexRepairTest::failureLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("message");
    QTest::newRow("disk full") << QStringLiteral("full") << QStringLiteral("磁盘空间已满");
    QTest::newRow("read-only file") << QStringLiteral("read-only") << QStringLiteral("只读");
    // The first two messages are the program's Chinese texts. This one is a word from SQLite's own
    // error, which is passed on.
    QTest::newRow("name taken by a table") << QStringLiteral("taken") << QStringLiteral("already");
}

void IndexRepairTest::failureLeavesTheFileAsItWas()
{
    QFETCH(QString, cause);
    QFETCH(QString, message);
    testing::TestShop shop;
    testing::fillSkewedShop(shop.db());
    // All indexes are dropped, and in the "taken" case the obstacle sits at the last of them. The
    // others have been created by the time it fails, so only a rollback of the whole group can
    // restore the earlier state.
    const QStringList dropped = dropIndexes(shop.db());
    // An old file holding a table under the name of the last missing index.
    if (cause == QLatin1String("taken"))
        shop.db().execScript(QStringLiteral("CREATE TABLE \"%1\" (x)").arg(dropped.last()));
    // Like a file that never had them: no pages left free by the dropped ones.
    shop.db().execScript(QStringLiteral("VACUUM"));
    shop.closeDatabase();
    const QByteArray before = fileHash(platform::databasePath());

    // The page limit and query_only belong to a connection and aren't stored in the file, so they
    // are set after reopening. As VACUUM left no free pages, the new indexes have to enlarge the
    // file and soon pass the limit of 40 extra pages.
    shop.reopenDatabase();
    platform::Database& db = shop.db();
    const QMap<QString, QString> was = indexesOf(db);
    const QString content = contentOf(db);
    // The disk fills up once the first indexes are written.
    if (cause == QLatin1String("full"))
        db.execScript(QStringLiteral("PRAGMA max_page_count = %1").arg(db.scalar(QStringLiteral("PRAGMA page_count")).toInt() + 40));
    if (cause == QLatin1String("read-only"))
        db.execScript(QStringLiteral("PRAGMA query_only = 1"));
    const QList<SchemaIndex> missing = platform::missingIndexes(db, shopIndexes());
    // In the "taken" case a table bears the last name, and that name still counts as missing: the
    // lookup must ask for an index, not for anything so called.
    QCOMPARE(namesOf(missing), dropped);
    try {
        platform::createIndexes(db, missing);
        // Reached only if createIndexes didn't throw; without it a case in which nothing failed
        // would pass unnoticed.
        QFAIL("the indexes were made in spite of the failure");
    } catch (const platform::DbError& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QVERIFY(!db.inTransaction());
    QCOMPARE(indexesOf(db), was);
    QCOMPARE(contentOf(db), content);
    shop.closeDatabase();
    // The hash goes further than the comparisons above it: the rollback must leave the file itself
    // the same byte for byte.
    QCOMPARE(fileHash(platform::databasePath()), before);
}

void IndexRepairTest::statisticsOnlyWhereTheFileKeptThem()
{
    const QString statsOfNew = QStringLiteral("SELECT count(*) FROM sqlite_stat1 WHERE idx = '收衣明细_在店_收衣单号'");
    // sqlite_stat1 exists only once ANALYZE has run, and a query on a missing table is an error.
    // The first block therefore asks sqlite_master whether the table is there.
    const QString hasStats = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'");
    {
        // Like the shipped file: no statistics, and none are made.
        testing::TestShop shop;
        testing::fillSkewedShop(shop.db());
        dropIndexes(shop.db());
        platform::createIndexes(shop.db(), platform::missingIndexes(shop.db(), shopIndexes()));
        QCOMPARE(shop.db().scalar(hasStats).toInt(), 0);
    }
    {
        // A file that was analysed gets statistics for the new indexes too.
        testing::TestShop shop;
        testing::fillSkewedShop(shop.db());
        shop.db().execScript(QStringLiteral("ANALYZE"));
        dropIndexes(shop.db());
        // SQLite removes the statistics of an index together with the index, so the count starts
        // at 0 and the 1 below can only come from createIndexes.
        QCOMPARE(shop.db().scalar(statsOfNew).toInt(), 0);
        platform::createIndexes(shop.db(), platform::missingIndexes(shop.db(), shopIndexes()));
        QCOMPARE(shop.db().scalar(statsOfNew).toInt(), 1);
    }
}

void IndexRepairTest::startUpAddsTheMissingIndexes()
{
    testing::TestShop shop;
    testing::fillSkewedShop(shop.db());
    const QMap<QString, QString> shipped = indexesOf(shop.db());
    const QString content = contentOf(shop.db());
    dropIndexes(shop.db());
    // The shop gives up its connection so that TDM1 opens the file itself, as at a start. From
    // then on platform::db() is the connection the data module made.
    shop.closeDatabase();

    app::TDM1 dataModule;
    QVERIFY(dataModule.connectDatabase());
    dataModule.addMissingIndexes();
    QCOMPARE(indexesOf(platform::db()), shipped);
    QCOMPARE(contentOf(platform::db()), content);
    QVERIFY(shop.prompts().shown.isEmpty());
    dataModule.closeDatabase();
}

void IndexRepairTest::startUpFailureIsShownAndTheProgramRunsOn()
{
    testing::TestShop shop;
    testing::fillSkewedShop(shop.db());
    const QString content = contentOf(shop.db());
    const QStringList dropped = dropIndexes(shop.db());
    // The name of the last index is taken by a table, so the repair fails after the others were
    // made, as in failureLeavesTheFileAsItWas.
    shop.db().execScript(QStringLiteral("CREATE TABLE \"%1\" (x)").arg(dropped.last()));
    shop.closeDatabase();
    const QByteArray before = fileHash(platform::databasePath());

    app::TDM1 dataModule;
    QVERIFY(dataModule.connectDatabase());
    // No exception may leave this call: the failure becomes one message and the start goes on
    // without the indexes.
    dataModule.addMissingIndexes();
    QCOMPARE(shop.prompts().shown.size(), 1);
    QVERIFY2(shop.prompts().shown[0].text.startsWith(QStringLiteral("数据库索引建立失败")), qPrintable(shop.prompts().shown[0].text));
    // The connection stays open on the file as it was.
    QVERIFY(platform::hasDb());
    QCOMPARE(contentOf(platform::db()), content);
    // The missing indexes are still reported as missing, so nothing was half repaired and a later
    // start can try again.
    QCOMPARE(namesOf(platform::missingIndexes(platform::db(), shopIndexes())), dropped);
    dataModule.closeDatabase();
    QCOMPARE(fileHash(platform::databasePath()), before);
}

void IndexRepairTest::startUpReplacesRetiredIndexes()
{
    // A file of the former indexes: two led by a yes/no column, and the
    // small ones under their former names, made before the large ones.
    testing::TestShop shop;
    platform::Database& db = shop.db();
    testing::fillSkewedShop(db);
    const QMap<QString, QString> shipped = indexesOf(db);
    const QString content = contentOf(db);
    // 收衣明细_未撤单 is dropped along with the others only to be created again last, after the small
    // indexes. The file then has its indexes in a different order from the schema script.
    dropIndexes(db, {QStringLiteral("收衣明细_业务员_未撤单"), QStringLiteral("充值记录_业务员"), QStringLiteral("收衣明细_在店_收衣日期"),
                     QStringLiteral("收衣明细_未付款_收衣日期"), QStringLiteral("收衣明细_撤单_收衣日期"), QStringLiteral("收衣明细_未撤单")});
    db.execScript(QStringLiteral(
        "CREATE INDEX 收衣明细_在店 ON 收衣明细(收衣日期) WHERE 取走 = 0 AND 撤单标志 = '否';"
        "CREATE INDEX 收衣明细_未付款 ON 收衣明细(收衣日期) WHERE 付款情况 = '未付款';"
        "CREATE INDEX 收衣明细_撤单 ON 收衣明细(收衣日期) WHERE 撤单标志 = '是';"
        "CREATE INDEX 收衣明细_撤单_业务员 ON 收衣明细(撤单标志, 业务员, 收衣日期, 价格, 数量, 总价格);"
        "CREATE INDEX 充值记录_新卡_业务员 ON 充值记录(新卡, 业务员, 日期, 充值金额);"
        "CREATE INDEX 收衣明细_未撤单 ON 收衣明细(收衣日期, 数量, 总价格, 撤单标志) WHERE 撤单标志 = '否';"));
    shop.closeDatabase();

    app::TDM1 dataModule;
    QVERIFY(dataModule.connectDatabase());
    dataModule.addMissingIndexes();
    // The maps must be equal, so a retired index left beside its replacement would fail here just
    // as a missing one would.
    QCOMPARE(indexesOf(platform::db()), shipped);
    QCOMPARE(contentOf(platform::db()), content);
    QVERIFY(shop.prompts().shown.isEmpty());
    // The in-shop lines read through their own index, not those not cancelled.
    QString plan;
    // Two indexes fit this query: both are partial on lines not cancelled and both are sorted by
    // 收衣日期. The plan shows which one SQLite took; the in-shop index is wanted because it leaves
    // out the lines already collected.
    auto explain = platform::db().prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM 收衣明细 WHERE ")
                                          + QStringLiteral("取走 = 0 AND 撤单标志 = '否' ORDER BY 收衣日期"));
    while (explain->next())
        plan += explain->row().text(QStringLiteral("detail"));
    QVERIFY2(plan.contains(QStringLiteral("收衣明细_在店_收衣日期")), qPrintable(plan));
    dataModule.closeDatabase();
}

void IndexRepairTest::startUpMakesStatisticsOnce_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("before");  // statistics the file keeps: "", "fresh", "old" or "purged"
    QTest::addColumn<bool>("made");
    // Without lines there is nothing to count, so an empty shop must stay as it is and get no
    // statistics table.
    QTest::newRow("the shipped file") << 0 << QString() << false;
    QTest::newRow("a shop's file without statistics") << 4000 << QString() << true;
    QTest::newRow("statistics of a tenth of the lines") << 4000 << QStringLiteral("old") << true;
    QTest::newRow("statistics of ten times the lines (purged since)") << 4000 << QStringLiteral("purged") << true;
    QTest::newRow("statistics of the lines as they are") << 4000 << QStringLiteral("fresh") << false;
}

void IndexRepairTest::startUpMakesStatisticsOnce()
{
    QFETCH(int, lines);
    QFETCH(QString, before);
    QFETCH(bool, made);
    testing::TestShop shop;
    if (lines > 0)
        testing::fillSkewedShop(shop.db());
    if (!before.isEmpty())
        shop.db().execScript(QStringLiteral("ANALYZE"));
    // The first number in stat is the row count of the index, and the rest describes how selective
    // it is. Only the first is replaced, up to the first blank: "4000 40 1" would become "300 40
    // 1", the state of a shop that has grown since. The "purged" case writes 40000 in the same
    // way.
    if (before == QStringLiteral("old"))
        shop.db().exec(QStringLiteral("UPDATE sqlite_stat1 SET stat = '300' || substr(stat, instr(stat, ' ')) WHERE tbl = '收衣明细'"));
    if (before == QStringLiteral("purged"))
        shop.db().exec(QStringLiteral("UPDATE sqlite_stat1 SET stat = '40000' || substr(stat, instr(stat, ' ')) WHERE tbl = '收衣明细'"));
    const QString content = contentOf(shop.db());
    shop.closeDatabase();
    const QByteArray file = fileHash(platform::databasePath());

    app::TDM1 dataModule;
    QVERIFY(dataModule.connectDatabase());
    dataModule.refreshStatistics();
    QVERIFY(shop.prompts().shown.isEmpty());
    QCOMPARE(contentOf(platform::db()), content);
    // Reads the line count that the statistics believe in, or 0 when there is no statistics table.
    // The cast takes the leading number of stat, and the maximum is needed because partial indexes
    // count only some of the lines.
    const auto linesKept = [] {
        return platform::db().scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")).toInt() == 0
                   ? 0
                   : platform::db().scalar(QStringLiteral("SELECT max(CAST(stat AS INTEGER)) FROM sqlite_stat1 WHERE tbl = '收衣明细'")).toInt();
    };
    if (made)
        QCOMPARE(linesKept(), lines);
    dataModule.closeDatabase();
    // The comparison waits until the database is closed, so that a write still on its way to the
    // file would be caught.
    if (!made)
        QCOMPARE(fileHash(platform::databasePath()), file);

    // Once: the next start leaves the file alone.
    QVERIFY(dataModule.connectDatabase());
    dataModule.refreshStatistics();
    dataModule.closeDatabase();
    // Taken after the second start and compared after the third. Equal hashes mean that statistics
    // once made are seen as current and are not made again.
    const QByteArray after = fileHash(platform::databasePath());
    QVERIFY(dataModule.connectDatabase());
    dataModule.refreshStatistics();
    dataModule.closeDatabase();
    QCOMPARE(fileHash(platform::databasePath()), after);
}

void IndexRepairTest::programStartRepairsAnOldFile()
{
    // The whole start: the indexes are there by the time the login shows;
    // closing the login ends the program.
    QTemporaryDir lockDir;
    // On Unix TMPDIR decides where Qt puts temporary files, so what the program places there stays
    // in this test's own folder. It is set before the shop and the program run, and removed
    // afterwards so that later tests don't inherit a deleted folder.
    qputenv("TMPDIR", QFile::encodeName(lockDir.path()));
    testing::TestShop shop;
    testing::fillSkewedShop(shop.db());
    const QMap<QString, QString> shipped = indexesOf(shop.db());
    dropIndexes(shop.db());
    shop.closeDatabase();

    QMap<QString, QString> atLogin;
    QTimer closer;
    closer.setInterval(20);
    // runProgram returns only when the program ends, so the test acts through a timer that fires
    // in its event loops. Every 20 ms it looks for the visible login, notes the indexes the first
    // time it finds one, and closes it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("loginform") && w->isVisible()) {
                if (platform::hasDb() && atLogin.isEmpty())
                    atLogin = indexesOf(platform::db());
                w->close();
            }
        }
    });
    closer.start();
    // A process can have only one QApplication, so the program is given the one QTEST_MAIN made.
    app::runProgram(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    closer.stop();
    qunsetenv("TMPDIR");

    QCOMPARE(atLogin, shipped);
    // Opening the file again proves that the indexes were committed to it and weren't just visible
    // on the program's own connection.
    shop.reopenDatabase();
    QCOMPARE(indexesOf(shop.db()), shipped);
}

void IndexRepairTest::aWindowIsOnScreenThroughoutTheStart()
{
    // A file that needs its indexes and its statistics: at each step of the
    // start, from the first progress box to the login, the main window is on
    // screen (it was built and shown before the boxes).
    QTemporaryDir lockDir;
    qputenv("TMPDIR", QFile::encodeName(lockDir.path()));
    testing::TestShop shop;
    testing::fillSkewedShop(shop.db());
    dropIndexes(shop.db());
    shop.closeDatabase();

    // Qt promises no order for topLevelWidgets, so the names are sorted. Capitals come before
    // small letters, which gives MAIN+longJobProgress and not the reverse.
    const auto visible = [] {
        QStringList names;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                names << w->objectName();
        }
        names.sort();
        return names.join(QLatin1Char('+'));
    };
    QStringList steps;
    // The signal object outlives this test, while the lambdas hold references to its local
    // variables. With watcher as context the connections end when it is destroyed, which happens
    // before steps goes.
    QObject watcher;
    // Within one thread the slot runs directly inside the emit, so the windows are recorded at the
    // moment the job reports, not later when the box might be gone.
    QObject::connect(&common::longJobSignals(), &common::LongJobSignals::started, &watcher,
                     [&](const QString& text) { steps << text + QStringLiteral(" ") + visible(); });
    QObject::connect(&common::longJobSignals(), &common::LongJobSignals::finished, &watcher,
                     [&] { steps << QStringLiteral("box closed ") + visible(); });
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("loginform") && w->isVisible()) {
                steps << QStringLiteral("login ") + visible();
                w->close();
            }
        }
    });
    closer.start();
    app::runProgram(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    closer.stop();
    qunsetenv("TMPDIR");

    // The order is part of the check: indexes first, then statistics, then the login. MAIN appears
    // in all five steps, including those between two boxes, so the screen is never empty at a
    // recorded step.
    QCOMPARE(steps, QStringList({QStringLiteral("正在为数据库建立索引，请稍候… MAIN+longJobProgress"), QStringLiteral("box closed MAIN"),
                                 QStringLiteral("正在整理数据库的查询统计，请稍候… MAIN+longJobProgress"), QStringLiteral("box closed MAIN"),
                                 QStringLiteral("login MAIN+loginform")}));
}

QTEST_MAIN(IndexRepairTest)
#include "tst_indexrepair.moc"
