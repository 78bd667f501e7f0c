// Times a cash-book entry at the counter on a shop of 1 000 000 intake lines,
// bare and while a read of the whole history is in progress on a read-only
// connection of its own on another thread (as a report's footer sums read).
//
// Usage: bench_saveduringread [intake lines], default 1000000

#include "common/session.h"
#include "members/memberledger.h"
#include "platform/database/database.h"
#include "reports/cashbook/cashbook.h"
#include "testshop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

// One recursive INSERT fills the table with ids 1 to count inside a single transaction. Integer
// division puts three lines on each receipt: ids 1 to 3 get (i + 2) / 3 = 1, ids 4 to 6 get 2. The
// date moves on one day per 1000 ids, so id 1 000 000 falls 1000 days after 2024-01-01. The
// recursion's first row is made unconditionally, so a count of 0 still inserts one line.
void addLines(platform::Database& db, qint64 count)
{
    db.runInTransaction([&] {
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO 收衣明细 (id, 收衣单号, 流水号, 顾客姓名, 服务项目, 服装类型, 衣架, 价格, 数量, 总价格, "
                               "付款情况, 取走, 收衣日期, 撤单标志, 业务员) "
                               "SELECT i, (i + 2) / 3, '2612' || i, '顾客' || (i % 5000), '洗衣服务', '衬衫', 'A' || (1 + i % 1000), "
                               "20, 1, 20, '已付款', 1, date('2024-01-01', '+' || (i / 1000) || ' days'), '否', '业务员' || (i % 7) "
                               "FROM n"),
                {count});
    });
}

void saveEntry(platform::Database& db)
{
    reports::CashBookEntry entry;
    entry.income = true;
    entry.amount = QStringLiteral("50");
    entry.payer = QStringLiteral("张三");
    entry.handledBy = QStringLiteral("0001");
    entry.description = QStringLiteral("备用金");
    reports::SaveCashBookEntry(db, entry, members::LedgerStamp::now());
}

// Milliseconds of one save; while reading, with a read of every line stopped
// part-way on a thread of its own until the save is done.
double timeSave(platform::Database& db, bool whileReading)
{
    // The two semaphores order the threads: the reader releases reading once it is mid-scan, and
    // the save's end releases saveDone. The reader holds both by reference, so it must be joined
    // before they go out of scope.
    QSemaphore reading;
    QSemaphore saveDone;
    std::thread reader;
    if (whileReading) {
        reader = std::thread([&, open = db.readOnlyOpener()] {
            bool paused = false;
            try {
                const auto connection = open();
                const auto statement = connection->prepare(QStringLiteral("SELECT 总价格 FROM 收衣明细"));
                for (int rows = 0; statement->next(); ++rows) {
                    // By now the 1001st row has been fetched and the statement is still open, so
                    // waiting here keeps the read in progress for the whole save.
                    if (rows == 1000) {
                        paused = true;
                        reading.release();
                        saveDone.acquire();
                        break;
                    }
                }
            } catch (const std::exception& e) {
                // An exception leaving the thread's function would terminate the program, so it
                // ends here.
                std::fprintf(stderr, "read failed: %s\n", e.what());
            }
            // With 1000 lines or fewer, or after a failed read, the pause is never reached;
            // without this release the acquire below would block for good. The save is then timed
            // with no read held open.
            if (!paused)
                reading.release();
        });
        // Waiting before the clock starts keeps the thread's start, the connection's opening and
        // the first rows out of the figure.
        reading.acquire();
    }
    QElapsedTimer t;
    t.start();
    QString failure;
    try {
        saveEntry(db);
    } catch (const std::exception& e) {
        // Kept for later, since unwinding past a joinable std::thread would terminate the program.
        failure = QString::fromUtf8(e.what());
    }
    const double ms = t.nsecsElapsed() / 1e6;
    if (whileReading) {
        // Release comes before join, as a paused reader ends only after it.
        saveDone.release();
        reader.join();
    }
    if (!failure.isEmpty())
        std::printf("  the save failed: %s\n", qPrintable(failure));
    return ms;
}

// The minimum drops runs slowed by other work on the machine.
double bestOf(const std::function<double()>& run, int runs = 5)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, run());
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const qint64 lines = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1'000'000;
    testing::TestShop shop;
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    platform::Database& db = shop.db();
    QElapsedTimer generation;
    generation.start();
    addLines(db, lines);
    std::printf("%lld intake lines generated in %.1f s\n", static_cast<long long>(lines), generation.nsecsElapsed() / 1e9);
    const double bare = bestOf([&] { return timeSave(db, false); });
    const double reading = bestOf([&] { return timeSave(db, true); });
    std::printf("%-44s %10.2f ms\n", "cash-book entry, nothing else reading", bare);
    std::printf("%-44s %10.2f ms %7.2fx\n", "cash-book entry, history read in progress", reading, bare > 0 ? reading / bare : 0.0);
    return 0;
}
