// Footer sums of a large result are read on a worker thread over a connection
// of their own: the grid shows its first page, the count and sums follow.
// They must equal the sums read at once, let a save through, never arrive in
// a grid that was closed or shows another query by then, and show whole.

#include "common/longjob.h"
#include "common/reportgrid.h"
#include "platform/helpers/numbers.h"
#include "readlockprobe.h"
#include "reports/reportforms.h"
#include "shoprows.h"
#include "testshop.h"
#include "waits.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The sum of a field over the rows of a query, added up here row by row.
QString sumOfRows(platform::Database& db, const QString& sql, const platform::Params& params, const QString& field)
{
    double sum = 0;
    for (const platform::Row& r : db.select(sql, params))
        sum += r.number(field);
    return platform::formatNumber(platform::roundToFen(sum));
}

QList<common::GridColumn> lineColumns()
{
    return {{QStringLiteral("收衣单号"), QStringLiteral("单号"), 70},
            {QStringLiteral("顾客姓名"), QStringLiteral("顾客姓名"), 90},
            {QStringLiteral("价格"), QStringLiteral("价格"), 70},
            {QStringLiteral("总价格"), QStringLiteral("总价格"), 70},
            {QStringLiteral("收衣日期"), QStringLiteral("收衣日期"), 90}};
}

// Every line with the total of the hundred lines up to it: a read of the
// whole result visits every line a hundred times, so it lasts a moment on
// any machine. Only the sums read it: the count and the pages of the grid
// skip the unused column.
const char* kSlowSql = "SELECT a.收衣单号, a.价格, "
                       "(SELECT total(b.价格) FROM 收衣明细 b WHERE b.rowid <= a.rowid AND b.rowid > a.rowid - 100) AS 累计 "
                       "FROM 收衣明细 a ORDER BY a.rowid";

// Lines whose running figure only the sums ever reach (past the first pages
// shown) and that would take hours to work out: a read of it ends only when
// it is interrupted.
const char* kEndlessSql = "SELECT a.收衣单号, a.价格, "
                          "CASE WHEN a.rowid <= 2048 THEN 0 ELSE (WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s "
                          "WHERE i < 1000000000000) SELECT count(*) FROM s) END AS 累计 "
                          "FROM 收衣明细 a ORDER BY a.rowid";

// Runs the grid's query again until its worker is caught reading the file:
// a read that ends before the probe sees it is simply started again.
// True with the read under way (or, at most, just ended); false when the
// sums were not being read in the background at all.
bool catchBackgroundRead(common::ReportGrid& grid, const QString& field, testing::ReadLockProbe& probe)
{
    for (;;) {
        if (grid.shownFooterText(field) != QStringLiteral("…"))
            return false;
        while (grid.shownFooterText(field) == QStringLiteral("…")) {
            if (probe.othersHoldFile())
                return true;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        grid.refresh();
    }
}

}  // namespace

class ReportGridSumsTest : public QObject {
    Q_OBJECT
private slots:
    void backgroundSumsEqualRowSums_data();
    void backgroundSumsEqualRowSums();
    void saveGoesThroughBackgroundRead();
    void closingOrRequeryingMidReadIsSafe();
    void noBackgroundReadDuringLongJob();
    void columnWidensToItsTotal_data();
    void columnWidensToItsTotal();
};

void ReportGridSumsTest::backgroundSumsEqualRowSums_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::newRow("whole table, ordered") << QStringLiteral("SELECT * FROM 收衣明细 ORDER BY 收衣日期") << QVariantList();
    QTest::newRow("bound date range") << QStringLiteral("SELECT * FROM 收衣明细 WHERE 收衣日期 >= ? AND 收衣日期 <= ? ORDER BY 收衣日期 DESC")
                                      << QVariantList{QDate(2024, 2, 1), QDate(2024, 9, 30)};
    QTest::newRow("grouped by ticket, text cells") << QStringLiteral(
        "SELECT 收衣单号, min(顾客姓名) AS 顾客姓名, sum(价格) AS 价格, '' || sum(总价格) AS 总价格 FROM 收衣明细 "
        "GROUP BY 收衣单号 ORDER BY 收衣单号 DESC;") << QVariantList();
    QTest::newRow("a few hundred lines, summed at once") << QStringLiteral("SELECT * FROM 收衣明细 WHERE 收衣单号 < ? ORDER BY id")
                                                         << QVariantList{100};
}

