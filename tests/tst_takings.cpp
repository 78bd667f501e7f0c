// The operators' takings, the settlement statement and the unpaid
// statistics over a shop with two days of every kind of ledger row: the
// figures against hand-computed values per period, the period lock, the
// strips at each paper width, the A4 report and the windows.

#include "admin/dayinfenshufrm.h"
#include "app/mainfrm.h"
#include "app/maincommands.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "members/memberledger.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/numbers.h"
#include "platform/preview/a4preview.h"
#include "platform/preview/receiptpreview.h"
#include "platform/preview/reportpreview.h"
#include "platform/print/a4report.h"
#include "platform/print/previewprogress.h"
#include "platform/print/printing.h"
#include "reports/takings/baobiaofrm.h"
#include "reports/takings/jiezhangdanfrm.h"
#include "reports/takings/takings.h"
#include "reports/takings/weifutongjifrm.h"
#include "a4pages.h"
#include "ledgerfixture.h"
#include "printrecorder.h"
#include "keepshots.h"
#include "testshop.h"
#include "waits.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QScopeGuard>
#include <QtTest>

#include <atomic>
#include <thread>

using common::Period;

namespace {

// Taken from the ledger fixture and not written out again, so the periods here cannot drift away
// from the days its rows are dated on.
const QDate kDay1 = testing::kLedgerDay1;
const QDate kDay2 = testing::kLedgerDay2;

// The periods every table runs over.
Period periodNamed(const QString& name)
{
    // The names are the "period" column of the data tables. A name not listed here, "all dates"
    // among them, falls through to every day, so a misspelt one would quietly test the whole
    // ledger.
    if (name == QLatin1String("day one"))
        return Period::days(kDay1, kDay1);
    if (name == QLatin1String("day two"))
        return Period::days(kDay2, kDay2);
    if (name == QLatin1String("both days"))
        return Period::days(kDay1, kDay2);
    // The later day comes first on purpose. The tables expect such a period to be empty, not to be
    // turned round.
    if (name == QLatin1String("start after end"))
        return Period::days(kDay2, kDay1);
    return Period::everyDay();
}

// Closes the next modal dialog once it is shown, after check has looked at it.
void whenModal(const std::function<void(QWidget*)>& check)
{
    // Has to be called before the action that opens the dialog, because that action does not
    // return while the dialog is open. The timer then fires inside the dialog's own event loop.
    // check is captured by copy since whenModal has returned by then.
    QTimer::singleShot(0, [check] {
        QWidget* modal = QApplication::activeModalWidget();
        // The timer may fire before the dialog is up; it then sets itself again until there is
        // one.
        if (!modal) {
            whenModal(check);
            return;
        }
        check(modal);
        // Closing the dialog is what lets the click that opened it return. It happens even when a
        // check failed, since a failing QVERIFY only leaves check itself.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
}

// A quarter of ledger rows, spread evenly over its days, by four operators.
const common::Period kQuarter = Period::days(QDate(2026, 7, 1), QDate(2026, 9, 30));
// Amounts run from 1 to 50 and start over. Each third row, beginning with the first, is a recharge
// and the others are cash, and the operators 0001 to 0004 take turns.
void fillQuarter(platform::Database& db, int rows)
{
    db.runInTransaction([&] {
        auto insert = db.prepare(QStringLiteral("INSERT INTO 收款记录 (金额, 日期, 时间, 类别, 经手人, 卡号, 姓名, 优惠) "
                                                "VALUES (?, ?, '10:00:00', ?, ?, '', '', 0)"));
        // daysTo() leaves out one end, hence the + 1: from 1 July to 30 September it gives 91, and
        // the quarter has 92 days.
        const qint64 days = kQuarter.from.daysTo(kQuarter.to) + 1;
        for (int i = 0; i < rows; ++i) {
            insert->reset();
            // i * days / rows spreads the rows in date order over the quarter. With 20000 rows the
            // last one gets 19999 * 92 / 20000 = 91, which is 30 September. days is a 64-bit
            // number, so the product is one too.
            insert->bindAll({1.0 + i % 50, kQuarter.from.addDays(i * days / rows),
                             i % 3 ? QStringLiteral("现金") : QStringLiteral("充值"), QStringLiteral("000%1").arg(1 + i % 4)});
            insert->execute();
        }
    });
}

// The takings window over the quarter, its query landed.
void queryQuarter(reports::Tbaobiao& window)
{
    window.show();
    // With this box checked the window would take every date and ignore the two pickers.
    window.CheckBox1->setChecked(false);
    window.DateTimePicker1->setDate(kQuarter.from);
    window.DateTimePicker2->setDate(kQuarter.to);
    window.BitBtn4->click();
    // A failing QVERIFY returns from this helper only. The test is marked as failed, but its
    // caller carries on, so the callers check the result themselves.
    QVERIFY(window.hasPeriod());
}

// Runs work on a thread of its own, as the preview's worker runs a source's parts.
template <typename Work>
void onWorker(Work work)
{
    // The thread is joined at once, so work may capture the caller's locals by reference, and
    // whatever it wrote can be read after the call.
    std::thread worker(work);
    worker.join();
}

QString pdfOf(const testing::RecordingPrinter& printer, int copy)
{
    // All white space is removed, because the text taken from a PDF need not keep the gaps of the
    // layout. Expected texts are therefore written without blanks. The printer must have had
    // renderPdf on when it printed.
    return testing::pdfText(printer.copies.at(copy).pdf).remove(QRegularExpression(QStringLiteral("\\s")));
}

}  // namespace

// The figures are tested directly on the query functions first, then through the windows and the
// printed pages. Most tests share the ledger fixture, so the same amounts come back in several
// tables, and a changed fixture row changes them all.
class TakingsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        common::setCurrentOperator(QStringLiteral("0001"), QString());
        // A previewer set by an earlier test holds a reference to that test's own list, which is
        // gone once the test has ended. It has to be removed before a window can call it.
        platform::setA4Previewer({});
    }

    void takings_data();
    void takings();
    void settlement_data();
    void settlement();
    void unpaid_data();
    void unpaid();
    void sumsAreRoundedToFen();
    void takingsWindow();
    void periodLockForOtherOperators();
    void failedQueryLeavesNoPeriod();
    void totalsReadOnAWorker();
    void takingsStripAtEachWidth_data();
    void takingsStripAtEachWidth();
    void settlementStripAtEachWidth_data();
    void settlementStripAtEachWidth();
    void failedPrintsSaySo_data();
    void failedPrintsSaySo();
    void detailReportOnA4();
    void detailReportReadOnAWorker();
    void detailReportPreparationStopsWhenCancelled();
    void receiptNamedByTitleAndTime();
    void unpaidWindow();
    void menuOpensOneTakingsWindow();
};

