// The shipped database and the thin layer over SQLCipher.

#include "platform/database/database.h"
#include "platform/database/schema.h"
#include "platform/database/schemaindexes.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"
#include "testshop.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sqlcipher/sqlite3.h>

using platform::Database;
using platform::DbError;

// Runs Qt tests against a real encrypted database file and the wrapper that opens, queries, writes
// and backs it up. Each test builds its own TestShop, so rows inserted, tables dropped or files
// made by one test don't feed the next. The first group pins the shipped tables, columns and
// default rows; the rest covers refused opens, nested transactions, bound values, backups, page
// sizes and the write-ahead log. Where the wrapper's own view isn't enough, rawOpen goes to the
// SQLCipher library directly, which shows what is really in the file.
class DatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void shippedHasExactlyTheShopTables();
    // QtTest pairs a slot with its _data twin by name: the twin fills a table once, then the test
    // slot runs once for each row. Renaming one without the other breaks the pairing.
    void shippedColumns_data();
    void shippedColumns();
    void defaultRows_data();
    void defaultRows();
    void defaultOperatorAndSingleRows();
    void wrongPasswordOrMissingFileRefused();
    void missingTableRefused();
    void transactionRollsBackWhole();
    void nestedTransactionJoinsOuter();
    void longWriteUndoesItsPartFromAFile();
    void caughtNestedFailureLeavesNoHalf();
    void valuesAreBoundNotPasted();
    void isoDatesCompare();
    void backupCopyOpensWithKey();
    void backupRefusedInsideTransaction();
    void cipherPagesAreFourKiB();
    void filesOpenWithWriteAheadLog_data();
    void filesOpenWithWriteAheadLog();
};

void DatabaseTest::shippedHasExactlyTheShopTables()
{
    testing::TestShop shop;
    QStringList expected = Database::shopTables();
    // Pins the size of the list itself. Comparing file and list alone would still pass if a table
    // vanished from both.
    QCOMPARE(expected.size(), 27);
    // Besides them only the table the lines' triggers keep, which a file
    // may lack (the program makes it at start).
    expected << platform::kCustomerPairs;
    // The list comparison goes position by position, so this order has to match the one
    // tableNames() returns.
    expected.sort();
    QCOMPARE(shop.db().tableNames(), expected);
}

void DatabaseTest::shippedColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    // Splits on single spaces. Adjacent literals join without a separator, so a row that continues
    // on another source line must end in a space, or two column names would merge into one.
    auto cols = [](const char* text) { return QString::fromUtf8(text).split(QLatin1Char(' ')); };
    QTest::newRow("收衣明细") << QStringLiteral("收衣明细")
                          << cols("id 收衣单号 流水号 会员卡号 顾客姓名 联系电话 顾客类型 服务项目 服装类型 服装颜色 品牌 附件 备注 衣架 存放位置 "
                                  "折前价格 折扣 价格 数量 总价格 总折前价格 优惠 付款情况 付款卡号 付款姓名 取走 取衣日期 取衣时间 取衣经手人 "
                                  "收衣日期 收衣时间 收衣经手人 预计取衣时间 业务员 撤单标志 撤单说明 照片 打印 打印序号 备注1 备注2 备注3 "
                                  "备注4 备注5 转出打印 转出打印序号");
    QTest::newRow("会员信息") << QStringLiteral("会员信息")
                          << cols("会员卡号 会员姓名 会员类型 折扣 卡内金额 积分 密码 身份证号 联系电话 地址 起用日期 介绍人");
    QTest::newRow("充值记录") << QStringLiteral("充值记录") << cols("会员卡号 姓名 日期 时间 充值金额 实收金额 经手人 业务员 备注 新卡");
    QTest::newRow("收款记录") << QStringLiteral("收款记录") << cols("金额 日期 时间 类别 经手人 卡号 姓名 优惠");
    QTest::newRow("会员刷卡记录") << QStringLiteral("会员刷卡记录")
                            << cols("说明 收衣单号 会员卡号 会员姓名 总金额 收衣日期 收衣时间 收衣经手人");
    QTest::newRow("流水记录") << QStringLiteral("流水记录") << cols("会员卡号 会员姓名 增减积分 增减原因 备注 日期 时间 经手人");
    QTest::newRow("挂失记录") << QStringLiteral("挂失记录") << cols("旧卡号 新卡号 会员姓名 原有金额 日期 时间 经手人");
    QTest::newRow("服装类型") << QStringLiteral("服装类型") << cols("id 服装类型 服务项目 价格 编号 享受折扣 类型拼音 项目拼音");
    QTest::newRow("鞋牌") << QStringLiteral("鞋牌") << cols("id 鞋牌 状态1 状态2");
    QTest::newRow("商品销售记录") << QStringLiteral("商品销售记录")
                            << cols("编号 商品编号 商品名称 单位 进价 售价 数量 总进价 总售价 折扣 折后金额 付款方式 会员卡号 会员姓名 业务员 "
                                    "日期 时间 经手人 备注1 备注2 备注3");
    QTest::newRow("商品入库记录") << QStringLiteral("商品入库记录")
                            << cols("商品编号 商品名称 单位 进价 售价 数量 总进价 总售价 日期 经手人 备注");
    QTest::newRow("日常支出记录") << QStringLiteral("日常支出记录") << cols("支出金额 提款人 经手人 支出说明 日期 时间");
    QTest::newRow("短信设置") << QStringLiteral("短信设置")
                          << cols("用户帐户 用户密码 签名 消费发 散客消费发 充值发 服务电话 服务微信 消费短信 充值短信 生日发 生日短信 欠费发 "
                                  "欠费短信 备发1 备发2 备发3 备发4 备发5 短信1 短信2 短信3 短信4 短信5");
    // Three named columns are followed by forty whose names are the plain numbers 1 to 40, so 43
    // are expected in all.
    QStringList ops = cols("操作员 姓名 密码");
    for (int i = 1; i <= 40; ++i)
        ops << QString::number(i);
    QTest::newRow("操作员") << QStringLiteral("操作员") << ops;
}

