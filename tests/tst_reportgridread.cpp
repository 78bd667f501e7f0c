// The grid reads its query on a worker thread: the window's thread only
// shows what arrives. What lands must equal the rows and footers of the
// query read directly; a newer read interrupts the one under way and is the
// one shown; a read that fails shows its error and leaves the grid empty.

#include "common/longjob.h"
#include "common/reportgrid.h"
#include "platform/helpers/numbers.h"
#include "gridreads.h"
#include "readlockprobe.h"
#include "reports/takings/baobiaofrm.h"
#include "shoprows.h"
#include "testshop.h"
#include "waits.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <atomic>

namespace {

QString fenText(double sum) { return platform::formatNumber(platform::roundToFen(sum)); }

// A read that ends only when it is interrupted: every row works out a count
// that would take hours.
const char* kEndlessSql = "SELECT a.收衣单号, (WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s "
                          "WHERE i < 1000000000000) SELECT count(*) FROM s) AS 价格 FROM 收衣明细 a";

// A million rows, numbered, priced 0 to 99 in turn.
const char* kMillionSql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                          "SELECT i AS 收衣单号, i % 100 AS 价格 FROM n";
constexpr int kMillion = 1000000;

void prepareGrid(common::ReportGrid& grid)
{
    grid.setFooter(QStringLiteral("收衣单号"), common::FooterKind::Count);
    grid.setFooter(QStringLiteral("价格"), common::FooterKind::Sum);
}

}  // namespace

class ReportGridReadTest : public QObject {
    Q_OBJECT
private slots:
    void landsTheRowsAndFootersOfTheQuery_data();
    void landsTheRowsAndFootersOfTheQuery();
    void newerReadInterruptsAndWins();
    void failedReadEmptiesTheGrid_data();
    void failedReadEmptiesTheGrid();
    void statementThatCannotBePreparedEmptiesTheGrid();
    void countedRowsLandInStepsLeavingTheViewAlone();
    void whileCountedRowsAreTold_data();
    void whileCountedRowsAreTold();
    void readAheadGoesBeforeTheFirstQuery_data();
    void readAheadGoesBeforeTheFirstQuery();
    void takingsReadTheOperatorsOnce();
};

void ReportGridReadTest::landsTheRowsAndFootersOfTheQuery_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<bool>("sorted");
    QTest::newRow("less than a page, held whole") << QStringLiteral("SELECT * FROM 收衣明细 WHERE id <= ? ORDER BY id") << QVariantList{300}
                                                  << false;
    QTest::newRow("exactly a page") << QStringLiteral("SELECT * FROM 收衣明细 WHERE id <= ? ORDER BY id") << QVariantList{512} << false;
    QTest::newRow("many pages, count and sums after") << QStringLiteral(
        "SELECT * FROM 收衣明细 WHERE 收衣日期 BETWEEN ? AND ? ORDER BY 收衣日期 DESC") << QVariantList{QDate(2024, 2, 1), QDate(2024, 9, 30)}
                                                   << false;
    QTest::newRow("grouped") << QStringLiteral("SELECT 收衣单号, sum(价格) AS 价格 FROM 收衣明细 GROUP BY 收衣单号") << QVariantList()
                             << false;
    QTest::newRow("sorted by the operator, read whole") << QStringLiteral("SELECT * FROM 收衣明细") << QVariantList() << true;
}