void ReportGridSumsTest::backgroundSumsEqualRowSums()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    testing::TestShop shop;
    testing::addGarmentLines(shop.db(), 40000);

    const int rows = int(shop.db().select(sql, params).size());
    const QString price = sumOfRows(shop.db(), sql, params, QStringLiteral("价格"));
    const QString total = sumOfRows(shop.db(), sql, params, QStringLiteral("总价格"));

    common::ReportGrid grid;
    grid.setColumns(lineColumns());
    grid.setFooter(QStringLiteral("收衣单号"), common::FooterKind::Count);
    grid.setFooter(QStringLiteral("价格"), common::FooterKind::Sum);
    grid.setQuery(sql, params);
    grid.setFooter(QStringLiteral("总价格"), common::FooterKind::Sum);  // set after the query
    // Read on a worker: the footer says so until the figures are there.
    QCOMPARE(grid.shownFooterText(QStringLiteral("收衣单号")), QStringLiteral("…"));
    QCOMPARE(grid.shownFooterText(QStringLiteral("价格")), QStringLiteral("…"));
    if (!testing::shotsFolder().isEmpty()) {
        grid.resize(520, 260);
        testing::keepGrab(&grid, QStringLiteral("sums-pending"));
    }

    // They arrive through the event loop, as the window gets them.
    WAIT_COMPARE(grid.shownFooterText(QStringLiteral("收衣单号")), QString::number(rows));
    WAIT_COMPARE(grid.shownFooterText(QStringLiteral("价格")), price);
    WAIT_COMPARE(grid.shownFooterText(QStringLiteral("总价格")), total);

    // Read again and waited for, they are the same; and so are the sums of
    // the same rows held whole (sorted in the grid).
    grid.refresh();
    QVERIFY(grid.waitForFooter());
    QCOMPARE(grid.shownFooterText(QStringLiteral("价格")), price);
    QCOMPARE(grid.footerText(QStringLiteral("总价格")), total);
    grid.setQuery(sql, params);
    QCOMPARE(grid.footerText(QStringLiteral("价格")), price);  // reading the text waits too
    grid.setSortKeys({{QStringLiteral("顾客姓名"), Qt::AscendingOrder}});
    QCOMPARE(grid.footerText(QStringLiteral("价格")), price);
    QCOMPARE(grid.shownFooterText(QStringLiteral("总价格")), total);
}

void ReportGridSumsTest::saveGoesThroughBackgroundRead()
{
    // The counter saves while the grid's worker reads: the save goes through
    // (the read keeps its own snapshot of the log); the sums are those of the
    // data as it was when the read began.
    testing::TestShop shop;
    testing::addGarmentLines(shop.db(), 6000);
    const int lines = shop.db().scalar(QStringLiteral("SELECT count(*) FROM 收衣明细")).toInt();
    const QString sql = QString::fromUtf8(kSlowSql);
    const QString before = sumOfRows(shop.db(), sql, {}, QStringLiteral("累计"));
    testing::ReadLockProbe probe;

    common::ReportGrid grid;
    grid.setFooter(QStringLiteral("累计"), common::FooterKind::Sum);
    grid.setQuery(sql);
    QCOMPARE(grid.rowCount(), lines);
    // The worker keeps its connection after a read: the next read is only
    // the sums, with no opening of the file before it.
    QVERIFY(grid.waitForFooter());
    QCOMPARE(grid.footerText(QStringLiteral("累计")), before);
    grid.refresh();
    QVERIFY(catchBackgroundRead(grid, QStringLiteral("累计"), probe));

    shop.db().runInTransaction([&] {
        shop.db().exec(QStringLiteral("UPDATE 收衣明细 SET 价格 = 价格 + 100 WHERE id = 1"));
        shop.db().exec(QStringLiteral("INSERT INTO 收衣明细 (id, 收衣单号, 价格) VALUES (?, 1, 5)"), {lines + 1});
    });
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 收衣明细")).toInt(), lines + 1);

    QVERIFY(grid.waitForFooter());
    QCOMPARE(grid.footerText(QStringLiteral("累计")), before);
    const QString after = sumOfRows(shop.db(), sql, {}, QStringLiteral("累计"));
    QVERIFY(after != before);
    grid.refresh();
    QCOMPARE(grid.footerText(QStringLiteral("累计")), after);
}