// ---- Figures ----

void TakingsTest::takings_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("operators");  // "经手人=总金额"
    QTest::addColumn<double>("cash");
    QTest::addColumn<double>("recharge");
    QTest::addColumn<double>("total");
    QTest::addColumn<int>("lines");

    // Day one: 0001 87.5 + 200 - 20.2 + 50; 0002 100.1 + 35.2 + 30 + 10.1 + 5.
    QTest::newRow("day one") << "day one" << QStringList{"0001=317.3", "0002=180.4"} << 147.6 << 350.1 << 497.7 << 9;
    // Day two: 0001 300 - 50 - 30.3 - 5; 0002 120 - 40.4 + 20.
    QTest::newRow("day two") << "day two" << QStringList{"0001=214.7", "0002=99.6"} << 44.3 << 270.0 << 314.3 << 7;
    // The sum of the two rows above: 317.3 + 214.7 = 532 for 0001, 180.4 + 99.6 = 280 for 0002,
    // and 9 + 7 = 16 lines.
    QTest::newRow("both days") << "both days" << QStringList{"0001=532", "0002=280"} << 191.9 << 620.1 << 812.0 << 16;
    // An empty period gives zeros and no operator rows, not an error.
    QTest::newRow("start after end") << "start after end" << QStringList{} << 0.0 << 0.0 << 0.0 << 0;
    // The fixture holds one more line outside the two days: a recharge of 500 by 0001. That makes
    // 1032 for the operator, 1120.1 in recharges and 17 lines.
    QTest::newRow("all dates") << "all dates" << QStringList{"0001=1032", "0002=280"} << 191.9 << 1120.1 << 1312.0 << 17;
}

void TakingsTest::takings()
{
    QFETCH(QString, period);
    QFETCH(QStringList, operators);
    QFETCH(double, cash);
    QFETCH(double, recharge);
    QFETCH(double, total);
    QFETCH(int, lines);
    testing::TestShop shop;
    testing::fillLedgerFixture(shop.db());
    const Period p = periodNamed(period);

    const reports::TakingsSummary s = reports::takingsSummary(shop.db(), p);
    QStringList got;
    for (const reports::OperatorTakings& o : s.operators)
        got << o.operatorCode + QLatin1Char('=') + reports::moneyText(o.amount);
    // The lists are compared in order, so the operators also have to come sorted by their code.
    QCOMPARE(got, operators);
    QCOMPARE(s.totals.cash, cash);
    QCOMPARE(s.totals.recharge, recharge);
    QCOMPARE(s.totals.total, total);

    const platform::BoundQuery q = reports::takingsLinesQuery(p);
    QCOMPARE(int(shop.db().select(q.sql, q.params).size()), lines);
    // The per-operator statement the grid shows gives the same sums.
    const platform::BoundQuery byOperator = reports::takingsByOperatorQuery(p);
    // Adding doubles brings back small remainders even when each row is exact to the fen, so the
    // sum is rounded again before it is compared.
    double sum = 0;
    for (const platform::Row& r : shop.db().select(byOperator.sql, byOperator.params))
        sum += r.number(QStringLiteral("总金额"));
    QCOMPARE(platform::roundToFen(sum), total);
}

void TakingsTest::settlement_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("figures");  // 总收入 办新卡 新卡充值 续费充值 总充值收入 现金收入 未付款 撤单合计
    QTest::addColumn<QStringList>("types");

    // Day one: X009's first recharge went with its deletion, so only A001's 200 is a new card's.
    QTest::newRow("day one") << "day one" << QStringList{"497.7", "1", "200", "150.1", "350.1", "147.6", "45.3", "65.4"}
                             << QStringList{"普通卡=1"};
    // Day two: the deletion's -50 makes the renewals negative.
    QTest::newRow("day two") << "day two" << QStringList{"314.3", "1", "300", "-30", "270", "44.3", "99.9", "0"}
                             << QStringList{"金卡=1"};
    // New cards bring 200 + 300 = 500 and renewals 150.1 - 30 = 120.1, together 620.1. With the
    // cash of 191.9 the income is 812. Unpaid is 45.3 + 99.9 = 145.2.
    QTest::newRow("both days") << "both days" << QStringList{"812", "2", "500", "120.1", "620.1", "191.9", "145.2", "65.4"}
                               << QStringList{"普通卡=1", "金卡=1"};
    // All figures are 0, and no card type is listed, not even with a count of 0.
    QTest::newRow("start after end") << "start after end" << QStringList{"0", "0", "0", "0", "0", "0", "0", "0"}
                                     << QStringList{};
    // The days outside the two add one 普通卡 with a first recharge of 500 and an unpaid 18.6, so new
    // cards reach 1000 and unpaid 145.2 + 18.6 = 163.8.
    QTest::newRow("all dates") << "all dates"
                               << QStringList{"1312", "3", "1000", "120.1", "1120.1", "191.9", "163.8", "65.4"}
                               << QStringList{"普通卡=2", "金卡=1"};
}

void TakingsTest::settlement()
{
    QFETCH(QString, period);
    QFETCH(QStringList, figures);
    QFETCH(QStringList, types);
    testing::TestShop shop;
    testing::fillLedgerFixture(shop.db());
    const reports::SettlementFigures f = reports::settlementFigures(shop.db(), periodNamed(period));
    using reports::moneyText;
    // The amounts are compared as the window and the strip write them: a zero is "0" and 350.10 is
    // "350.1". The order follows the list beside the column in settlement_data().
    QCOMPARE((QStringList{moneyText(f.totalIncome), QString::number(f.newCards), moneyText(f.newCardRecharge),
                          moneyText(f.renewalRecharge), moneyText(f.rechargeIncome), moneyText(f.cashIncome),
                          moneyText(f.unpaid), moneyText(f.cancelled)}),
             figures);
    QStringList gotTypes;
    for (const reports::MemberTypeCount& t : f.newCardsByType)
        gotTypes << t.memberType + QLatin1Char('=') + QString::number(t.count);
    // Both sides are sorted because the order of the card types is not part of what is tested.
    gotTypes.sort();
    types.sort();
    QCOMPARE(gotTypes, types);
    // 总收入 is the recharges and the cash together.
    QCOMPARE(platform::roundToFen(f.rechargeIncome + f.cashIncome), f.totalIncome);
}