void ReportGridReadTest::landsTheRowsAndFootersOfTheQuery()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(bool, sorted);
    testing::TestShop shop;
    testing::addGarmentLines(shop.db(), 20000);
    platform::Rows expected = shop.db().select(sql, params);
    if (sorted) {
        std::stable_sort(expected.begin(), expected.end(),
                         [](const platform::Row& a, const platform::Row& b) { return a.number(QStringLiteral("价格")) < b.number(QStringLiteral("价格")); });
    }
    double sum = 0;
    for (const platform::Row& r : expected)
        sum += r.number(QStringLiteral("价格"));

    common::ReportGrid grid;
    prepareGrid(grid);
    grid.resize(500, 300);
    grid.show();
    if (sorted)
        grid.setSortKeys({{QStringLiteral("价格"), Qt::AscendingOrder}});
    QSignalSpy landed(&grid, &common::ReportGrid::readFinished);
    QVERIFY(grid.setQuery(sql, params));
    // Reading: the grid says so until the rows are there.
    QVERIFY(grid.isReading());
    QVERIFY(grid.findChild<QLabel*>(QStringLiteral("reading"))->isVisible());
    testing::keepGrab(&grid, QStringLiteral("reading"));
    QVERIFY(landed.wait(testing::kHangGuardMs));
    QCOMPARE(landed.size(), 1);
    QCOMPARE(landed.first().first().toBool(), true);
    QVERIFY(!grid.isReading());
    QVERIFY(!grid.findChild<QLabel*>(QStringLiteral("reading"))->isVisible());

    // What the window shows now, without waiting for anything more.
    QCOMPARE(grid.shownFooterText(QStringLiteral("收衣单号")), QString::number(expected.size()));
    QCOMPARE(grid.shownFooterText(QStringLiteral("价格")), fenText(sum));
    QCOMPARE(grid.rowCount(), int(expected.size()));
    for (int row : {0, 1, 511, 512, 513, int(expected.size()) / 2, int(expected.size()) - 1}) {
        if (row >= expected.size())
            continue;
        QCOMPARE(grid.valueAt(row, QStringLiteral("收衣单号")), expected.at(row).value(QStringLiteral("收衣单号")));
        QCOMPARE(grid.valueAt(row, QStringLiteral("价格")), expected.at(row).value(QStringLiteral("价格")));
    }
    QCOMPARE(grid.currentRow(), 0);
}

void ReportGridReadTest::newerReadInterruptsAndWins()
{
    testing::TestShop shop;
    testing::addGarmentLines(shop.db(), 3000);
    testing::ReadLockProbe probe;
    common::ReportGrid grid;
    prepareGrid(grid);
    QSignalSpy landed(&grid, &common::ReportGrid::readFinished);

    // A read that would never end, then the operator asks for something else.
    QVERIFY(grid.setQuery(QString::fromUtf8(kEndlessSql)));
    WAIT_VERIFY(probe.othersHoldFile());
    const QString small = QStringLiteral("SELECT 收衣单号, 价格 FROM 收衣明细 WHERE id <= 5 ORDER BY id");
    QVERIFY(grid.setQuery(small));
    QVERIFY(landed.wait(testing::kHangGuardMs));
    QCOMPARE(grid.rowCount(), 5);
    QCOMPARE(grid.footerText(QStringLiteral("收衣单号")), QStringLiteral("5"));
    // The endless read was interrupted: nothing holds the file any more,
    // and it never reports.
    WAIT_VERIFY(!probe.othersHoldFile());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(landed.size(), 1);
    QCOMPARE(grid.rowCount(), 5);

    // Three reads one after the other: only the last one lands.
    landed.clear();
    for (int n : {2000, 1000, 7})
        grid.setQuery(QStringLiteral("SELECT 收衣单号, 价格 FROM 收衣明细 WHERE id <= %1 ORDER BY id").arg(n));
    QVERIFY(landed.wait(testing::kHangGuardMs));
    QCOMPARE(grid.rowCount(), 7);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(landed.size(), 1);

    // Closing the grid mid-read frees the file: the interrupted reader lets go
    // as its statement ends, which a loaded machine may take a moment to run.
    auto closing = std::make_unique<common::ReportGrid>();
    closing->setQuery(QString::fromUtf8(kEndlessSql));
    WAIT_VERIFY(probe.othersHoldFile());
    closing.reset();
    WAIT_VERIFY(!probe.othersHoldFile());
}

void ReportGridReadTest::failedReadEmptiesTheGrid_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("sorted");
    // abs() of the smallest integer is an error, raised as the row is read.
    QTest::newRow("first page fails") << QStringLiteral("SELECT 收衣单号, abs(id - id - 9223372036854775807 - 1) AS 价格 FROM 收衣明细")
                                      << false;
    QTest::newRow("count and sums fail after the first page")
        << QStringLiteral("SELECT 收衣单号, CASE WHEN id > 600 THEN abs(id - id - 9223372036854775807 - 1) ELSE 1 END AS 价格 "
                          "FROM 收衣明细 ORDER BY id")
        << false;
    QTest::newRow("sorted by the operator, read whole")
        << QStringLiteral("SELECT 收衣单号, CASE WHEN id > 2000 THEN abs(id - id - 9223372036854775807 - 1) ELSE 1 END AS 价格 "
                          "FROM 收衣明细")
        << true;
}

