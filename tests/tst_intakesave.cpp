// What the intake save relies on: the points an amount earns, the numbers of
// tickets, running numbers and item rows, and the three small dialogs.

#include "common/keyfilters.h"
#include "members/buxianjinfrm.h"
#include "orders/intake/numbering.h"
#include "orders/intake/points.h"
#include "orders/intake/shoujiantishifrm.h"
#include "members/zhaolingfrm.h"
#include "testshop.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace orders;

namespace {

// The ticket number is fixed at 1 because the numbering under test reads the id and the 流水号, not
// the ticket an item belongs to.
void addItem(platform::Database& db, qint64 id, const QString& runningNumber)
{
    db.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 收衣单号, 流水号) VALUES (?, 1, ?)"), {id, runningNumber});
}

}  // namespace

// Slots that touch the database build their own TestShop, so rows, settings, the clock and
// recorded prompts don't carry over from one test or data row to the next. A slot with a _data
// partner runs once for every row of that table.
class IntakeSaveTest : public QObject {
    Q_OBJECT
private slots:
    void points_data();
    void points();
    void pointsReadFromShopParameters_data();
    void pointsReadFromShopParameters();
    void ticketAndLineNumbers();
    void runningNumber_data();
    void runningNumber();
    void runningNumberFollowsWorkstationDay();
    void keyFilter_data();
    void keyFilter();
    void topUp_data();
    void topUp();
    void topUpQuitAndReset();
    void topUpEmptiedBoxReadsZero();
    void changeCalculator();
    void confirmation_data();
    void confirmation();
};

// The amount is divided by the ratio. Mode 1 then rounds to the nearest whole point, and the other
// modes tried here drop the fraction. 125 / 10 = 12.5 must give 13, where rounding halves to the
// even number would give 12. A ratio of zero or less earns nothing instead of dividing by it.
void IntakeSaveTest::points_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("points");

    QTest::newRow("45 rounds up") << "45" << 10.0 << 1 << "5";
    QTest::newRow("8 rounds up") << "8" << 10.0 << 1 << "1";
    QTest::newRow("125 half goes up") << "125" << 10.0 << 1 << "13";
    QTest::newRow("135 half goes up") << "135" << 10.0 << 1 << "14";
    QTest::newRow("44 rounds down") << "44" << 10.0 << 1 << "4";
    QTest::newRow("45 cut") << "45" << 10.0 << 2 << "4";
    QTest::newRow("8 cut") << "8" << 10.0 << 2 << "0";
    QTest::newRow("other mode cuts") << "59.9" << 10.0 << 0 << "5";
    // The blanks around the amount must not turn it into text that earns nothing: 87.5 / 1 rounds
    // to 88.
    QTest::newRow("ratio 1") << " 87.5 " << 1.0 << 1 << "88";
    QTest::newRow("ratio 3 repeating") << "10" << 3.0 << 1 << "3";
    QTest::newRow("ratio 0 is off") << "45" << 0.0 << 1 << "0";
    QTest::newRow("negative ratio is off") << "45" << -10.0 << 1 << "0";
    QTest::newRow("switched off") << "45" << 999999999.0 << 1 << "0";
    // Even this amount comes to about 0.0001 point at such a ratio, so rounding still leaves 0.
    QTest::newRow("switched off, huge amount") << "99999" << 999999999.0 << 1 << "0";
    QTest::newRow("empty amount") << "  " << 10.0 << 1 << "0";
    QTest::newRow("text amount") << "abc" << 10.0 << 1 << "0";
    // Cutting goes toward zero: -45 / 10 = -4.5 becomes -4, where rounding down to the lower
    // number would give -5.
    QTest::newRow("negative amount cut") << "-45" << 10.0 << 2 << "-4";
}

void IntakeSaveTest::points()
{
    QFETCH(QString, amount);
    QFETCH(double, ratio);
    QFETCH(int, mode);
    QFETCH(QString, points);
    QCOMPARE(PointsForAmount(amount, PointsRule{ratio, mode}), points);
}

void IntakeSaveTest::pointsReadFromShopParameters_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("points");
    QTest::newRow("shipped: 1 yuan a point, rounding") << QString() << "46";
    // 45.5 / 10 = 4.55, so the expected 4 also proves that the stored mode is read; with rounding
    // it would be 5.
    QTest::newRow("10 yuan a point, cutting") << "UPDATE 会员参数 SET 积分比例 = 10, 方式 = 2" << "4";
    QTest::newRow("ratio 0") << "UPDATE 会员参数 SET 积分比例 = 0" << "0";
    QTest::newRow("switched off") << "UPDATE 会员参数 SET 积分比例 = 999999999, 贡献积分 = 0, 方式 = 1" << "0";
    QTest::newRow("no parameters") << "DELETE FROM 会员参数" << "0";
}