void TakingsTest::unpaid_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("items");  // 收衣单号=总价格, by intake day

    // The customer type travels through the table as an int and is turned back into the enum in
    // unpaid().
    const int all = int(reports::CustomerType::All), member = int(reports::CustomerType::Member),
              walkIn = int(reports::CustomerType::WalkIn);
    // The cancelled, never paid 1006 is listed; the handed-over 1004 too.
    QTest::newRow("day one") << "day one" << all << QStringList{"1004=45.3", "1006=25"};
    // Empty because both unpaid items of day one belong to walk-in customers, as the "all dates,
    // walk-ins" row shows.
    QTest::newRow("day one, members") << "day one" << member << QStringList{};
    // One order may have several unpaid items, and each is a row of its own. 33.3 + 66.6 = 99.9 is
    // the unpaid figure of day two in settlement_data().
    QTest::newRow("day two") << "day two" << all << QStringList{"1008=33.3", "1008=66.6"};
    QTest::newRow("both days") << "both days" << all << QStringList{"1004=45.3", "1006=25", "1008=33.3", "1008=66.6"};
    QTest::newRow("start after end") << "start after end" << all << QStringList{};
    // All five items. The two rows below divide them between walk-ins and members, with none in
    // both and none left out.
    QTest::newRow("all dates") << "all dates" << all
                               << QStringList{"1000=18.6", "1004=45.3", "1006=25", "1008=33.3", "1008=66.6"};
    QTest::newRow("all dates, walk-ins") << "all dates" << walkIn << QStringList{"1004=45.3", "1006=25"};
    QTest::newRow("all dates, members") << "all dates" << member << QStringList{"1000=18.6", "1008=33.3", "1008=66.6"};
}

void TakingsTest::unpaid()
{
    QFETCH(QString, period);
    QFETCH(int, type);
    QFETCH(QStringList, items);
    testing::TestShop shop;
    testing::fillLedgerFixture(shop.db());
    const platform::BoundQuery q = reports::unpaidQuery(periodNamed(period), reports::CustomerType(type));
    QStringList got;
    for (const platform::Row& r : shop.db().select(q.sql, q.params))
        got << r.text(QStringLiteral("收衣单号")) + QLatin1Char('=') + reports::moneyText(r.number(QStringLiteral("总价格")));
    // Items of one day keep no particular order among themselves.
    QStringList sortedGot = got, sortedItems = items;
    std::sort(sortedGot.begin(), sortedGot.end());
    std::sort(sortedItems.begin(), sortedItems.end());
    QCOMPARE(sortedGot, sortedItems);
    // The sorted comparison hides the order, so the first order number is compared as it came.
    // Over all dates it must be 1000, the oldest.
    if (!items.isEmpty())
        QCOMPARE(got.first().section(QLatin1Char('='), 0, 0), items.first().section(QLatin1Char('='), 0, 0));
}

// 10.1, 20.2 and 30.3 have no exact binary form, so adding the first two and taking off the third
// may leave a tiny remainder instead of 0. Every place that shows the sum has to round it away, or
// it would print as a long fraction or as -0.
void TakingsTest::sumsAreRoundedToFen()
{
    testing::TestShop shop;
    const members::LedgerStamp s{kDay1, QStringLiteral("9:00:00"), QStringLiteral("0001")};
    shop.db().runInTransaction([&] {
        members::RecordPayment(shop.db(), {members::payment::kCash, 10.1}, s);
        members::RecordPayment(shop.db(), {members::payment::kCash, 20.2}, s);
        members::RecordPayment(shop.db(), {members::payment::kCashCancel, -30.3}, s);
    });
    // Set before the window is built, because the window opens on today's takings and today comes
    // from this clock.
    shop.clock().current = QDateTime(kDay1, QTime(18, 0));
    reports::Tbaobiao window;
    window.show();
    QVERIFY(window.waitForQuery());
    QCOMPARE(window.Edit3->text(), QStringLiteral("0"));
    QCOMPARE(window.Edit4->text(), QStringLiteral("0"));
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总金额")), QStringLiteral("0"));
    // The operator's own row as well, not only the footer under it.
    QCOMPARE(window.DBGridEh1->rowCount(), 1);
    QCOMPARE(window.DBGridEh1->textAt(0, QStringLiteral("总金额")), QStringLiteral("0"));
    QCOMPARE(window.DBGridEh2->footerText(QStringLiteral("金额")), QStringLiteral("0"));
    QCOMPARE(reports::moneyText(reports::takingsTotals(shop.db(), Period::days(kDay1, kDay1)).total), QStringLiteral("0"));
}

// ---- Windows ----

void TakingsTest::takingsWindow()
{
    testing::TestShop shop;
    testing::fillLedgerFixture(shop.db());
    shop.clock().current = QDateTime(kDay1, QTime(18, 0));
    reports::Tbaobiao window;
    window.show();
    // Opened: today, every operator, the pickers free for the administrator.
    QCOMPARE(window.DateTimePicker1->date(), kDay1);
    QVERIFY(window.DateTimePicker1->isEnabled());
    // The totals are read on a worker, so the two boxes hold no figures until the query has
    // landed.
    QVERIFY(window.waitForQuery());
    QCOMPARE(window.Edit3->text(), QStringLiteral("147.6"));
    QCOMPARE(window.Edit4->text(), QStringLiteral("350.1"));
    QCOMPARE(window.DBGridEh1->rowCount(), 2);
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总金额")), QStringLiteral("497.7"));
    QCOMPARE(window.DBGridEh2->rowCount(), 9);
    QCOMPARE(window.DBGridEh2->footerText(QStringLiteral("类别")), QStringLiteral("9"));
    QCOMPARE(window.Edit1->text(), platform::shortDate(kDay1));

    // Only the end date moves; the start is still day one. The new period takes effect with the
    // click, not with the change of the picker.
    window.DateTimePicker2->setDate(kDay2);
    window.BitBtn4->click();
    QVERIFY(window.waitForQuery());
    QCOMPARE(window.Edit3->text(), QStringLiteral("191.9"));
    QCOMPARE(window.Edit2->text(), platform::shortDate(kDay2));
    // With the box checked the dates in the pickers no longer count, and both period texts say so
    // instead of showing a date.
    window.CheckBox1->setChecked(true);
    window.BitBtn4->click();
    QVERIFY(window.waitForQuery());
    QCOMPARE(window.Edit4->text(), QStringLiteral("1120.1"));
    QCOMPARE(window.Edit1->text(), QStringLiteral("全部日期"));
    QCOMPARE(window.Edit2->text(), QStringLiteral("全部日期"));
    QCOMPARE(window.DBGridEh2->rowCount(), 17);

    // The settlement statement gets the pickers' dates, not "all dates".
    window.DateTimePicker1->setDate(kDay2);
    // The checks stand in a callback that might never run. seen turns true only at its end, so the
    // test fails both when no dialog opened and when a check inside stopped early.
    bool seen = false;
    whenModal([&](QWidget* modal) {
        auto* statement = qobject_cast<reports::Tjiezhangdan*>(modal);
        QVERIFY(statement);
        QCOMPARE(statement->DateTimePicker1->date(), kDay2);
        QCOMPARE(statement->DateTimePicker2->date(), kDay2);
        QVERIFY(statement->DateTimePicker1->isEnabled());
        seen = true;
    });
    window.BitBtn6->click();
    QVERIFY(seen);

    testing::keepGrab(&window, QStringLiteral("baobiao"));
}

