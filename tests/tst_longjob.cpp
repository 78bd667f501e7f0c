// Long work runs off the counter's thread: the window keeps handling events,
// the menus are locked, nothing else writes, errors come back as a box.

#include "app/mainfrm.h"
#include "common/longjob.h"
#include "common/reportgrid.h"
#include "common/windowhelpers.h"
#include "testshop.h"
#include "waits.h"

#include <QDeadlineTimer>
#include <QMenuBar>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

// The tests involve two threads: the counter's, which runs the test and its timers, and the worker
// that RunLongJob() starts. Atomic flags let one wait for the other, so the order of events does
// not depend on speed.
class LongJobTest : public QObject {
    Q_OBJECT
private slots:
    void runsOffTheCounterThreadWithMenusLocked();
    void errorIsShownAndNothingHalfDone();
    void oneJobAtATime();
    void cacheGivenBackWhenTheWorkEnds();
};

void LongJobTest::runsOffTheCounterThreadWithMenusLocked()
{
    testing::TestShop shop;
    app::TMAIN main;
    QVERIFY(main.menuBar()->isEnabled());
    common::ReportGrid grid;
    grid.setQuery(QStringLiteral("SELECT 鞋牌 FROM 鞋牌 ORDER BY id"));

    // Atomic because the counter's thread sets it while the worker polls it. The plain flags below
    // are written and read on the counter's thread alone.
    std::atomic<bool> seenOnCounter{false};
    bool menusLockedMeanwhile = false;
    bool progressShown = false;
    bool writeRefused = false;
    // Runs on the counter's thread while the job waits for it.
    QTimer::singleShot(0, &main, [&] {
        menusLockedMeanwhile = !main.menuBar()->isEnabled();
        progressShown = QApplication::activeModalWidget()
                        && QApplication::activeModalWidget()->objectName() == QStringLiteral("longJobProgress");
        // If this were let through it would empty the table, which the row count at the end would
        // show.
        writeRefused = !common::RunInTransaction([&] { shop.db().exec(QStringLiteral("DELETE FROM 鞋牌")); });
        // Set last: the worker may finish as soon as it sees this, and the menus would then be
        // unlocked before they were looked at.
        seenOnCounter = true;
    });
    Qt::HANDLE workerThread = nullptr;
    const bool ok = common::RunLongJob(QStringLiteral("正在处理"), [&] {
        workerThread = QThread::currentThreadId();
        // The job goes on once the counter has had its turn.
        QDeadlineTimer hangGuard(testing::kHangGuardMs);
        while (!seenOnCounter && !hangGuard.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        platform::db().runInTransaction([&] { platform::db().exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1 WHERE 鞋牌 = 'A1'")); });
    });
    QVERIFY(ok);
    QVERIFY(seenOnCounter);
    QVERIFY(workerThread != QThread::currentThreadId());
    QVERIFY(menusLockedMeanwhile);
    QVERIFY(progressShown);
    QVERIFY(writeRefused);
    QVERIFY(shop.prompts().sawText(QStringLiteral("正在处理数据，请稍候再试。")));
    // After the job: menus back, the job's write kept, the refused one never made.
    QVERIFY(main.menuBar()->isEnabled());
    QVERIFY(!common::LongJobRunning());
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 状态1 FROM 鞋牌 WHERE 鞋牌 = 'A1'")).toInt(), 1);
    QVERIFY(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 鞋牌")).toInt() > 0);
    // The grid was filled before the job and must still deliver its rows afterwards.
    QCOMPARE(grid.textAt(0, QStringLiteral("鞋牌")), QStringLiteral("A1"));
}

void LongJobTest::errorIsShownAndNothingHalfDone()
{
    testing::TestShop shop;
    // RAISE(ABORT) undoes just the failing DELETE and leaves the UPDATE before it in the open
    // transaction. That no row has 状态1 = 1 afterwards therefore proves that the whole transaction
    // was rolled back.
    shop.db().execScript(QStringLiteral("CREATE TRIGGER 鞋牌_fail BEFORE DELETE ON 鞋牌 BEGIN SELECT RAISE(ABORT, 'boom'); END;"));
    const int before = shop.db().scalar(QStringLiteral("SELECT count(*) FROM 鞋牌")).toInt();
    const bool ok = common::RunLongJob(QStringLiteral("正在处理"), [] {
        platform::db().runInTransaction([] {
            platform::db().exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1"));
            platform::db().exec(QStringLiteral("DELETE FROM 鞋牌"));
        });
    });
    QVERIFY(!ok);
    // The worker's error arrives as a single box on the counter's side, holding the database's own
    // message.
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("boom")});
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 鞋牌")).toInt(), before);
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 鞋牌 WHERE 状态1 = 1")).toInt(), 0);
    QVERIFY(!common::LongJobRunning());
}

void LongJobTest::oneJobAtATime()
{
    testing::TestShop shop;
    bool innerRan = false;
    // Starts as true so that a refusal has to change it; a call that was not made would leave it
    // true and fail the check.
    bool innerOk = true;
    std::atomic<bool> innerTried{false};
    // Runs inside the first RunLongJob() call, while that one is handling events, so the second
    // call is nested in the first.
    QTimer::singleShot(0, [&] {
        innerOk = common::RunLongJob(QStringLiteral("第二个"), [&] { innerRan = true; });
        innerTried = true;
    });
    // The first job lasts until the second has been tried.
    QVERIFY(common::RunLongJob(QStringLiteral("第一个"), [&] {
        QDeadlineTimer hangGuard(testing::kHangGuardMs);
        while (!innerTried && !hangGuard.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }));
    QVERIFY(innerTried);
    QVERIFY(!innerOk);
    QVERIFY(!innerRan);
}

void LongJobTest::cacheGivenBackWhenTheWorkEnds()
{
    // Long work reads the whole of a table; once over, the pages it read no
    // longer stay in the connection's cache.
    testing::TestShop shop;
    // A single transaction around the 20000 inserts avoids a commit for each row.
    shop.db().runInTransaction([&] {
        auto insert = shop.db().prepare(QStringLiteral("INSERT INTO 日常支出记录 (日期, 支出说明, 支出金额, 经手人) VALUES ('2026-12-01', ?, 1, '0001')"));
        for (int i = 0; i < 20000; ++i) {
            // SQLite accepts new bindings only after a statement has been reset, so this must come
            // before bindAll().
            insert->reset();
            // Repeating makes the rows large enough: 支出项目0 takes 13 bytes in UTF-8, 104 when
            // repeated eight times. 20000 rows thus hold over 2 MB of text, above the 1 MiB
            // expected below.
            insert->bindAll({QStringLiteral("支出项目%1").arg(i).repeated(8)});
            insert->execute();
        }
    });
    qint64 filled = 0;
    QVERIFY(common::RunLongJob(QStringLiteral("正在处理"), [&] {
        platform::db().select(QStringLiteral("SELECT * FROM 日常支出记录"));
        // Measured inside the job, while the pages just read are still cached; after RunLongJob()
        // returns it would be too late.
        filled = platform::db().cacheBytes();
    }));
    // Makes sure the cache really filled up; without that, a small value afterwards would prove
    // nothing.
    QVERIFY2(filled > 1024 * 1024, qPrintable(QString::number(filled)));
    QVERIFY2(shop.db().cacheBytes() < filled / 10, qPrintable(QString::number(shop.db().cacheBytes())));
}

QTEST_MAIN(LongJobTest)
#include "tst_longjob.moc"
