// The intake screen's 保存 driven like an operator: a walk-in ticket paid
// cash, a member ticket paid by card, a refused card, a ticket to the fen
// and back, and a failed save that keeps what was typed.

#include "members/membercard.h"
#include "members/memberledger.h"
#include "orders/intake/intakesavescreen.h"
#include "orders/intake/shouyifrm.h"
#include "orders/pickup/quyifrm.h"
#include "orders/pickup/ticklist.h"
#include "intakecounter.h"
#include "paymentscript.h"
#include "printrecorder.h"
#include "testshop.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace orders;
using namespace testing;

// Drives the intake screen's save from typed ticket to stored rows. Each test builds its own
// TestShop and PrintRecorder, installs the save, and then opens a Counter, whose screen it fills
// in through widgets or the Counter's typing helpers. Expected answers and passwords go in before
// pressSave, because the save asks for them while it runs. Afterwards the tests compare what was
// confirmed, the database rows, the recorded printouts and what is left on the screen. The
// fractional ticket goes on to the pickup screen, which cancels the rows the save has just
// written.
class IntakeScreenSaveTest : public QObject {
    Q_OBJECT
private slots:
    void saveWalkInTicketOnTheScreen();
    void saveMemberTicketPaidByCardOnTheScreen();
    void unknownCardAtSaveSetsDiscountTen();
    void fractionalTicketCancelledBackToTheFen();
    // Qt Test pairs this _data slot with the slot of the same name and runs that one once per row,
    // each time with a fresh shop.
    void saveFailureOnTheScreenKeepsWhatWasTyped_data();
    void saveFailureOnTheScreenKeepsWhatWasTyped();
};

// Covers the cash path: no password is asked for and no card or points row is written, but a
// payment row is. The form then moves to the next ticket while keeping the operator's settings.
void IntakeScreenSaveTest::saveWalkInTicketOnTheScreen()
{
    testing::TestShop shop;
    testing::PrintRecorder printer;
    installIntakeSave();
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    s.RzRadioGroup1->button(1)->click();
    QVERIFY(s.GroupBox2->isEnabled());
    s.Edit7->setText(QStringLiteral("李四"));
    s.Edit9->setText(QStringLiteral("13900002222"));
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("羽绒服"), QStringLiteral("50"), QStringLiteral("A1"));
    // No tag is given here, so the stored row must have an empty 衣架 while the first line keeps A1.
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("15"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("65"));
    // Changed after both lines are priced: the ticket must still save as 50 + 15 = 65, and the 9
    // must still be in the box for the next customer.
    s.ComboBox2->setEditText(QStringLiteral("9"));  // for the lines still to come
    s.DateTimePicker1->setDate(QDate(2026, 12, 30));
    s.DateTimePicker2->setDate(QDate(2026, 12, 14));  // the administrator back-dates the ticket
    // Set again after the intake date, so the pickup date checked below holds even if changing the
    // other picker moves this one.
    s.DateTimePicker1->setDate(QDate(2026, 12, 30));
    // A tag on an unsaved ticket reads 10; the save must turn it into 11.
    QCOMPARE(tagState(shop.db(), QStringLiteral("A1")), QStringLiteral("10"));
    shop.prompts().answers.enqueue(seams::Answer::Yes);  // print the receipt

    const QStringList confirmed = c.pressSave();
    QCOMPARE(confirmed, (QStringList{"65 元", "散客(现金支付)", "已付款", "正常取件"}));
    // The cash path hands the amount to the change window once. The card test expects this list to
    // stay empty.
    QCOMPARE(shop.payments().changeDue, QStringList{QStringLiteral("65")});
    QCOMPARE(shop.payments().passwordPrompts, 0);

    platform::Database& db = shop.db();
    QCOMPARE(rowsOf(db, QStringLiteral("收衣单"), {"收衣单号", "收衣经手人"}), QStringList{"收衣单号=1 收衣经手人=0001"});
    // Both items share one ticket number and one serial number. The serial 261216001 does not
    // follow the back-dated intake date, which is stored as 2026-12-14.
    QCOMPARE(rowsOf(db, QStringLiteral("收衣明细"),
                    {"收衣单号", "流水号", "顾客姓名", "联系电话", "顾客类型", "服装类型", "衣架", "总价格", "付款情况", "付款卡号",
                     "收衣日期", "预计取衣时间"}),
             (QStringList{"收衣单号=1 流水号=261216001 顾客姓名=李四 联系电话=13900002222 顾客类型=散客 服装类型=羽绒服 衣架=A1 "
                          "总价格=50 付款情况=已付款 付款卡号=现金 收衣日期=2026-12-14 预计取衣时间=2026-12-30",
                          "收衣单号=1 流水号=261216001 顾客姓名=李四 联系电话=13900002222 顾客类型=散客 服装类型=衬衫 衣架= "
                          "总价格=15 付款情况=已付款 付款卡号=现金 收衣日期=2026-12-14 预计取衣时间=2026-12-30"}));
    QCOMPARE(rowsOf(db, QStringLiteral("收款记录"), {"金额", "类别", "姓名", "优惠"}),
             QStringList{"金额=65 类别=现金 姓名=李四 优惠=1"});
    // Card use and points belong to members, so a walk-in sale must leave both tables empty.
    QVERIFY(rowsOf(db, QStringLiteral("会员刷卡记录"), {"总金额"}).isEmpty());
    QVERIFY(rowsOf(db, QStringLiteral("流水记录"), {"增减积分"}).isEmpty());
    QCOMPARE(tagState(db, QStringLiteral("A1")), QStringLiteral("11"));

    // The receipt of ticket 1, printed without a preview.
    QCOMPARE(printer->copies.size(), 1);
    QCOMPARE(printer->copies.first().kind, QStringLiteral("print"));
    const QStringList lines = printer->copies.first().document.plainLines();
    QVERIFY2(lines.contains(QStringLiteral("单号：1")), qPrintable(lines.join('\n')));
    QVERIFY(lines.filter(QStringLiteral("羽绒服")).size() == 1);

    // A new ticket on the screen: the next numbers, no lines, empty boxes.
    QCOMPARE(s.Label8->text(), QStringLiteral("2"));
    QCOMPARE(s.Label4->text(), QStringLiteral("261216002"));
    QVERIFY(s.lines().usedLines().isEmpty());
    QVERIFY(s.Edit7->text().isEmpty() && s.Edit9->text().isEmpty() && s.Edit4->text().isEmpty());
    // The next walk-in customer finds the screen as the operator left it:
    // still 散客, the same discount and the dates the administrator set.
    QCOMPARE(s.RzRadioGroup1->itemIndex(), 1);
    QVERIFY(s.GroupBox2->isEnabled() && !s.GroupBox1->isEnabled());
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("9"));
    QCOMPARE(s.DateTimePicker2->date(), QDate(2026, 12, 14));
    QCOMPARE(s.DateTimePicker1->date(), QDate(2026, 12, 30));
    QCOMPARE(s.RzRadioGroup2->itemIndex(), 0);
    QCOMPARE(s.RadioGroup1->itemIndex(), 0);
    QCOMPARE(s.focusWidget(), s.Edit7);
}