void ReportGridSumsTest::closingOrRequeryingMidReadIsSafe()
{
    testing::TestShop shop;
    testing::addGarmentLines(shop.db(), 6000);
    const QString sql = QString::fromUtf8(kEndlessSql);
    testing::ReadLockProbe probe;

    // Closing the window mid-read: the read is interrupted, not waited out
    // (it would never end), and the database is free again at once.
    {
        auto window = std::make_unique<QWidget>();
        auto* grid = new common::ReportGrid(window.get());
        grid->setFooter(QStringLiteral("累计"), common::FooterKind::Sum);
        grid->setQuery(sql);
        window->show();
        QVERIFY(catchBackgroundRead(*grid, QStringLiteral("累计"), probe));
        window.reset();
        QVERIFY(!probe.othersHoldFile());
        QCOMPARE(shop.db().exec(QStringLiteral("UPDATE 收衣明细 SET 价格 = 1 WHERE id = 2")), 1);
    }

    // A new query mid-read: the footer shows the new query's sums and the
    // old read never comes back to overwrite them.
    common::ReportGrid grid;
    grid.setFooter(QStringLiteral("价格"), common::FooterKind::Sum);
    grid.setFooter(QStringLiteral("累计"), common::FooterKind::Sum);
    grid.setQuery(sql);
    QVERIFY(catchBackgroundRead(grid, QStringLiteral("累计"), probe));
    grid.setQuery(QStringLiteral("SELECT 价格, 价格 AS 累计 FROM 收衣明细 WHERE id <= 3 ORDER BY id"));
    const QString small = sumOfRows(shop.db(), QStringLiteral("SELECT 价格 FROM 收衣明细 WHERE id <= 3"), {}, QStringLiteral("价格"));
    QCOMPARE(grid.footerText(QStringLiteral("累计")), small);
    // The old worker was interrupted, not waited for: it lets go of the file
    // as soon as it notices; whatever it handed to the window is delivered here.
    WAIT_VERIFY(!probe.othersHoldFile());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(grid.shownFooterText(QStringLiteral("累计")), small);
    QCOMPARE(grid.shownFooterText(QStringLiteral("价格")), small);

    // Sorting mid-read takes the sums from the rows held instead.
    grid.setQuery(QStringLiteral("SELECT * FROM 收衣明细"));
    QCOMPARE(grid.shownFooterText(QStringLiteral("价格")), QStringLiteral("…"));
    grid.setSortKeys({{QStringLiteral("价格"), Qt::DescendingOrder}});
    const QString all = sumOfRows(shop.db(), QStringLiteral("SELECT 价格 FROM 收衣明细"), {}, QStringLiteral("价格"));
    QCOMPARE(grid.footerText(QStringLiteral("价格")), all);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(grid.shownFooterText(QStringLiteral("价格")), all);
}