void TakingsTest::periodLockForOtherOperators()
{
    testing::TestShop shop;
    testing::fillLedgerFixture(shop.db());
    shop.clock().current = QDateTime(kDay2, QTime(18, 0));
    // The operator has to change before the window is built, so that it opens with the lock on.
    common::setCurrentOperator(QStringLiteral("0002"), QString());
    reports::Tbaobiao window;
    window.show();
    // Today's takings of every operator; the period cannot be changed.
    QVERIFY(!window.DateTimePicker1->isEnabled());
    QVERIFY(!window.DateTimePicker2->isEnabled());
    QVERIFY(!window.CheckBox1->isEnabled());
    // The lock covers the period, not the operators: 0002 also sees the takings of 0001.
    QCOMPARE(window.DBGridEh1->rowCount(), 2);
    QVERIFY(window.waitForQuery());
    QCOMPARE(window.Edit3->text(), QStringLiteral("44.3"));
    // Querying again is still allowed under the lock, and the result is again day two, with its
    // 270 in recharges.
    window.BitBtn4->click();
    QVERIFY(window.waitForQuery());
    QCOMPARE(window.Edit4->text(), QStringLiteral("270"));

    // The settlement statement keeps the lock and the dates passed in.
    bool seen = false;
    whenModal([&](QWidget* modal) {
        auto* statement = qobject_cast<reports::Tjiezhangdan*>(modal);
        QVERIFY(statement);
        QVERIFY(!statement->DateTimePicker1->isEnabled());
        QVERIFY(!statement->DateTimePicker2->isEnabled());
        QCOMPARE(statement->DateTimePicker1->date(), kDay2);
        seen = true;
    });
    window.BitBtn6->click();
    QVERIFY(seen);

    // The administrator gets the pickers back.
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    // The statement takes the lock from the current operator, not from the dates it is given: the
    // same call as 0001 leaves the pickers free.
    reports::Tjiezhangdan statement;
    statement.setPeriod(kDay1, kDay2);
    QVERIFY(statement.DateTimePicker1->isEnabled());
}

void TakingsTest::failedQueryLeavesNoPeriod()
{
    testing::TestShop shop;
    testing::fillLedgerFixture(shop.db());
    shop.clock().current = QDateTime(kDay1, QTime(18, 0));
    testing::PrintRecorder printer;
    reports::Tbaobiao window;
    window.show();
    // The first query has to succeed, so that there are rows, figures and a period for the failing
    // one to clear.
    QVERIFY(window.hasPeriod());
    // The ledger cannot be read: the error is shown, the period texts stay unset
    // and both prints do nothing.
    shop.db().exec(QStringLiteral("ALTER TABLE 收款记录 RENAME TO 收款记录旧"));
    shop.prompts().clear();
    // Called directly instead of through the button, because its result is part of the test: false
    // when a read failed.
    QVERIFY(!window.runQuery());
    QVERIFY(!shop.prompts().shown.isEmpty());
    // The list whose statement failed is empty, not the day read before.
    QCOMPARE(window.DBGridEh1->rowCount(), 0);
    // The footer has to be blank. A "0" would read as a day without takings.
    QCOMPARE(window.DBGridEh1->shownFooterText(QStringLiteral("总金额")), QString());
    QVERIFY(window.Edit1->text().isEmpty());
    QVERIFY(window.Edit2->text().isEmpty());
    // The strip goes to the recording printer and the A4 report to the previewer. Both have to
    // stay unused, since there is no period to print.
    QList<platform::A4Report> previews;
    platform::setA4Previewer([&](const platform::A4Report& r, QWidget*) { previews << r; });
    window.BitBtn3->click();
    window.BitBtn1->click();
    QCOMPARE(printer->copies.size(), 0);
    QCOMPARE(previews.size(), 0);
}