// Covers the card path: one password prompt, the balance reduced, points added and a single card
// row for the whole ticket, with nothing in the cash table.
void IntakeScreenSaveTest::saveMemberTicketPaidByCardOnTheScreen()
{
    testing::TestShop shop;
    testing::PrintRecorder printer;
    installIntakeSave();
    Counter c(shop);
    Tshouyi& s = c.screen;
    // Starting from 7 shows that points are added and not overwritten: 7 + 52 = 59, where an
    // overwrite would leave 52.
    shop.db().exec(QStringLiteral("UPDATE 会员信息 SET 积分 = 7"));
    c.typeMemberTicket(shop.db());
    QCOMPARE(s.Edit4->text(), QStringLiteral("52"));
    // The balance left after paying, shown before the save: 100 - 52 = 48.
    QCOMPARE(s.Edit26->text(), QStringLiteral("48"));
    shop.payments().typePassword(QStringLiteral("123"));
    shop.prompts().answers.enqueue(seams::Answer::Yes);

    const QStringList confirmed = c.pressSave();
    QCOMPARE(confirmed, (QStringList{"52 元", "会员(会员卡支付)", "已付款", "正常取件"}));
    QCOMPARE(shop.payments().passwordPrompts, 1);
    QVERIFY(shop.payments().changeDue.isEmpty());

    platform::Database& db = shop.db();
    QCOMPARE(rowsOf(db, QStringLiteral("会员信息"), {"卡内金额", "积分"}), QStringList{"卡内金额=48 积分=59"});
    QCOMPARE(rowsOf(db, QStringLiteral("收衣单"), {"收衣单号"}), QStringList{"收衣单号=1"});
    // Both rows carry 48 in 备注5, the balance after the whole ticket. A running balance would have
    // put 60 on the first row, after its 40.
    QCOMPARE(rowsOf(db, QStringLiteral("收衣明细"),
                    {"会员卡号", "顾客姓名", "顾客类型", "服装类型", "衣架", "折扣", "总价格", "优惠", "付款卡号", "付款姓名", "备注5"}),
             (QStringList{"会员卡号=8001 顾客姓名=张三 顾客类型=会员 服装类型=羽绒服 衣架=A1 折扣=8 总价格=40 优惠=40 "
                          "付款卡号=8001 付款姓名=张三 备注5=48",
                          "会员卡号=8001 顾客姓名=张三 顾客类型=会员 服装类型=衬衫 衣架=A2 折扣=8 总价格=12 优惠=12 "
                          "付款卡号=8001 付款姓名=张三 备注5=48"}));
    // Two items make one card row: the count goes into the description and the amount is the sum,
    // 40 + 12 = 52.
    QCOMPARE(rowsOf(db, QStringLiteral("会员刷卡记录"), {"说明", "收衣单号", "会员卡号", "总金额"}),
             QStringList{"说明=" + members::card::intake(2) + " 收衣单号=1 会员卡号=8001 总金额=52"});
    QCOMPARE(rowsOf(db, QStringLiteral("流水记录"), {"会员卡号", "增减积分", "增减原因"}),
             QStringList{"会员卡号=8001 增减积分=52 增减原因=收件积分"});
    QVERIFY(rowsOf(db, QStringLiteral("收款记录"), {"金额"}).isEmpty());
    QCOMPARE(tagState(db, QStringLiteral("A2")), QStringLiteral("11"));

    QCOMPARE(printer->copies.size(), 1);
    const QStringList lines = printer->copies.first().document.plainLines();
    QVERIFY2(lines.contains(QStringLiteral("单号：1")), qPrintable(lines.join('\n')));
    QVERIFY(!lines.filter(QStringLiteral("8001")).isEmpty());

    QCOMPARE(s.Label8->text(), QStringLiteral("2"));
    QVERIFY(s.lines().usedLines().isEmpty());
    QVERIFY(s.Edit1->text().isEmpty() && s.Edit2->text().isEmpty() && s.Edit26->text().isEmpty());
}