void ReportGridReadTest::failedReadEmptiesTheGrid()
{
    // The rows of the conditions before are no answer to the new ones: a
    // read that fails leaves nothing listed and no sums, only its error.
    QFETCH(QString, sql);
    QFETCH(bool, sorted);
    testing::TestShop shop;
    testing::addGarmentLines(shop.db(), 3000);
    common::ReportGrid grid;
    prepareGrid(grid);
    if (sorted)
        grid.setSortKeys({{QStringLiteral("价格"), Qt::DescendingOrder}});
    const QString shown = QStringLiteral("SELECT 收衣单号, 价格 FROM 收衣明细 WHERE id <= 700 ORDER BY id");
    grid.setQuery(shown);
    QVERIFY(grid.waitForFooter());
    const QString sum = grid.footerText(QStringLiteral("价格"));
    grid.setCurrentRow(650);
    shop.prompts().clear();

    QSignalSpy landed(&grid, &common::ReportGrid::readFinished);
    QVERIFY(grid.setQuery(sql));
    // While the new read is under way the rows before stay in view.
    QCOMPARE(grid.view()->model()->rowCount(), 700);
    QVERIFY(landed.wait(testing::kHangGuardMs));
    QCOMPARE(landed.size(), 1);
    QCOMPARE(landed.first().first().toBool(), false);
    QCOMPARE(shop.prompts().shown.size(), 1);
    QVERIFY(shop.prompts().shown.first().text.contains(QStringLiteral("读取数据时出错")));
    QCOMPARE(grid.rowCount(), 0);
    QCOMPARE(grid.view()->model()->rowCount(), 0);
    QCOMPARE(grid.currentRow(), -1);
    QVERIFY(grid.rowAt(0).columns().isEmpty());
    QCOMPARE(grid.shownFooterText(QStringLiteral("收衣单号")), QString());
    QCOMPARE(grid.shownFooterText(QStringLiteral("价格")), QString());
    QCOMPARE(grid.footerText(QStringLiteral("价格")), QString());
    QVERIFY(!grid.waitForRead());
    QVERIFY(grid.exportTable().rows.isEmpty());
    QVERIFY(!grid.findChild<QLabel*>(QStringLiteral("reading"))->isVisible());

    // The same conditions read again once the database answers: all back.
    grid.setQuery(shown);
    QVERIFY(grid.waitForRead());
    QCOMPARE(grid.rowCount(), 700);
    QCOMPARE(grid.shownFooterText(QStringLiteral("收衣单号")), QStringLiteral("700"));
    QCOMPARE(grid.footerText(QStringLiteral("价格")), sum);
    QCOMPARE(shop.prompts().shown.size(), 1);
}

void ReportGridReadTest::statementThatCannotBePreparedEmptiesTheGrid()
{
    // A table gone under a read under way: the older read is stopped, not
    // landed, and the grid is empty with the error shown.
    testing::TestShop shop;
    testing::addGarmentLines(shop.db(), 3000);
    testing::ReadLockProbe probe;
    common::ReportGrid grid;
    prepareGrid(grid);
    grid.setQuery(QStringLiteral("SELECT 收衣单号, 价格 FROM 收衣明细 WHERE id <= 700 ORDER BY id"));
    QVERIFY(grid.waitForFooter());
    QSignalSpy landed(&grid, &common::ReportGrid::readFinished);
    QVERIFY(grid.setQuery(QString::fromUtf8(kEndlessSql)));
    WAIT_VERIFY(probe.othersHoldFile());
    shop.prompts().clear();
    QVERIFY(!grid.setQuery(QStringLiteral("SELECT 收衣单号, 价格 FROM 没有这个表")));
    QCOMPARE(shop.prompts().shown.size(), 1);
    QVERIFY(!grid.isReading());
    QCOMPARE(grid.rowCount(), 0);
    QCOMPARE(grid.shownFooterText(QStringLiteral("收衣单号")), QString());
    QCOMPARE(grid.shownFooterText(QStringLiteral("价格")), QString());
    QVERIFY(!grid.waitForRead());
    WAIT_VERIFY(!probe.othersHoldFile());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(landed.isEmpty());
    QCOMPARE(grid.rowCount(), 0);
}