void TakingsTest::totalsReadOnAWorker()
{
    // The cash and recharge totals are read on a worker: "…" in both boxes
    // and no period till all the query's reads have landed; a print asked
    // for at once waits for them; a query run meanwhile replaces the one
    // under way.
    testing::TestShop shop;
    testing::fillLedgerFixture(shop.db());
    shop.clock().current = QDateTime(kDay1, QTime(18, 0));
    // A piece of the SQL that only the totals statement is expected to hold; the observers use it
    // to tell that statement from the window's other reads.
    const QString totalling = QStringLiteral("AS 全部");
    // Atomic because the observers may be called on the worker while the test's thread goes on.
    std::atomic<int> onCounter{0};
    std::atomic<int> onWorker{0};
    // Two observers tell the connections apart: this one sees statements on the shop's own
    // connection, the one below sees the reads made for the window on a worker.
    shop.db().setStatementObserver([&](const QString& sql) { onCounter += sql.contains(totalling) ? 1 : 0; });
    common::gridReadObserver() = [&](const QString& sql) { onWorker += sql.contains(totalling) ? 1 : 0; };
    // Both observers refer to local counters. A failing check returns early from the test, and the
    // guard removes them on that path too.
    const auto unwatch = qScopeGuard([&] {
        shop.db().setStatementObserver({});
        common::gridReadObserver() = {};
    });
    QList<platform::A4Report> previews;
    platform::setA4Previewer([&](const platform::A4Report& r, QWidget*) { previews << r; });
    reports::Tbaobiao window;
    window.show();
    // Nothing waits between show() and these checks, so they see the window while its totals are
    // still being read.
    QCOMPARE(window.Edit3->text(), QStringLiteral("…"));
    QCOMPARE(window.Edit4->text(), QStringLiteral("…"));
    QVERIFY(window.Edit1->text().isEmpty());
    testing::keepGrab(&window, QStringLiteral("baobiao-reading"));

    // 打印明细报表 at once: the day's period, operators and grand total.
    window.BitBtn1->click();
    // The test did not wait for the query; the print did. The report, and the boxes checked after
    // it, therefore hold the complete figures of the day.
    QCOMPARE(previews.size(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("takings.pdf"));
    QVERIFY(testing::writeA4ReportPdf(previews.first(), pdf));
    const QString first = testing::pdfPagesCompact(pdf).value(0);
    const QString day = platform::shortDate(kDay1);
    // One argument fills both places marked %1, as the period starts and ends on the same day.
    QVERIFY2(first.startsWith(QStringLiteral("操作人员收款报表汇总报表开始日期：%1结束日期：%1").arg(day)), qPrintable(first.left(80)));
    QVERIFY2(first.contains(QStringLiteral("合计金额497.7明细报表")), qPrintable(first));
    QCOMPARE(window.Edit3->text(), QStringLiteral("147.6"));
    QCOMPARE(window.Edit4->text(), QStringLiteral("350.1"));
    QCOMPARE(window.Edit1->text(), day);

    // Every date asked for, then at once the second day alone: the second day's figures.
    window.CheckBox1->setChecked(true);
    window.BitBtn4->click();
    // The old figures and the old period have to go as soon as a new query starts, so that 147.6
    // is not read as the answer to the new question.
    QCOMPARE(window.Edit3->text(), QStringLiteral("…"));
    QVERIFY(window.Edit1->text().isEmpty());
    window.CheckBox1->setChecked(false);
    window.DateTimePicker1->setDate(kDay2);
    window.DateTimePicker2->setDate(kDay2);
    // Started while the query for every date may still be running. A late result of the earlier
    // one must not overwrite the figures of day two.
    window.BitBtn4->click();
    QVERIFY(window.waitForQuery());
    // This direct call runs on the test's own connection. It is the one totals statement that
    // onCounter is allowed to have seen.
    const reports::TakingsTotals second = reports::takingsTotals(shop.db(), Period::days(kDay2, kDay2));
    QCOMPARE(window.Edit3->text(), reports::moneyText(second.cash));
    QCOMPARE(window.Edit4->text(), reports::moneyText(second.recharge));
    QCOMPARE(window.Edit1->text(), platform::shortDate(kDay2));
    QCOMPARE(window.Edit2->text(), platform::shortDate(kDay2));
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总金额")), reports::moneyText(second.total));
    QCOMPARE(onCounter.load(), 1);  // the check just above
    // The window asked three times: on opening, for every date and for day two. The second was
    // replaced and may not have reached its totals statement, so at least two are required and not
    // exactly three.
    QVERIFY(onWorker.load() >= 2);
}

// ---- Printing ----

void TakingsTest::takingsStripAtEachWidth_data()
{
    // paper is the width of the roll and layout the width the strip is drawn for. They differ only
    // for 80 mm, which is drawn with the 76 mm layout. wide marks the 120 mm form. The settlement
    // strip runs over the same table.
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("wide");
    for (const char* margin : {"4", "2"}) {
        QTest::addRow("58 mm, margin %s", margin) << "58" << margin << 58 << 58 << false;
        QTest::addRow("76 mm, margin %s", margin) << "76" << margin << 76 << 76 << false;
        QTest::addRow("80 mm, margin %s", margin) << "80" << margin << 80 << 76 << false;
        QTest::addRow("120 mm, margin %s", margin) << "120" << margin << 120 << 120 << true;
    }
}

void TakingsTest::takingsStripAtEachWidth()
{
    QFETCH(QString, width);
    QFETCH(QString, margin);
    QFETCH(int, paper);
    QFETCH(int, layout);
    QFETCH(bool, wide);
    testing::TestShop shop;
    testing::fillLedgerFixture(shop.db());
    shop.db().exec(QStringLiteral("UPDATE 小票 SET 店铺 = '洁净洗衣店'"));
    shop.setSetting(QStringLiteral("宽度"), width);
    shop.setSetting(QStringLiteral("左边距"), margin);
    // Two copies, so the recorder has to count two prints from one click.
    shop.setSetting(QStringLiteral("份数"), QStringLiteral("2"));
    shop.clock().current = QDateTime(kDay2, QTime(18, 30, 5));
    testing::PrintRecorder printer;
    // Turned on before printing, because the checks on margins and text below work on the recorded
    // copies.
    printer->renderPdf = true;
    reports::Tbaobiao window;
    window.show();
    // The end date stays on the shop clock's today, day two, so the strip covers both days.
    window.DateTimePicker1->setDate(kDay1);
    window.BitBtn4->click();
    window.BitBtn3->click();
    QCOMPARE(printer->count(QStringLiteral("print")), 2);
    QCOMPARE(printer->copies.first().paper.paperWidthMm, paper);
    QCOMPARE(printer->copies.first().paper.layoutWidthMm, layout);
    // The strip's own margins: 5 mm at the top, 5.5 mm at the right, 15 mm at
    // the bottom; 5.5 mm at the left on 120 mm with the 4 mm set.
    const qreal left = margin == QLatin1String("4") ? (wide ? 5.5 : 4) : 2;
    QCOMPARE(printer->copies.first().paper.leftMarginMm, left);
    const QString differ = testing::receiptMarginsDiffer(printer->copies.first(), QMarginsF(left, 5, 5.5, 15));
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
    const QString text = pdfOf(printer.printer(), 0);
    // The wide form writes this colon in half width only when the margin is 2; the other forms
    // have the full-width one.
    const QString colon = wide && margin == QLatin1String("2") ? QStringLiteral(":") : QStringLiteral("：");
    for (const QString& expected :
         {QStringLiteral("洁净洗衣店"), QStringLiteral("收款报表"), QStringLiteral("开始日期") + colon + platform::shortDate(kDay1),
          QStringLiteral("结束日期") + colon + platform::shortDate(kDay2), QStringLiteral("收款员"), QStringLiteral("签字"),
          QStringLiteral("10001532"), QStringLiteral("20002280")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + text));
    // On 120 mm the time of printing follows the total directly; the narrow forms give it a label
    // of its own.
    if (wide)
        QVERIFY2(text.contains(QStringLiteral("合计:812打印日期时间:")), qPrintable(text));
    else
        QVERIFY2(text.contains(QStringLiteral("合计：812")) && text.contains(QStringLiteral("打印时间：18:30:05")),
                 qPrintable(text));
}

void TakingsTest::settlementStripAtEachWidth_data() { takingsStripAtEachWidth_data(); }

void TakingsTest::settlementStripAtEachWidth()
{
    QFETCH(QString, width);
    QFETCH(QString, margin);
    QFETCH(int, layout);
    QFETCH(bool, wide);
    testing::TestShop shop;
    testing::fillLedgerFixture(shop.db());
    shop.setSetting(QStringLiteral("店铺名称"), QStringLiteral("洁净洗衣店"));
    shop.setSetting(QStringLiteral("宽度"), width);
    shop.setSetting(QStringLiteral("左边距"), margin);
    testing::PrintRecorder printer;
    printer->renderPdf = true;
    reports::Tjiezhangdan statement;
    // The window is never shown. Setting the period and pressing the button has to be enough to
    // read the figures, fill the boxes and print.
    statement.setPeriod(kDay1, kDay2);
    statement.BitBtn1->click();
    QCOMPARE(printer->count(QStringLiteral("print")), 1);
    QCOMPARE(printer->copies.first().paper.layoutWidthMm, layout);
    // The statement's own margins: 5 mm at the top, 5.5 mm at the right, 15 mm at the bottom.
    const qreal left = margin == QLatin1String("4") ? 4 : 2;
    QCOMPARE(printer->copies.first().paper.leftMarginMm, left);
    const QString differ = testing::receiptMarginsDiffer(printer->copies.first(), QMarginsF(left, 5, 5.5, 15));
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
    // The box in the window has a blank before 张. In the strip's text below the blank is gone,
    // because pdfOf() removes it.
    QCOMPARE(statement.Edit5->text(), QStringLiteral("2 张"));
    const QString text = pdfOf(printer.printer(), 0);
    // The amounts are those of the "both days" row in settlement_data().
    QStringList expected{QStringLiteral("洁净洗衣店"), QStringLiteral("结账单"), QStringLiteral("总收入：812元"),
                         QStringLiteral("办新卡：2张"), QStringLiteral("金卡1"), QStringLiteral("普通卡1"),
                         QStringLiteral("新卡充值：500元"), QStringLiteral("续费充值：120.1元"), QStringLiteral("现金收入：191.9元"),
                         QStringLiteral("未付款：145.2元"), QStringLiteral("撤单合计：65.4元"), QStringLiteral("签字:")};
    // The wide form uses another label for the same recharge total, so the expected text depends
    // on the width.
    expected << (wide ? QStringLiteral("合计充值：620.1元") : QStringLiteral("总充值收入：620.1元"));
    for (const QString& e : expected)
        QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in ") + text));
}

void TakingsTest::failedPrintsSaySo_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<bool>("printerWorks");
    QTest::addColumn<int>("promptCopies");  // -1: no copies prompt
    QTest::addColumn<QString>("message");   // empty: silent
    QTest::addColumn<int>("printed");

    QTest::newRow("unknown width") << "90" << "1" << true << -1 << "打印失败：纸张宽度“90”不是 58、76、80 或 120" << 0;
    QTest::newRow("copies not a number") << "58" << "两" << true << -1 << "打印失败：打印份数“两”不是整数" << 0;
    QTest::newRow("printer fails") << "58" << "1" << false << -1 << "打印失败：打印机未能打印" << 0;
    // Choosing 0 copies in the prompt means not printing: nothing is sent and no message follows.
    QTest::newRow("zero copies in the prompt") << "58" << "1" << true << 0 << "" << 0;
    // With 0 copies nothing would be printed anyway, so the unknown width, an error in the first
    // row, is not reported here.
    QTest::newRow("zero copies with an unknown width") << "90" << "0" << true << -1 << "" << 0;
    QTest::newRow("two copies") << "76" << "2" << true << -1 << "" << 2;
}