void IntakeSaveTest::pointsReadFromShopParameters()
{
    QFETCH(QString, setup);
    QFETCH(QString, points);
    testing::TestShop shop;
    // An empty setup leaves the parameters as a new TestShop has them, which is the shipped case.
    if (!setup.isEmpty())
        shop.db().exec(setup);
    QCOMPARE(PointsForAmount(shop.db(), QStringLiteral("45.5")), points);
}

// Both numbers are one more than the largest stored, and 1 on an empty table. The larger value is
// inserted first each time (41 before 7, 99 before 12), so taking the latest row instead of the
// largest would be noticed.
void IntakeSaveTest::ticketAndLineNumbers()
{
    testing::TestShop shop;
    auto& db = shop.db();
    QCOMPARE(NextTicketNumber(db), qint64(1));
    QCOMPARE(NextLineId(db), qint64(1));
    db.exec(QStringLiteral("INSERT INTO 收衣单 (收衣单号, 收衣经手人) VALUES (41, '0001'), (7, '0001')"));
    addItem(db, 99, QStringLiteral("261216001"));
    addItem(db, 12, QStringLiteral("261216002"));
    QCOMPARE(NextTicketNumber(db), qint64(42));
    QCOMPARE(NextLineId(db), qint64(100));
    // Inside one transaction the items of a ticket get consecutive ids.
    db.runInTransaction([&] {
        // NextLineId() has to see the insert made just before it although nothing is committed
        // yet; otherwise it would return 100 three times.
        for (int i = 0; i < 3; ++i)
            addItem(db, NextLineId(db), QStringLiteral("261216003"));
    });
    // The inner query does the sorting because group_concat joins the rows in the order they reach
    // it.
    QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM 收衣明细 WHERE 流水号 = '261216003' ORDER BY id)")).toString(),
             QStringLiteral("100,101,102"));
}

// A running number is the day as yyMMdd followed by a counter of at least three digits. The next
// one comes from the largest counter stored for that day, so gaps are not filled: 003, 011 and 002
// lead to 012.
void IntakeSaveTest::runningNumber_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("next");

    QTest::newRow("first of the day") << QStringList{} << "261216001";
    // The last value is longer than the others but still begins with 261215, so it belongs to the
    // day before and must not raise the counter.
    QTest::newRow("other days ignored") << QStringList{"261215007", "261217001", "2612150999"} << "261216001";
    QTest::newRow("largest plus one") << QStringList{"261216003", "261216011", "261216002"} << "261216012";
    QTest::newRow("999 then 1000") << QStringList{"261216998", "261216999"} << "2612161000";
    QTest::newRow("1000 then 1001") << QStringList{"261216999", "2612161000"} << "2612161001";
    // As text, 261216999 sorts after 2612161009 because 9 is greater than 1. Compared that way the
    // next number would be 1000, which is already stored.
    QTest::newRow("past 999 compared as numbers") << QStringList{"2612161000", "261216999", "2612161009"} << "2612161010";
    // A bare day prefix has no counter and the empty string has no day; neither may disturb the
    // 004 that counts.
    QTest::newRow("non-numeric suffix ignored") << QStringList{"261216004", "261216X99", "261216", ""} << "261216005";
}

void IntakeSaveTest::runningNumber()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, next);
    testing::TestShop shop;
    qint64 id = 1;
    // The ids just need to differ; the stored numbers go in unsorted, as the data row lists them.
    for (const QString& s : stored)
        addItem(shop.db(), id++, s);
    QCOMPARE(NextRunningNumber(shop.db(), QDate(2026, 12, 16)), next);
}

// Without a date argument the day comes from the workstation clock, which the test sets by hand to
// stand two seconds before midnight.
void IntakeSaveTest::runningNumberFollowsWorkstationDay()
{
    testing::TestShop shop;
    auto& db = shop.db();
    shop.clock().current = QDateTime(QDate(2026, 12, 16), QTime(23, 59, 58));
    // A number is not reserved by asking for it. It has to be stored before the next call, or that
    // call would return 001 again.
    addItem(db, 1, NextRunningNumber(db));
    addItem(db, 2, NextRunningNumber(db));
    QCOMPARE(NextRunningNumber(db), QStringLiteral("261216003"));
    // A ticket saved after midnight carries the new day's number.
    shop.clock().current = QDateTime(QDate(2026, 12, 17), QTime(0, 0, 1));
    // No stored row begins with 261217, so the counter starts over although 261216 has reached
    // 002.
    QCOMPARE(NextRunningNumber(db), QStringLiteral("261217001"));
    // New year: yyMMdd.
    shop.clock().current = QDateTime(QDate(2027, 1, 2), QTime(8, 0));
    QCOMPARE(NextRunningNumber(db), QStringLiteral("270102001"));
}

