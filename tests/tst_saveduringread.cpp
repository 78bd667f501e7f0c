// A save at the counter while a long read runs on a report's own read-only
// connection on another thread (a footer's sums over the whole history): the
// save commits at once, is there for the counter, and the read goes on with
// the state it began with.

#include "common/session.h"
#include "members/memberledger.h"
#include "platform/database/database.h"
#include "reports/cashbook/cashbook.h"
#include "testshop.h"

#include <QSemaphore>
#include <QtTest>

#include <exception>
#include <thread>

namespace {

constexpr qint64 kLines = 1'000'000;

// A history of intake lines, written by one statement. The table's indexes
// go first: the read below walks the table itself and the save does not
// touch it, and keeping a million lines in thirty indexes would make this
// test take ten times as long to set up.
void addLines(platform::Database& db, qint64 count)
{
    db.runInTransaction([&] {
        const QString indexes = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = '收衣明细'");
        for (const platform::Row& index : db.select(indexes))
            db.execScript(QStringLiteral("DROP INDEX \"%1\"").arg(index.text(QStringLiteral("name"))));
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO 收衣明细 (id, 收衣单号, 流水号, 顾客姓名, 服务项目, 服装类型, 衣架, 价格, 数量, 总价格, "
                               "付款情况, 取走, 收衣日期, 撤单标志, 业务员) "
                               "SELECT i, (i + 2) / 3, printf('%08d', i), '顾客' || (i % 5000), '洗衣服务', '衬衫', "
                               "'A' || (1 + i % 1000), 20, 1, 20, '已付款', 1, date('2024-01-01', '+' || (i / 1000) || ' days'), "
                               "'否', '业务员' || (i % 7) FROM n"),
                {count});
    });
}

}  // namespace

class SaveDuringReadTest : public QObject {
    Q_OBJECT
private slots:
    void cashEntryCommitsWhileHistoryIsRead();
};

void SaveDuringReadTest::cashEntryCommitsWhileHistoryIsRead()
{
    testing::TestShop shop;
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    platform::Database& db = shop.db();
    addLines(db, kLines);
    for (int i = 0; i < 3; ++i)
        db.exec(QStringLiteral("INSERT INTO 收款记录 (金额, 日期, 类别, 经手人) VALUES (20, '2026-12-15', '现金', '0001')"));
    const qint64 paymentsBefore = db.scalar(QStringLiteral("SELECT count(*) FROM 收款记录")).toLongLong();

    // The read: every line of the history, then every payment, row by row.
    // It stops part-way through the lines until the save is done.
    QSemaphore reading;
    QSemaphore saveDone;
    qint64 linesSeen = 0;
    qint64 paymentsSeen = 0;
    QString readError;
    const auto openReader = db.readOnlyOpener();
    std::thread reader([&] {
        bool paused = false;
        try {
            const auto connection = openReader();
            const auto statement = connection->prepare(QStringLiteral(
                "SELECT 'line' AS 行, 总价格 FROM 收衣明细 UNION ALL SELECT 'payment', 金额 FROM 收款记录"));
            while (statement->next()) {
                if (statement->row().text(QStringLiteral("行")) == QLatin1String("line"))
                    ++linesSeen;
                else
                    ++paymentsSeen;
                if (linesSeen == 1000 && !paused) {
                    paused = true;
                    reading.release();
                    saveDone.acquire();
                }
            }
        } catch (const std::exception& e) {
            readError = QString::fromUtf8(e.what());
        }
        if (!paused)
            reading.release();
    });
    reading.acquire();

    // The counter books cash while the read is in progress.
    reports::CashBookEntry entry;
    entry.income = true;
    entry.amount = QStringLiteral("50");
    entry.payer = QStringLiteral("张三");
    entry.handledBy = QStringLiteral("0001");
    entry.description = QStringLiteral("备用金");
    QString saveError;
    try {
        reports::SaveCashBookEntry(db, reports::trimmed(entry), members::LedgerStamp::now());
    } catch (const std::exception& e) {
        saveError = QString::fromUtf8(e.what());
    }
    saveDone.release();
    reader.join();

    QCOMPARE(saveError, QString());
    QCOMPARE(readError, QString());
    // The counter sees its save at once.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 收款记录")).toLongLong(), paymentsBefore + 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT 支出金额 FROM 日常支出记录")).toDouble(), 50.0);
    // The read went on with the history as it was when it began, though it
    // reached the payments only after the save.
    QCOMPARE(linesSeen, kLines);
    QCOMPARE(paymentsSeen, paymentsBefore);
}

QTEST_GUILESS_MAIN(SaveDuringReadTest)
#include "tst_saveduringread.moc"