void ReportGridReadTest::countedRowsLandInStepsLeavingTheViewAlone()
{
    // A million rows counted are told to the view a step at a time, the
    // window's thread turning its event loop between the steps; the row
    // the operator is on, its selection and the scroll stay where they were.
    testing::TestShop shop;
    common::ReportGrid grid;
    prepareGrid(grid);
    grid.resize(500, 300);
    grid.show();
    QTableView* view = grid.view();
    QAbstractItemModel* model = view->model();
    int turns = 0;
    QTimer turn;
    turn.setInterval(0);
    connect(&turn, &QTimer::timeout, [&] { ++turns; });
    turn.start();
    QList<QPair<int, int>> steps;  // the rows the view has after each step, and the turns run by then
    connect(model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int, int last) { steps << qMakePair(last + 1, turns); });
    QSignalSpy shown(&grid, &common::ReportGrid::pageShown);
    QSignalSpy landed(&grid, &common::ReportGrid::readFinished);
    QVERIFY(grid.setQuery(QString::fromUtf8(kMillionSql)));
    QVERIFY(shown.wait(testing::kHangGuardMs));

    // On the first page while the count is read (it lands from the event
    // loop, which nothing here turns).
    QVERIFY(grid.isReading());
    view->doItemsLayout();
    grid.setCurrentRow(300);
    view->scrollTo(model->index(290, 0), QAbstractItemView::PositionAtTop);
    const int top = view->verticalScrollBar()->value();
    QVERIFY(top > 0);
    QVERIFY(steps.isEmpty());

    QVERIFY(landed.wait(testing::kHangGuardMs));
    QCOMPARE(landed.size(), 1);
    QVERIFY(steps.size() > 1);
    for (int i = 1; i < steps.size(); ++i)
        QVERIFY2(steps.at(i).second > steps.at(i - 1).second, "two steps in one turn of the event loop");
    QCOMPARE(steps.last().first, kMillion);
    QCOMPARE(view->verticalHeader()->count(), kMillion);
    QCOMPARE(grid.rowCount(), kMillion);
    QCOMPARE(grid.currentRow(), 300);
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), 300);
    QCOMPARE(view->verticalScrollBar()->value(), top);
    QCOMPARE(grid.shownFooterText(QStringLiteral("收衣单号")), QString::number(kMillion));
    QCOMPARE(grid.shownFooterText(QStringLiteral("价格")), fenText(kMillion / 100 * 4950.0));
    QCOMPARE(grid.valueAt(kMillion - 1, QStringLiteral("收衣单号")).toInt(), kMillion);
}

void ReportGridReadTest::whileCountedRowsAreTold_data()
{
    QTest::addColumn<bool>("readAgain");
    QTest::newRow("the row count asked: every row told at once") << false;
    QTest::newRow("another read started: it is the one shown") << true;
}