// The card number is looked up again at save time, so one changed after the lines were typed is
// refused before anything is written.
void IntakeScreenSaveTest::unknownCardAtSaveSetsDiscountTen()
{
    testing::TestShop shop;
    testing::PrintRecorder printer;
    installIntakeSave();
    Counter c(shop);
    Tshouyi& s = c.screen;
    c.typeMemberTicket(shop.db());
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("8"));  // the member's discount
    // Only the number is replaced; the lines and the discount still come from the valid member, so
    // the checks below show what the refusal itself resets.
    s.Edit1->setText(QStringLiteral("9999"));  // a card no member has

    c.pressSave();
    QVERIFY(shop.prompts().sawText(members::counterCardMessages().unknown));
    // Discounts are in tenths, so 10 is full price: the refused card's 8 must not carry over to
    // whoever pays next.
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("10"));
    QVERIFY(s.Edit1->text().isEmpty() && s.Edit2->text().isEmpty());
    QVERIFY(rowsOf(shop.db(), QStringLiteral("收衣明细"), {"id"}).isEmpty());
    QCOMPARE(s.lines().usedCount(), 2);  // the ticket stays for the right card
}

// Checks that rounding loses no fen on the way out or back: the rows must add up to the amount
// charged, and cancelling them must restore the card exactly.
void IntakeScreenSaveTest::fractionalTicketCancelledBackToTheFen()
{
    testing::TestShop shop;
    testing::PrintRecorder printer;
    installIntakeSave();
    Counter c(shop);
    Tshouyi& s = c.screen;
    shop.db().exec(QStringLiteral("UPDATE 会员信息 SET 密码 = '123', 积分 = 7"));
    // Two items of 12.35 at 9.5: 11.7325 each, 23.465 charged as 23.47.
    s.ComboBox2->setEditText(QStringLiteral("9.5"));
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("12.35"));
    s.ComboBox2->setEditText(QStringLiteral("9.5"));
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("12.35"));
    shop.payments().typePassword(QStringLiteral("123"));
    shop.prompts().answers.enqueue(seams::Answer::No);
    const QStringList confirmed = c.pressSave();
    QCOMPARE(confirmed.value(0), QStringLiteral("23.47 元"));
    platform::Database& db = shop.db();
    QCOMPARE(db.scalar(QStringLiteral("SELECT 卡内金额 FROM 会员信息")).toDouble(), 76.53);
    // The second row takes the rounding remainder: 11.73 + 11.74 = 23.47. Rounding each item alone
    // would give 11.73 twice, 23.46, one fen less than the card paid.
    QCOMPARE(rowsOf(db, QStringLiteral("收衣明细"), {"总价格"}), (QStringList{"总价格=11.73", "总价格=11.74"}));
    const double points = db.scalar(QStringLiteral("SELECT 积分 FROM 会员信息")).toDouble();
    // Only a rise is required, not an exact award; it gives the return to 7 after the cancellation
    // something to prove.
    QVERIFY(points > 7);

    // Both items cancelled at the pickup screen: the card is back at 100 to the fen.
    Tquyi pickup;
    pickup.show();
    // The list is filled straight from the saved rows, so the cancellation works on exactly what
    // the save stored.
    pickup.ListView1->fill(db.select(QStringLiteral("SELECT * FROM 收衣明细")), true);
    pickup.BitBtn7->click();
    QCOMPARE(rowsOf(db, QStringLiteral("收衣明细"), {"撤单标志"}), (QStringList{"撤单标志=是", "撤单标志=是"}));
    // 76.53 + 11.73 + 11.74 = 100, and the points earned by this ticket are gone again.
    QCOMPARE(rowsOf(db, QStringLiteral("会员信息"), {"卡内金额", "积分"}), QStringList{"卡内金额=100 积分=7"});
    // SQLite's total() gives 0.0 even with no rows, so this checks the net amount and not how many
    // rows there are. Comparing with 0.0 leaves no tolerance, so even a tiny floating-point
    // remainder would fail.
    QCOMPARE(db.scalar(QStringLiteral("SELECT total(总金额) FROM 会员刷卡记录")).toDouble(), 0.0);
}