void DatabaseTest::shippedColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    testing::TestShop shop;
    QStringList actual;
    for (const auto& r : shop.db().select(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        actual << r.text(QStringLiteral("name"));
    QCOMPARE(actual, columns);
}

void DatabaseTest::defaultRows_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");
    QTest::newRow("附件") << QStringLiteral("附件") << 8;
    QTest::newRow("服务项目") << QStringLiteral("服务项目") << 3;
    QTest::newRow("服装类型") << QStringLiteral("服装类型") << 32;
    QTest::newRow("服装颜色") << QStringLiteral("服装颜色") << 52;
    QTest::newRow("品牌") << QStringLiteral("品牌") << 57;
    QTest::newRow("瑕疵") << QStringLiteral("瑕疵") << 96;
    QTest::newRow("鞋牌") << QStringLiteral("鞋牌") << 1000;
    QTest::newRow("操作员") << QStringLiteral("操作员") << 1;
    QTest::newRow("小票") << QStringLiteral("小票") << 1;
    QTest::newRow("短信设置") << QStringLiteral("短信设置") << 1;
    QTest::newRow("会员参数") << QStringLiteral("会员参数") << 1;
    // The zero rows matter as much as the others: the shipped file has to start without members,
    // garment lines, member types or salespeople. Later tests count on an empty 业务员 table.
    QTest::newRow("会员信息") << QStringLiteral("会员信息") << 0;
    QTest::newRow("收衣明细") << QStringLiteral("收衣明细") << 0;
    QTest::newRow("会员类型") << QStringLiteral("会员类型") << 0;
    QTest::newRow("业务员") << QStringLiteral("业务员") << 0;
}

void DatabaseTest::defaultRows()
{
    QFETCH(QString, table);
    QFETCH(int, rows);
    testing::TestShop shop;
    // The table name comes from the fixed list above, never from input.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt(), rows);
}