namespace {

// A printer whose every print fails.
class BrokenPrinter : public testing::RecordingPrinter {
public:
    // The base class records the copy first and its result is dropped. The attempt can then be
    // counted although the print is reported as failed.
    bool print(const platform::ReceiptDocument& d, const platform::PaperLayout& p, QString& why) override
    {
        RecordingPrinter::print(d, p, why);
        return false;
    }
};

}  // namespace

void TakingsTest::failedPrintsSaySo()
{
    QFETCH(QString, width);
    QFETCH(QString, copies);
    QFETCH(bool, printerWorks);
    QFETCH(int, promptCopies);
    QFETCH(QString, message);
    QFETCH(int, printed);
    testing::TestShop shop;
    testing::fillLedgerFixture(shop.db());
    shop.setSetting(QStringLiteral("宽度"), width);
    shop.setSetting(QStringLiteral("份数"), copies);
    if (promptCopies >= 0)
        shop.setSetting(QStringLiteral("打印份数提示"), QStringLiteral("是"));
    auto recorder = printerWorks ? std::make_unique<testing::RecordingPrinter>() : std::make_unique<BrokenPrinter>();
    // Ownership moves to the print module two steps on. The plain pointer stays valid until the
    // previous printer is put back at the end, and no use of it may come after that.
    testing::RecordingPrinter* printer = recorder.get();
    auto previous = platform::setReceiptPrinter(std::move(recorder));
    // The prompt is modal and the print call waits for it, so the answer is scheduled beforehand.
    // The timer fires once, and it does nothing if no such prompt is up.
    if (promptCopies >= 0) {
        QTimer::singleShot(0, [promptCopies] {
            auto* prompt = qobject_cast<admin::Tdayinfenshu*>(QApplication::activeModalWidget());
            if (!prompt)
                return;
            prompt->spinner()->setValue(promptCopies);
            prompt->okButton()->click();
        });
    }
    // The same settings go through both strips: the settlement statement in the first round and
    // the takings in the second. Both have to give the same message.
    for (int round = 0; round < 2; ++round) {
        shop.prompts().clear();
        printer->copies.clear();
        if (round == 0) {
            reports::Tjiezhangdan statement;
            statement.setPeriod(kDay1, kDay1);
            statement.BitBtn1->click();
        } else {
            if (promptCopies >= 0)
                break;  // the prompt was answered once
            reports::Tbaobiao window;
            window.show();
            window.BitBtn3->click();
        }
        // A working printer gets as many copies as the row expects. A broken one gets exactly one:
        // the first failure is reported and no further copy is tried.
        const int tries = printerWorks ? printed : (message.isEmpty() ? 0 : 1);
        QCOMPARE(int(printer->copies.size()), tries);
        if (message.isEmpty())
            QVERIFY2(shop.prompts().shown.isEmpty(), qPrintable(shop.prompts().texts().join(QLatin1Char('|'))));
        else
            QCOMPARE(shop.prompts().texts(), QStringList{message});
    }
    platform::setReceiptPrinter(std::move(previous));
}