void IntakeSaveTest::keyFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("numeric");
    QTest::addColumn<QString>("decimal");
    QTest::newRow("digits and point") << "12.5" << "12.5" << "12.5";
    // The minus sign is the one difference between the two filters in this table: the numeric box
    // keeps -3, the decimal box drops the sign and keeps 3.
    QTest::newRow("minus") << "-3" << "-3" << "3";
    // Signs and the letter e can be part of a floating-point number, yet both filters drop them.
    QTest::newRow("letters and signs") << "a1+b2e" << "12" << "12";
}

void IntakeSaveTest::keyFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, numeric);
    QFETCH(QString, decimal);
    QLineEdit n, d;
    common::NumericKeyFilter(&n);
    common::DecimalKeyFilter(&d);
    QTest::keyClicks(&n, typed);
    QTest::keyClicks(&d, typed);
    QCOMPARE(n.text(), numeric);
    QCOMPARE(d.text(), decimal);
    // Editing keys have to pass the filter too, or a typing mistake could not be taken back. From
    // 12.5 one Backspace leaves 12. with its point.
    QTest::keyClick(&n, Qt::Key_Backspace);
    QCOMPARE(n.text(), numeric.chopped(1));
    // Only ASCII digits count.
    QVERIFY(!common::numericCharAllowed(QChar(0xFF11)));
    // U+FF11 is the full-width digit one. QChar::isDigit() accepts it, so the filters cannot rest
    // on that test alone.
    QVERIFY(!common::decimalCharAllowed(QChar(0xFF11)));
}

// A refused row has no amount because topUp() compares the amount just for accepted ones. The
// minimum itself is enough, and a larger sum is taken whole, not cut down to the minimum.
void IntakeSaveTest::topUp_data()
{
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");

    const QString refused5 = QStringLiteral("对不起，至少要补现金：5元！");
    QTest::newRow("below minimum") << "5" << "4" << false << QString() << refused5;
    QTest::newRow("equal is enough") << "5" << "5" << true << "5" << QString();
    QTest::newRow("more is booked whole") << "5" << "20" << true << "20" << QString();
    QTest::newRow("fractional shortfall") << "12.3" << "12.3" << true << "12.3" << QString();
    QTest::newRow("one fen short") << "12.3" << "12.29" << false << QString() << QStringLiteral("对不起，至少要补现金：12.3元！");
    // The result has at most two decimals, with a half fen going up: 12.345 becomes 12.35.
    QTest::newRow("rounded to fen") << "1" << "12.345" << true << "12.35" << QString();
    // The box lets a second point through, so the text has to be checked again when 确定 is pressed.
    QTest::newRow("not a number") << "5" << "1.2.3" << false << QString() << QStringLiteral("“1.2.3”不是有效的金额！");
}

void IntakeSaveTest::topUp()
{
    QFETCH(QString, minimum);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    // Created before the dialog, so it is destroyed after it and still records whatever the dialog
    // asks or reports.
    testing::TestShop shop;
    members::Tbuxianjin dialog;
    // The minimum has to be set before show(), since showing copies it into Edit1 and resets
    // TopUpAccepted.
    dialog.MinimumTopUp = minimum;
    dialog.show();
    QCOMPARE(dialog.Edit1->text(), minimum);
    QVERIFY(!dialog.TopUpAccepted);

    // Edit1 already holds the minimum. Without selecting it first, the typed digits would be added
    // to it instead of replacing it.
    dialog.Edit1->selectAll();
    QTest::keyClicks(dialog.Edit1, typed);
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);  // Enter presses 确定

    QCOMPARE(dialog.TopUpAccepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    if (accepted) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.TopUpAmount, amount);
        QVERIFY(shop.prompts().shown.isEmpty());
    } else {
        QCOMPARE(shop.prompts().shown.size(), 1);
        QCOMPARE(shop.prompts().shown.first().text, message);
        QCOMPARE(shop.prompts().shown.first().icon, seams::Icon::Error);
        QCOMPARE(shop.prompts().shown.first().title, QStringLiteral("提示"));
        // Still open for another try.
        dialog.Edit1->setText(QStringLiteral("50"));
        // The refused try must leave nothing behind that blocks a second one: 50 is above both
        // minimums used in the refused rows and is accepted as it stands.
        dialog.BitBtn1->click();
        QVERIFY(dialog.TopUpAccepted);
        QCOMPARE(dialog.TopUpAmount, QStringLiteral("50"));
    }
}