void DatabaseTest::defaultOperatorAndSingleRows()
{
    testing::TestShop shop;
    auto& db = shop.db();
    // There is no WHERE or ORDER BY because the table holds a single row, which defaultRows checks
    // separately.
    const auto admin = db.selectOne(QStringLiteral("SELECT * FROM 操作员"));
    QCOMPARE(admin.text(QStringLiteral("操作员")), QStringLiteral("0001"));
    QCOMPARE(admin.text(QStringLiteral("姓名")), QStringLiteral("系统管理员"));
    QVERIFY(admin.text(QStringLiteral("密码")).isEmpty());
    // The columns are named by number, so the number is also the failure message and tells which
    // flag was off.
    for (int i = 1; i <= 40; ++i)
        QVERIFY2(admin.flag(QString::number(i)), qPrintable(QString::number(i)));

    const auto receipt = db.selectOne(QStringLiteral("SELECT * FROM 小票"));
    QCOMPARE(receipt.text(QStringLiteral("店铺")), QStringLiteral("洗衣店(皮具美容店)"));
    QCOMPARE(receipt.text(QStringLiteral("票尾")), QStringLiteral("谢谢惠顾！"));
    const auto points = db.selectOne(QStringLiteral("SELECT * FROM 会员参数"));
    QCOMPARE(points.number(QStringLiteral("积分比例")), 1.0);
    QCOMPARE(points.number(QStringLiteral("贡献积分")), 10.0);
    QCOMPARE(points.integer(QStringLiteral("方式")), 1);
    const auto sms = db.selectOne(QStringLiteral("SELECT * FROM 短信设置"));
    QCOMPARE(sms.text(QStringLiteral("签名")), QStringLiteral("您的签名"));
    QVERIFY(!sms.flag(QStringLiteral("消费发")));
    QCOMPARE(sms.text(QStringLiteral("短信5")), QStringLiteral("无"));

    // Catalogue order and the codes that are not the name's initials.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 服装类型 FROM 服装类型 WHERE 编号='1'")).toString(), QStringLiteral("衬衫"));
    // Two brands share this code, so 拼音 can't serve as a unique key for a brand.
    QCOMPARE(db.select(QStringLiteral("SELECT 品牌 FROM 品牌 WHERE 拼音='FUN' ORDER BY id")).size(), 2);
    // OFFSET 2 skips two rows, so this reads the third service by id, which is the last of the
    // three shipped.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 服务项目 FROM 服务项目 ORDER BY id LIMIT 1 OFFSET 2")).toString(),
             QStringLiteral("皮具洗护"));
    // Sorting by id keeps the tags in numeric order. Sorted as text, A1000 would come before A2
    // and the last row would be A999.
    const auto firstTag = db.selectOne(QStringLiteral("SELECT * FROM 鞋牌 ORDER BY id LIMIT 1"));
    QCOMPARE(firstTag.text(QStringLiteral("鞋牌")), QStringLiteral("A1"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT 鞋牌 FROM 鞋牌 ORDER BY id DESC LIMIT 1")).toString(), QStringLiteral("A1000"));
    // A NULL state would slip through here: NULL<>0 is not true in SQL, so such a row isn't
    // counted.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 鞋牌 WHERE 状态1<>0 OR 状态2<>0")).toInt(), 0);
}

void DatabaseTest::wrongPasswordOrMissingFileRefused()
{
    testing::TestShop shop(false);
    const QString path = platform::databasePath();
    QVERIFY_THROWS_EXCEPTION(DbError, Database::open(path, QStringLiteral("not-the-key")));

    const QString missing = shop.path(QStringLiteral("database/nothing.db"));
    QVERIFY_THROWS_EXCEPTION(DbError, Database::open(missing, platform::databasePassword()));
    // A refused open must not leave an empty file behind. SQLite creates a missing file when it is
    // opened with the create flag, and a later start could then take that file for a database.
    QVERIFY(!QFile::exists(missing));

    // A plain file that is no database at all.
    const QString garbage = shop.path(QStringLiteral("database/garbage.db"));
    QFile f(garbage);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    // Closing flushes the bytes to disk before the open below reads them.
    f.close();
    QVERIFY_THROWS_EXCEPTION(DbError, Database::open(garbage, platform::databasePassword()));
}

void DatabaseTest::missingTableRefused()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("DROP TABLE 店铺信息"));
    // The connection is closed first so that the open below starts afresh on the changed file. The
    // key is right and the file is sound, so only the check for the expected tables can refuse it.
    shop.closeDatabase();
    QVERIFY_THROWS_EXCEPTION(DbError, Database::open(platform::databasePath(), platform::databasePassword()));
}