void TakingsTest::detailReportOnA4()
{
    testing::TestShop shop;
    testing::fillLedgerFixture(shop.db());
    // Enough rows to break over pages.
    shop.db().runInTransaction([&] {
        // 200 rows of 1.5 add 300 to the ledger. Over all dates that makes 1312 + 300 = 1612 and
        // 17 + 200 = 217 rows, the figures expected below.
        for (int i = 0; i < 200; ++i)
            members::RecordPayment(shop.db(), {members::payment::kCash, 1.5},
                                   {kDay2, QStringLiteral("12:00:00"), QStringLiteral("0003")});
    });
    shop.clock().current = QDateTime(kDay2, QTime(18, 0));
    QList<platform::A4Report> previews;
    platform::setA4Previewer([&](const platform::A4Report& r, QWidget*) { previews << r; });
    reports::Tbaobiao window;
    window.show();
    window.CheckBox1->setChecked(true);
    window.BitBtn4->click();
    window.BitBtn1->click();
    QCOMPARE(previews.size(), 1);
    const platform::A4Report& report = previews.first();
    QCOMPARE(report.title, QStringLiteral("操作人员收款报表"));
    // The first table is the summary by operator, the second the ledger lines, in the order they
    // are printed.
    QCOMPARE(report.tables.size(), 2);
    QCOMPARE(report.tables[1].rows.size(), 217);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("takings.pdf"));
    QVERIFY(testing::writeA4ReportPdf(report, pdf));
    const QStringList pages = testing::pdfPagesCompact(pdf);
    QVERIFY(pages.size() >= 3);
    // The framed summary by operator with the grand total, then the ledger rows.
    QVERIFY2(pages.first().startsWith(QStringLiteral("操作人员收款报表汇总报表开始日期：全部日期结束日期：全部日期"
                                                     "序号操作人员金额")),
             qPrintable(pages.first().left(120)));
    // Without blanks, row 1 with 0001 and 1032 is followed by row 2 with 0002 and 280. The sums
    // are those of the "all dates" row in takings_data(); the added rows belong to 0003.
    QVERIFY2(pages.first().contains(QStringLiteral("序号操作人员金额10001103220002280")), qPrintable(pages.first().left(300)));
    QVERIFY(pages.first().contains(QStringLiteral("合计金额1612明细报表序号收款金额操作人员类别日期时间1")));
    for (const QString& e : {QStringLiteral("日常收支-买洗衣液"), QStringLiteral("现金-撤单")})
        QVERIFY2(pages.join(QString()).contains(e), qPrintable(e));
    for (int p = 0; p < pages.size(); ++p) {
        // The first page starts with the title. Each later one has to repeat the column headings
        // above its rows.
        if (p > 0)
            QVERIFY2(pages.at(p).startsWith(QStringLiteral("序号收款金额操作人员类别日期时间")), qPrintable(pages.at(p).left(60)));
        // The date and time of printing at the left of every foot, "N of M" at the right.
        QVERIFY2(pages.at(p).endsWith(testing::a4PageFoot(QStringLiteral("2026-12-15 18:00:00"), p + 1, int(pages.size()))),
                 qPrintable(pages.at(p).right(60)));
    }
}

void TakingsTest::detailReportReadOnAWorker()
{
    // 打印明细报表 over a quarter of 20 000 ledger rows: the rows are read
    // again on the preview's worker, none on the counter's connection, and
    // every page is there, the last one shown. (How long the window's thread
    // is held meanwhile is bench_takings' figure.)
    testing::TestShop shop;
    constexpr int kRows = 20000;
    fillQuarter(shop.db(), kRows);
    // The clock stands after the quarter, so the query made on opening finds no rows, and the
    // large one runs only when the quarter is asked for.
    shop.clock().current = QDateTime(QDate(2026, 10, 8), QTime(18, 0));
    reports::Tbaobiao window;
    queryQuarter(window);
    QCOMPARE(window.DBGridEh2->rowCount(), kRows);

    std::atomic<int> ledgerOnCounter{0};
    // Set after the window's own query has landed, so the counter sees only what the report does.
    shop.db().setStatementObserver([&](const QString& sql) { ledgerOnCounter += sql.contains(QStringLiteral("收款记录")) ? 1 : 0; });
    const auto unwatch = qScopeGuard([&] { shop.db().setStatementObserver({}); });
    int pages = 0;
    QElapsedTimer waited;
    waited.start();
    // The click that opens the preview does not return until the preview closes. The poll runs in
    // the preview's event loop, drives it from there and closes it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<platform::ReportPreview*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        // Going to the last page forces the whole report to be there, not just the first pages.
        if (preview->isReady() && preview->currentPage() != preview->pageCount())
            preview->showPage(preview->pageCount());
        const bool lastShown = preview->isReady() && preview->pageIsDrawn(preview->pageCount());
        // Keeps polling until the last page is drawn or the time limit is reached. On the limit
        // pages stays 0, so the test fails below instead of hanging.
        if (!lastShown && waited.elapsed() < testing::kHangGuardMs)
            return;
        pages = lastShown ? preview->pageCount() : 0;
        poll.stop();
        // Closes the preview and so lets the click return. The timer is stopped first, so it
        // cannot send a second Escape.
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    poll.start(20);
    window.BitBtn1->click();
    // 20000 / 60 = 333, so more than 333 pages are required. It is a lower bound that a report cut
    // short would miss, not the exact number.
    QVERIFY2(pages > kRows / 60, qPrintable(QString::number(pages)));
    QCOMPARE(ledgerOnCounter.load(), 0);
}