void ReportGridReadTest::whileCountedRowsAreTold()
{
    QFETCH(bool, readAgain);
    testing::TestShop shop;
    testing::addGarmentLines(shop.db(), 50);
    common::ReportGrid grid;
    prepareGrid(grid);
    QAbstractItemModel* model = grid.view()->model();
    QSignalSpy told(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy landed(&grid, &common::ReportGrid::readFinished);
    QVERIFY(grid.setQuery(QString::fromUtf8(kMillionSql)));
    // The first step is told as the count lands; the rest are to come.
    QVERIFY(told.wait(testing::kHangGuardMs));
    QVERIFY(grid.isReading());
    QVERIFY(model->rowCount() < kMillion);
    QCOMPARE(grid.shownFooterText(QStringLiteral("收衣单号")), QStringLiteral("…"));

    if (readAgain) {
        QVERIFY(grid.setQuery(QStringLiteral("SELECT 收衣单号, 价格 FROM 收衣明细 WHERE id <= 5 ORDER BY id")));
        QVERIFY(landed.wait(testing::kHangGuardMs));
    } else {
        QCOMPARE(grid.rowCount(), kMillion);
    }
    const int rows = readAgain ? 5 : kMillion;
    QCOMPARE(landed.size(), 1);
    QVERIFY(!grid.isReading());
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(grid.shownFooterText(QStringLiteral("收衣单号")), QString::number(rows));
    // Nothing of the steps left over lands later.
    const int steps = int(told.size());
    QTest::qWait(20);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(told.size(), steps);
    QCOMPARE(landed.size(), 1);
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(grid.view()->verticalHeader()->count(), rows);
}

void ReportGridReadTest::readAheadGoesBeforeTheFirstQuery_data()
{
    // When the first query comes: while the connection opens, once the read
    // ahead is done, or after long work that began during the read ahead.
    QTest::addColumn<QString>("when");
    QTest::newRow("at once") << QStringLiteral("at once");
    QTest::newRow("after the read ahead") << QStringLiteral("after");
    QTest::newRow("after long work") << QStringLiteral("long work");
}

void ReportGridReadTest::readAheadGoesBeforeTheFirstQuery()
{
    // Reading ahead opens the grid's connection and reads on a worker, never
    // on the window's thread; the first query then lands as any other. Long
    // work starting meanwhile stops the read ahead and finds the file free.
    QFETCH(QString, when);
    testing::TestShop shop;
    testing::addGarmentLines(shop.db(), 3000);
    testing::ReadLockProbe probe;
    const QString ahead = when == QStringLiteral("long work") ? QString::fromUtf8(kEndlessSql) : QStringLiteral("SELECT count(*) FROM 收衣明细");
    testing::GridReads reads;

    common::ReportGrid grid;
    prepareGrid(grid);
    grid.readAhead(ahead);
    if (when == QStringLiteral("after")) {
        WAIT_VERIFY(reads.seenOnWorker(ahead));
    } else if (when == QStringLiteral("long work")) {
        WAIT_VERIFY(probe.othersHoldFile());
        bool heldDuringJob = true;
        QVERIFY(common::RunLongJob(QStringLiteral("正在处理数据"), [&] { heldDuringJob = probe.othersHoldFile(); }));
        QVERIFY(!heldDuringJob);
    }
    QVERIFY(grid.setQuery(QStringLiteral("SELECT 收衣单号, 价格 FROM 收衣明细 WHERE id <= 700 ORDER BY id")));
    QVERIFY(grid.waitForRead());
    QCOMPARE(grid.rowCount(), 700);
    QCOMPARE(grid.shownFooterText(QStringLiteral("收衣单号")), QStringLiteral("700"));
    QCOMPARE(grid.valueAt(699, QStringLiteral("收衣单号")), shop.db().scalar(QStringLiteral("SELECT 收衣单号 FROM 收衣明细 WHERE id = 700")));
    QVERIFY2(reads.onWindow().isEmpty(), qPrintable(reads.onWindow().join(u'\n')));
    QVERIFY(shop.prompts().shown.isEmpty());
}

void ReportGridReadTest::takingsReadTheOperatorsOnce()
{
    // The report of every operator's takings over all dates: its grouping
    // over the ledger runs once, whatever thread reads it.
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 3000) "
                                  "INSERT INTO 收款记录 (日期, 时间, 金额, 经手人, 类别) "
                                  "SELECT date('2024-01-01', '+' || (i % 300) || ' days'), '10:00:00', i % 90, '000' || (1 + i % 4), '收衣' FROM s"));
    std::atomic<int> grouped{0};
    const auto observe = [&](const QString& sql) {
        if (sql.contains(QStringLiteral("GROUP BY 经手人")))
            ++grouped;
    };
    shop.db().setStatementObserver(observe);
    common::gridReadObserver() = observe;
    reports::Tbaobiao window;
    window.show();
    QVERIFY(window.DBGridEh1->waitForRead());  // today's, read as it opened
    window.CheckBox1->setChecked(true);  // every date
    grouped = 0;
    QSignalSpy landed(window.DBGridEh1, &common::ReportGrid::readFinished);
    QVERIFY(window.runQuery());
    QVERIFY(landed.wait(testing::kHangGuardMs));
    QVERIFY(window.DBGridEh1->waitForFooter());
    QCOMPARE(window.DBGridEh1->rowCount(), 4);
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总金额")),
             fenText(shop.db().scalar(QStringLiteral("SELECT sum(金额) FROM 收款记录")).toDouble()));
    QCOMPARE(grouped.load(), 1);
    shop.db().setStatementObserver({});
    common::gridReadObserver() = {};
}

QTEST_MAIN(ReportGridReadTest)
#include "tst_reportgridread.moc"