void ReportGridSumsTest::noBackgroundReadDuringLongJob()
{
    // While a long job holds the database no read starts; the sums are read
    // once it is done.
    testing::TestShop shop;
    testing::addGarmentLines(shop.db(), 20000);
    const QString sql = QStringLiteral("SELECT * FROM 收衣明细");
    const QString expected = sumOfRows(shop.db(), sql, {}, QStringLiteral("价格"));
    common::ReportGrid grid;
    grid.setFooter(QStringLiteral("价格"), common::FooterKind::Sum);

    std::atomic<bool> release{false};
    QString seenDuringJob;
    bool waitedDuringJob = true;
    QTimer::singleShot(0, &grid, [&] {
        grid.setQuery(sql);
        // Time for the grid to look again a few times (it looks every
        // 250 ms); a read it started by mistake is waited for below.
        QTimer::singleShot(600, &grid, [&] {
            seenDuringJob = grid.shownFooterText(QStringLiteral("价格"));
            waitedDuringJob = grid.waitForFooter();
            release = true;
        });
    });
    QVERIFY(common::RunLongJob(QStringLiteral("正在处理数据"), [&] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }));
    QCOMPARE(seenDuringJob, QStringLiteral("…"));
    QVERIFY(!waitedDuringJob);
    WAIT_COMPARE(grid.shownFooterText(QStringLiteral("价格")), expected);
}

void ReportGridSumsTest::columnWidensToItsTotal_data()
{
    // later: the sum's footer is set after the query, so it is read on its
    // own after the count; fitted: the grid shares its width out over the
    // columns, as the report windows do.
    QTest::addColumn<bool>("later");
    QTest::addColumn<bool>("fitted");
    QTest::newRow("summed with the count") << false << false;
    QTest::newRow("summed after the count") << true << false;
    QTest::newRow("columns fitted to the width") << false << true;
}

void ReportGridSumsTest::columnWidensToItsTotal()
{
    // A total of seven digits and a count of five under columns made for
    // far less: once they land from the worker, both show whole.
    QFETCH(bool, later);
    QFETCH(bool, fitted);
    testing::TestShop shop;
    testing::addGarmentLines(shop.db(), 40000);
    const QString sql = QStringLiteral("SELECT * FROM 收衣明细 ORDER BY id");
    common::ReportGrid grid;
    QList<common::GridColumn> columns = lineColumns();
    columns[0].width = 20;
    columns[3].width = 30;
    grid.setColumns(columns);
    grid.setFooter(QStringLiteral("收衣单号"), common::FooterKind::Count);
    if (!later)
        grid.setFooter(QStringLiteral("总价格"), common::FooterKind::Sum);
    if (fitted)
        reports::fitColumnsToWidth(&grid);
    // Fitted, the room is little more than the columns were made for: the
    // total takes its room from the others' shares.
    grid.resize(fitted ? 440 : 900, 300);
    grid.show();
    QSignalSpy widened(&grid, &common::ReportGrid::footerWidened);
    QSignalSpy landed(&grid, &common::ReportGrid::readFinished);
    QVERIFY(grid.setQuery(sql));
    if (later)
        grid.setFooter(QStringLiteral("总价格"), common::FooterKind::Sum);
    QVERIFY(landed.wait(testing::kHangGuardMs));
    WAIT_VERIFY(grid.shownFooterText(QStringLiteral("总价格")) != QStringLiteral("…"));
    QCOMPARE(grid.shownFooterText(QStringLiteral("总价格")), sumOfRows(shop.db(), sql, {}, QStringLiteral("总价格")));
    QCOMPARE(grid.shownFooterText(QStringLiteral("总价格")).section(QLatin1Char('.'), 0, 0).size(), 7);
    QVERIFY(!widened.isEmpty());

    QFont bold = grid.font();
    bold.setBold(true);
    QTableView* view = grid.view();
    for (int c : {0, 3}) {
        const QString text = grid.shownFooterText(columns.at(c).field);
        QVERIFY2(QFontMetrics(bold).horizontalAdvance(text) + 8 <= view->columnWidth(c), qPrintable(text));
    }
    if (fitted) {
        // Every column at least what it needs, and together the whole width.
        int total = 0;
        for (int c = 0; c < columns.size(); ++c) {
            QVERIFY(view->columnWidth(c) >= qMax(columns.at(c).width, grid.wholeTextWidth(c)));
            total += view->columnWidth(c);
        }
        QCOMPARE(total, view->viewport()->width());
    }
    testing::keepGrab(&grid, QStringLiteral("widened-total"));
}

QTEST_MAIN(ReportGridSumsTest)
#include "tst_reportgridsums.moc"