void TakingsTest::detailReportPreparationStopsWhenCancelled()
{
    // The preview's source: named by the report and its period; its rows,
    // gathered on a worker, and its pages stop soon once the preview no longer
    // wants them and leave nothing; gathered again, they are all there.
    testing::TestShop shop;
    constexpr int kRows = 10000;
    fillQuarter(shop.db(), kRows);
    shop.clock().current = QDateTime(QDate(2026, 10, 8), QTime(18, 0));
    QList<platform::PreviewSource> sources;
    // Keeps the source instead of opening a preview, so the test can run its parts one by one.
    // init() does not remove this previewer; the guard below does, on early returns as well.
    platform::setA4SourcePreviewer([&](platform::PreviewSource source, QWidget*) { sources << source; });
    const auto restore = qScopeGuard([] {
        platform::setA4SourcePreviewer({});
        common::gridReadObserver() = {};
    });
    reports::Tbaobiao window;
    queryQuarter(window);
    window.BitBtn1->click();
    QCOMPARE(sources.size(), 1);
    // A copy, because a second source is added to the list further down.
    const platform::PreviewSource source = sources.first();
    QCOMPARE(source.title, QStringLiteral("操作人员收款报表"));
    QCOMPARE(source.fileName, QStringLiteral("操作人员收款报表_2026-07-01至2026-09-30"));

    // Cancelled as the worker starts reading the rows.
    QString error;
    // Starts as true, so the false checked below can only come from gather().
    bool gathered = true;
    {
        platform::PreviewProgress progress;
        // The observer is called as the ledger statement starts, and it cancels from there. The
        // cancelling thus falls inside the reading each time and depends on no timing.
        common::gridReadObserver() = [&](const QString& sql) {
            if (sql.contains(QStringLiteral("收款记录")))
                progress.cancel();
        };
        onWorker([&] { gathered = source.gather(progress, &error); });
        // The observer refers to progress, which ends with this block, so it has to go first. It
        // would also cancel the second gathering.
        common::gridReadObserver() = {};
        QVERIFY(!gathered);
        QCOMPARE(error, platform::previewCancelledText());
    }
    // Gathered again: every row, said as it went.
    platform::PreviewProgress progress;
    onWorker([&] { gathered = source.gather(progress, &error); });
    QVERIFY2(gathered, qPrintable(error));
    // The count runs up to the full number: 10000 / 10000. One argument fills both places.
    QCOMPARE(progress.text(), QStringLiteral("正在生成报表… %1 / %1 行").arg(kRows));
    // The first column is the running number, so the last row has to read 10000. Rows left over
    // from the cancelled gathering would push it higher.
    QCOMPARE(source.sheet().rows.last().value(0).toString(), QString::number(kRows));

    // The pages cancelled once their drawing is under way.
    {
        platform::PreviewProgress drawing;
        // Starts with a character in it, so an empty result shows that the cancelled call cleared
        // it and did not simply leave it alone.
        QByteArray pdf = "-";
        // A thread of its own and not onWorker(), which would wait for the end: the drawing has to
        // be cancelled while it runs.
        std::thread worker([&] { pdf = source.pdf(source.layout, drawing, &error); });
        // Waits until the progress text counts pages, with both a page sign and a slash in it.
        // Cancelling earlier would test the preparation and not the drawing.
        while (!drawing.text().contains(QStringLiteral(" 页")) || !drawing.text().contains(QStringLiteral(" / ")))
            std::this_thread::yield();
        drawing.cancel();
        // pdf and error are written by the worker, so they may be read only after the join.
        worker.join();
        QVERIFY(pdf.isEmpty());
        QCOMPARE(error, platform::previewCancelledText());
    }
    platform::PreviewProgress drawing;
    QByteArray pdf;
    onWorker([&] { pdf = source.pdf(source.layout, drawing, &error); });
    QVERIFY2(!pdf.isEmpty(), qPrintable(error));
    const QString said = drawing.text();
    QVERIFY2(said.endsWith(QStringLiteral(" 页")), qPrintable(said));
    // The text has the form "words n / m 页". Its blanks make n, the slash and m the fields 1 to 3,
    // and splitting at the slash gives the two numbers. They are equal when the last page has been
    // counted.
    const QStringList counted = said.section(QLatin1Char(' '), 1, 3).split(QStringLiteral(" / "));
    QCOMPARE(counted.value(0), counted.value(1));

    // Every date: the name says so.
    window.CheckBox1->setChecked(true);
    window.BitBtn4->click();
    window.BitBtn1->click();
    QCOMPARE(sources.size(), 2);
    QCOMPARE(sources.last().fileName, QStringLiteral("操作人员收款报表_全部日期"));
}

void TakingsTest::receiptNamedByTitleAndTime()
{
    testing::TestShop shop;
    // The seconds are there to be dropped: 15:30:12 becomes "1530" in the file name, without a
    // colon.
    shop.clock().current = QDateTime(QDate(2026, 12, 17), QTime(15, 30, 12));
    platform::ReceiptDocument receipt(QStringLiteral("收款报表"));
    receipt.heading(QStringLiteral("收款报表"));
    QCOMPARE(platform::receiptPreviewSource(receipt, {}).fileName, QStringLiteral("收款报表_2026-12-17 1530"));
}

void TakingsTest::unpaidWindow()
{
    testing::TestShop shop;
    testing::fillLedgerFixture(shop.db());
    shop.clock().current = QDateTime(kDay2, QTime(18, 0));
    reports::Tweifutongji window;
    window.show();
    // Every opening: all unpaid items of every day and customer, oldest first.
    QVERIFY(window.CheckBox1->isChecked());
    QVERIFY(window.allCustomers->isChecked());
    QCOMPARE(window.DBGridEh1->rowCount(), 5);
    QCOMPARE(window.DBGridEh1->textAt(0, QStringLiteral("收衣单号")), QStringLiteral("1000"));
    // Five rows but six pieces, so the footer adds up the quantities and does not count the rows.
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("数量")), QStringLiteral("6"));
    // 18.6 + 45.3 + 25 + 33.3 + 66.6 = 188.8, the items of the "all dates" row in unpaid_data().
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总价格")), QStringLiteral("188.8"));
    // Every row is unpaid: every row in red.
    for (int i = 0; i < window.DBGridEh1->rowCount(); ++i)
        QCOMPARE(window.DBGridEh1->rowColour(i), QColor(Qt::red));

    // The choice of customers and the dates take effect together with the click below. The two
    // walk-in items come to 45.3 + 25 = 70.3.
    window.walkIns->setChecked(true);
    window.CheckBox1->setChecked(false);
    window.DateTimePicker1->setDate(kDay1);
    window.DateTimePicker2->setDate(kDay2);
    window.BitBtn2->click();
    QCOMPARE(window.DBGridEh1->rowCount(), 2);
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总价格")), QStringLiteral("70.3"));

    window.members->setChecked(true);
    window.BitBtn2->click();
    // Order 1000 is a member's too, but it lies outside the two days. What remains is the two
    // items of 1008, 33.3 + 66.6 = 99.9.
    QCOMPARE(window.DBGridEh1->rowCount(), 2);
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("数量")), QStringLiteral("3"));
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总价格")), QStringLiteral("99.9"));
    testing::keepGrab(&window, QStringLiteral("weifutongji"));

    // Shown again: the filter starts over.
    window.hide();
    window.show();
    // All five rows are back, so showing the window again has dropped both the member filter and
    // the dates and has read the list anew.
    QCOMPARE(window.DBGridEh1->rowCount(), 5);
}

void TakingsTest::menuOpensOneTakingsWindow()
{
    testing::TestShop shop;
    app::TMAIN main;
    // Connects the menu items with their commands, so it has to come before the first use of N60.
    app::installMainCommands(main);
    QVERIFY(main.menuItem(QStringLiteral("N60"))->isEnabled());
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N60")));
    // The second call has to succeed as well, but by using the window that is already open. The
    // count below would be 2 if it had opened another.
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N60")));
    int open = 0;
    for (QWidget* w : main.childWindows()) {
        if (qobject_cast<reports::Tbaobiao*>(w)) {
            ++open;
            QCOMPARE(w->windowTitle(), QStringLiteral("操作人员收款报表/结账单"));
        }
    }
    QCOMPARE(open, 1);
}

// As in the tag tests, this provides the application object and runs the private slots, and the
// moc output follows because the class is declared here.
QTEST_MAIN(TakingsTest)
#include "tst_takings.moc"