void DatabaseTest::transactionRollsBackWhole()
{
    testing::TestShop shop;
    auto& db = shop.db();
    QString message;
    try {
        // Two good writes come before the bad one, so the rollback has both an inserted row and a
        // changed value to undo.
        db.runInTransaction([&] {
            db.exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES (?)"), {QStringLiteral("小王")});
            db.exec(QStringLiteral("UPDATE 会员参数 SET 积分比例 = ?"), {5});
            db.exec(QStringLiteral("INSERT INTO 没有的表 VALUES (1)"));
        });
        // Reached only when nothing was thrown, in which case the checks below would prove
        // nothing.
        QFAIL("the third statement must fail");
    } catch (const DbError& e) {
        // The text is kept because the exception object ends with this handler. It has to name the
        // missing table, so the error stays useful to whoever reads it.
        message = e.message();
    }
    QVERIFY(message.contains(QStringLiteral("没有的表")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 业务员")).toInt(), 0);
    // 1.0 is the shipped value, so the update to 5 was undone along with the insert.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 积分比例 FROM 会员参数")).toDouble(), 1.0);
    QVERIFY(!db.inTransaction());
}

void DatabaseTest::nestedTransactionJoinsOuter()
{
    testing::TestShop shop;
    auto& db = shop.db();
    try {
        db.runInTransaction([&] {
            // The inner call returns normally, yet that is no commit: its row stays part of the
            // outer work and goes when the outer call throws.
            db.runInTransaction([&] { db.exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('甲')")); });
            throw DbError(QStringLiteral("later failure"));
        });
    } catch (const DbError&) {
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 业务员")).toInt(), 0);
}

void DatabaseTest::longWriteUndoesItsPartFromAFile()
{
    // A long write keeps the former copies of the pages it changes in a
    // temporary file: a part that fails is still undone from them exactly.
    testing::TestShop shop;
    auto& db = shop.db();
    // Folds the table into one string such as 1:业务员1,2:业务员2, so a single comparison covers row
    // ids, values and the number of rows.
    const QString rows = QStringLiteral("SELECT group_concat(rowid || ':' || 业务员, ',') FROM 业务员");
    {
        // The object's lifetime is the long write: temporary data goes to a file while it exists,
        // and its destructor switches back at the end of this block. SQLite reports temp_store 1
        // for file and 2 for memory.
        const platform::LongWriteJournals journals(db);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA temp_store")).toInt(), 1);
        db.runInTransaction([&] {
            // Some thousand pages: far more than the journal keeps in memory before it goes to the file.
            db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                                   "INSERT INTO 业务员 (业务员) SELECT '业务员' || i FROM n"));
        });
        // Taken after the first transaction has committed and before the second starts, so it is
        // the exact state the failed part must return to.
        const QVariant written = db.scalar(rows);
        db.runInTransaction([&] {
            db.exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('外')"));
            try {
                db.runInTransaction([&] {
                    // The update touches every row, and the delete then removes each third one, so
                    // the undo has to restore both changed and missing rows across the whole
                    // table, the new 外 row included.
                    db.exec(QStringLiteral("UPDATE 业务员 SET 业务员 = 业务员 || '改'"));
                    db.exec(QStringLiteral("DELETE FROM 业务员 WHERE rowid % 3 = 0"));
                    throw DbError(QStringLiteral("later failure"));
                });
            } catch (const DbError&) {
            }
        });
        // The table began empty and got 100000 rows, so the outer insert takes row id 100001 and
        // the string must end in ,100001:外. The inner part inserts nothing, which leaves
        // lastInsertRowId() at that row.
        QCOMPARE(db.scalar(rows).toString(), written.toString() + QStringLiteral(",%1:外").arg(db.lastInsertRowId()));
        QVERIFY(db.integrityOk());
    }
    // Afterwards the connection's temporary data is in memory again.
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA temp_store")).toInt(), 2);
}

void DatabaseTest::caughtNestedFailureLeavesNoHalf()
{
    // A caller that catches an inner failure and goes on commits the outer
    // work only: the inner half (points without their ledger row) is undone.
    testing::TestShop shop;
    auto& db = shop.db();
    db.runInTransaction([&] {
        db.exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('外')"));
        try {
            db.runInTransaction([&] {
                db.exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('内')"));
                throw DbError(QStringLiteral("inner failure"));
            });
        } catch (const DbError&) {
        }
        // A further nested call after the failed one shows that the undo returned to the outer
        // level and didn't end the outer transaction.
        db.runInTransaction([&] { db.exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('后')")); });
    });
    const auto rows = db.select(QStringLiteral("SELECT 业务员 FROM 业务员 ORDER BY 业务员"));
    // 外 and 后 remain and 内 is gone. Three rows would mean the inner failure was kept, and fewer
    // than two that it took outer work with it.
    QCOMPARE(rows.size(), 2);
    QStringList names;
    for (const auto& r : rows)
        names << r.text(QStringLiteral("业务员"));
    QVERIFY(names.contains(QStringLiteral("外")));
    QVERIFY(names.contains(QStringLiteral("后")));
    QVERIFY(!db.inTransaction());
}

void DatabaseTest::valuesAreBoundNotPasted()
{
    testing::TestShop shop;
    auto& db = shop.db();
    // Pasted between quotes, this text would close the value and the bracket, then empty the 鞋牌
    // table. Bound, it is stored character for character.
    const QString nasty = QStringLiteral("x'); DELETE FROM 鞋牌; --");
    db.exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES (?)"), {nasty});
    QCOMPARE(db.scalar(QStringLiteral("SELECT 业务员 FROM 业务员")).toString(), nasty);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 鞋牌")).toInt(), 1000);
    // One placeholder and no values must be an error. SQLite by itself reads an unbound parameter
    // as NULL, so the wrapper has to compare the counts.
    QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("SELECT ?"), {}));
}

void DatabaseTest::isoDatesCompare()
{
    testing::TestShop shop;
    auto& db = shop.db();
    // The days 5 and 10 are chosen for the zero padding: as text, 2020-1-10 would sort before
    // 2020-1-5, while 2020-01-05 sorts before 2020-01-10. The 2019 date lies outside the range
    // asked for below.
    for (const QDate d : {QDate(2020, 1, 5), QDate(2020, 1, 10), QDate(2019, 12, 31)})
        db.exec(QStringLiteral("INSERT INTO 收款记录 (金额, 日期) VALUES (1, ?)"), {d});
    const auto rows = db.select(QStringLiteral("SELECT 日期 FROM 收款记录 WHERE 日期 BETWEEN ? AND ? ORDER BY 日期"),
                                {QDate(2020, 1, 5), QDate(2020, 1, 31)});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].text(QStringLiteral("日期")), QStringLiteral("2020-01-05"));
}

void DatabaseTest::backupCopyOpensWithKey()
{
    testing::TestShop shop;
    const QString target = shop.path(QStringLiteral("backup/copy.bak"));
    QDir().mkpath(shop.path(QStringLiteral("backup")));
    shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('乙')"));
    shop.db().backupTo(target);
    // No temporary copy is left, hidden or not.
    QCOMPARE(QDir(shop.path(QStringLiteral("backup"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("copy.bak")});
    // Opening through the normal path shows that the copy takes the same key and passes the same
    // checks as the live file, and the row written just before the backup must be in it.
    auto copy = Database::open(target, platform::databasePassword());
    QCOMPARE(copy->scalar(QStringLiteral("SELECT 业务员 FROM 业务员")).toString(), QStringLiteral("乙"));
}

void DatabaseTest::backupRefusedInsideTransaction()
{
    testing::TestShop shop;
    const QString target = shop.path(QStringLiteral("backup/inside.bak"));
    QDir().mkpath(shop.path(QStringLiteral("backup")));
    shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('已存')"));
    shop.db().runInTransaction([&] {
        shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('未存')"));
        // The macro catches the exception inside the lambda, so the transaction goes on and
        // commits. If the check fails, it returns from the lambda only, and the lines after the
        // transaction still run.
        QVERIFY_THROWS_EXCEPTION(DbError, shop.db().backupTo(target));
    });
    QVERIFY(!QFile::exists(target));
    // The folder was made above, so an empty list means that nothing was written there, not even a
    // temporary copy.
    QCOMPARE(QDir(shop.path(QStringLiteral("backup"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

namespace {

// Opens a file through the library alone with a given page size; true when
// the first read succeeds. Script, when given, runs first (a new file).
bool rawOpen(const QString& path, int pageSize, const QString& script = QString())
{
    sqlite3* h = nullptr;
    // The create flag lets a script build a new file. It also means that a mistyped path gives a
    // fresh empty database instead of an error.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const QByteArray key = platform::databasePassword().toUtf8();
    // This only hands over the key and doesn't test it. A wrong key or page size shows at the
    // first read.
    sqlite3_key(h, key.constData(), key.size());
    // The page size has to be set after the key and before the first read or write, because
    // SQLCipher needs it to decrypt the first page.
    const QByteArray pragma = "PRAGMA cipher_page_size = " + QByteArray::number(pageSize);
    sqlite3_exec(h, pragma.constData(), nullptr, nullptr, nullptr);
    bool ok = true;
    if (!script.isEmpty())
        ok = sqlite3_exec(h, script.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Reading sqlite_master forces the first page to be decrypted, so this is the real test of key
    // and page size. It is skipped when the script has failed.
    ok = ok && sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(h);
    return ok;
}

}  // namespace

void DatabaseTest::cipherPagesAreFourKiB()
{
    // The shipped file and its backups are written in 4 KiB pages: the
    // library opens them with that page size and with no other.
    testing::TestShop shop;
    QCOMPARE(shop.db().cipherPageSize(), 4096);
    const QString target = shop.path(QStringLiteral("backup/pages.bak"));
    QDir().mkpath(shop.path(QStringLiteral("backup")));
    shop.db().backupTo(target);
    for (const QString& file : {platform::databasePath(), target}) {
        QVERIFY(rawOpen(file, 4096));
        // With the wrong page size the first page can't be decrypted, so the read fails although
        // the key is right.
        QVERIFY(!rawOpen(file, 1024));
    }
    // A file written with the former 1 KiB pages (an old backup) still opens.
    const QString legacy = shop.path(QStringLiteral("backup/legacy.bak"));
    // The file doesn't exist yet, so rawOpen creates it with 1 KiB pages and fills it with the
    // full schema, which Database::open needs to accept it.
    QVERIFY(rawOpen(legacy, 1024, platform::schemaSql() + QStringLiteral("; INSERT INTO 业务员 (业务员) VALUES ('旧')")));
    // No page size is passed in, so the open has to find the right one for the file by itself.
    auto old = Database::open(legacy, platform::databasePassword());
    QCOMPARE(old->cipherPageSize(), 1024);
    QCOMPARE(old->scalar(QStringLiteral("SELECT 业务员 FROM 业务员 WHERE 业务员 = '旧'")).toString(), QStringLiteral("旧"));
    // A wrong key is still refused, whatever the page size.
    QVERIFY_THROWS_EXCEPTION(DbError, Database::open(legacy, QStringLiteral("wrong key")));
}

void DatabaseTest::filesOpenWithWriteAheadLog_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pageSize");
    // An empty name selects the file TestShop provides; the other rows name a file the test builds
    // itself.
    QTest::newRow("the shipped file") << QString() << 4096;
    QTest::newRow("a file of an older version") << QStringLiteral("older.db") << 4096;
    QTest::newRow("a file with 1 KiB pages") << QStringLiteral("legacy.db") << 1024;
}

void DatabaseTest::filesOpenWithWriteAheadLog()
{
    // Whatever journal a file had, it is opened with the write-ahead log,
    // keeps its content, and keeps the mode once closed.
    QFETCH(QString, file);
    QFETCH(int, pageSize);
    testing::TestShop shop(false);
    QString path = platform::databasePath();
    if (!file.isEmpty()) {
        path = shop.path(QStringLiteral("database/") + file);
        QVERIFY(rawOpen(path, pageSize, platform::schemaSql() + QStringLiteral("; INSERT INTO 业务员 (业务员) VALUES ('旧')")));
    }
    // Has to come before the first Database::open, which changes the mode. It shows that the file
    // really starts with a rollback journal, so the switch below is not a given.
    QCOMPARE(testing::journalModeOf(path, pageSize), QStringLiteral("delete"));
    // A built file already holds the one row from its script, while the shipped one has none. Each
    // later count starts from this number.
    const int salespeople = file.isEmpty() ? 0 : 1;
    {
        auto database = Database::open(path, platform::databasePassword());
        QCOMPARE(database->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(database->scalar(QStringLiteral("SELECT count(*) FROM 业务员")).toInt(), salespeople);
        database->exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('新')"));
        // A report's read-only connection reads the file beside it, saves
        // still in the log included.
        auto reader = database->readOnlyOpener()();
        QCOMPARE(reader->scalar(QStringLiteral("SELECT count(*) FROM 业务员")).toInt(), salespeople + 1);
    }
    // Closed: the log went back into the file and is gone.
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    // Write-ahead mode is recorded in the file itself, so it outlives the connection that set it.
    QCOMPARE(testing::journalModeOf(path, pageSize), QStringLiteral("wal"));
    // With the log gone, the new row can only come from the main file, so the count shows that
    // closing lost nothing.
    auto again = Database::open(path, platform::databasePassword());
    QCOMPARE(again->scalar(QStringLiteral("SELECT count(*) FROM 业务员")).toInt(), salespeople + 1);
    QVERIFY(again->integrityOk());
}

// The guiless main sets up a core application without a window system, so the tests run on a
// machine with no display. The moc include after it is needed because a class with Q_OBJECT is
// defined in this source file.
QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