void IntakeSaveTest::topUpQuitAndReset()
{
    testing::TestShop shop;
    members::Tbuxianjin dialog;
    dialog.MinimumTopUp = QStringLiteral("8");
    dialog.show();
    // The prefilled minimum can be confirmed without typing anything.
    dialog.BitBtn1->click();
    QVERIFY(dialog.TopUpAccepted);
    QCOMPARE(dialog.TopUpAmount, QStringLiteral("8"));

    // Shown again: reset, and 退出 leaves it refused.
    dialog.MinimumTopUp = QStringLiteral("3");
    dialog.show();
    // The flag from the first showing must be gone at once. Otherwise leaving with 退出 would still
    // look like an accepted top-up to the caller.
    QVERIFY(!dialog.TopUpAccepted);
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("3"));
    dialog.BitBtn2->click();
    QVERIFY(!dialog.TopUpAccepted);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    // The close box (or Escape) likewise.
    dialog.show();
    QTest::keyClick(dialog.Edit1, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.TopUpAccepted);
    QVERIFY(shop.prompts().shown.isEmpty());
}

void IntakeSaveTest::topUpEmptiedBoxReadsZero()
{
    testing::TestShop shop;
    members::Tbuxianjin dialog;
    dialog.MinimumTopUp = QStringLiteral("5");
    dialog.show();
    // Backspace deletes to the left of the cursor, so the cursor goes behind the 5 first.
    dialog.Edit1->end(false);
    QTest::keyClick(dialog.Edit1, Qt::Key_Backspace);
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("0"));
    // The "0" is selected, so the next digit replaces it.
    QTest::keyClicks(dialog.Edit1, QStringLiteral("7"));
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("7"));
}

// Label4 holds the amount due, Edit1 the money handed over and Label5 the change. A change of
// Edit1's text recalculates Label5, so the tests below set Label4 first and Edit1 after it.
void IntakeSaveTest::changeCalculator()
{
    testing::TestShop shop;
    members::Tzhaoling dialog;
    dialog.Label4->setText(QStringLiteral("45"));
    dialog.Edit1->clear();
    dialog.Label5->clear();
    dialog.show();

    QTest::keyClicks(dialog.Edit1, QStringLiteral("100"));
    QCOMPARE(dialog.Label5->text(), QStringLiteral("55"));
    // Letters never reach the box; a text that is no number leaves the change.
    QTest::keyClicks(dialog.Edit1, QStringLiteral("x"));
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("100"));
    // The filter looks at single characters, so two points are possible. Neither 100. nor 100..
    // may move the change away from 100 - 45 = 55.
    QTest::keyClicks(dialog.Edit1, QStringLiteral("."));
    QTest::keyClicks(dialog.Edit1, QStringLiteral("."));
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("100.."));
    QCOMPARE(dialog.Label5->text(), QStringLiteral("55"));

    dialog.Label4->setText(QStringLiteral("45.3"));
    dialog.Edit1->setText(QStringLiteral("50"));
    // 50 - 45.3 must read 4.7; a plain double subtraction can leave a tail of stray digits.
    QCOMPARE(dialog.Label5->text(), QStringLiteral("4.7"));
    dialog.Edit1->setText(QStringLiteral("40"));
    // Too little money shows as a negative change: 40 - 45.3 = -5.3.
    QCOMPARE(dialog.Label5->text(), QStringLiteral("-5.3"));

    // Enter closes it; so does 确定.
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    dialog.show();
    dialog.BitBtn1->click();
    QVERIFY(!dialog.isVisible());
    QVERIFY(shop.prompts().shown.isEmpty());
}

void IntakeSaveTest::confirmation_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("核对无误，继续") << "BitBtn1" << true;
    QTest::newRow("有错误，重新修改") << "BitBtn3" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("Enter on the focused first button") << "enter" << true;
}

void IntakeSaveTest::confirmation()
{
    QFETCH(QString, how);
    QFETCH(bool, confirmed);
    Tshoujiantishi dialog;
    dialog.Label2->setText(QStringLiteral("45元"));
    dialog.Label3->setText(QStringLiteral("会员"));
    dialog.Label8->setText(QStringLiteral("已付款"));
    dialog.Label12->setText(QStringLiteral("普通"));
    // The flag starts as the opposite of the expected result, so a way out that left it unset
    // would fail.
    dialog.Confirmed = !confirmed;
    dialog.show();
    // Keyboard focus is settled once the window is active; before that focusWidget() may still be
    // null.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.BitBtn1);
    // Without a close button in the frame, the operator has to answer through the buttons or the
    // keyboard.
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));

    if (how == QLatin1String("BitBtn1"))
        dialog.BitBtn1->click();
    else if (how == QLatin1String("BitBtn3"))
        dialog.BitBtn3->click();
    else if (how == QLatin1String("escape"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Confirmed, confirmed);
}

QTEST_MAIN(IntakeSaveTest)
#include "tst_intakesave.moc"