// The two rows bracket the save: a failure at the first write has nothing to undo, while one at
// the last write needs every earlier change rolled back.
void IntakeScreenSaveTest::saveFailureOnTheScreenKeepsWhatWasTyped_data()
{
    // The points row is the first write of the save, the card row the last.
    QTest::addColumn<QString>("failingTable");
    QTest::newRow("first write") << "流水记录";
    QTest::newRow("last write") << "会员刷卡记录";
}

// A failed save must be all or nothing in the database and leave the form ready for a retry, which
// must then charge the member once.
void IntakeScreenSaveTest::saveFailureOnTheScreenKeepsWhatWasTyped()
{
    QFETCH(QString, failingTable);
    testing::TestShop shop;
    testing::PrintRecorder printer;
    installIntakeSave();
    Counter c(shop);
    Tshouyi& s = c.screen;
    c.typeMemberTicket(shop.db());
    // Created after the ticket is typed, so only the save runs into it. RAISE(ABORT) undoes just
    // the failing statement and leaves an open transaction open, so earlier writes disappear only
    // if the save rolls back.
    shop.db().exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON ") + failingTable +
                   QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    shop.payments().typePassword(QStringLiteral("123"));

    c.pressSave();
    QCOMPARE(shop.prompts().shown.last().kind, QStringLiteral("message"));
    QVERIFY(!shop.prompts().sawText(QStringLiteral("收件保存成功！打印小票吗？点“是”打印；点“否”不打印！")));
    QVERIFY(shop.prompts().shown.last().text.contains(QStringLiteral("boom")));

    platform::Database& db = shop.db();
    // Selecting rowid lets one query serve all five tables, whatever their columns.
    for (const char* table : {"收衣单", "收衣明细", "会员刷卡记录", "流水记录", "收款记录"})
        QVERIFY2(rowsOf(db, QString::fromUtf8(table), {"rowid"}).isEmpty(), table);
    QCOMPARE(rowsOf(db, QStringLiteral("会员信息"), {"卡内金额", "积分"}), QStringList{"卡内金额=100 积分=0"});
    QCOMPARE(tagState(db, QStringLiteral("A1")), QStringLiteral("10"));
    QCOMPARE(tagState(db, QStringLiteral("A2")), QStringLiteral("10"));
    QVERIFY(printer->copies.isEmpty());

    // The screen keeps the ticket as typed; saving again after the fault goes through.
    QCOMPARE(s.Label8->text(), QStringLiteral("1"));
    QCOMPARE(s.Edit1->text(), QStringLiteral("8001"));
    QCOMPARE(s.Edit2->text(), QStringLiteral("张三"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("52"));
    QCOMPARE(c.line(0).itemName, QStringLiteral("羽绒服"));
    QCOMPARE(c.line(1).tag, QStringLiteral("A2"));
    db.exec(QStringLiteral("DROP TRIGGER boom"));
    shop.payments().typePassword(QStringLiteral("123"));
    shop.prompts().answers.enqueue(seams::Answer::No);
    c.pressSave();
    QCOMPARE(rowsOf(db, QStringLiteral("收衣明细"), {"服装类型", "衣架"}), (QStringList{"服装类型=羽绒服 衣架=A1", "服装类型=衬衫 衣架=A2"}));
    // One charge for two attempts: 100 - 52 = 48 and 0 + 52 = 52.
    QCOMPARE(rowsOf(db, QStringLiteral("会员信息"), {"卡内金额", "积分"}), QStringList{"卡内金额=48 积分=52"});
    QCOMPARE(s.Label8->text(), QStringLiteral("2"));
}

// QTEST_MAIN supplies the QApplication that widgets need. The .moc include must stay because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(IntakeScreenSaveTest)
#include "tst_intakescreensave.moc"
