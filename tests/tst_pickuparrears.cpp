// Arrears at the pickup counter and in the arrears window: the question at
// hand-over, settling by card (with a top-up) or cash across tickets, items
// paid meanwhile, a failed save, and the keyboard walk through the counter
// with its arrears panel.

#include "common/keyfilters.h"
#include "common/session.h"
#include "members/membercard.h"
#include "orders/pickup/arrears.h"
#include "orders/pickup/arrearspanel.h"
#include "orders/pickup/pickup.h"
#include "orders/pickup/qiankuanjiezhangfrm.h"
#include "orders/pickup/qiankuantishifrm.h"
#include "orders/pickup/quyifrm.h"
#include "orders/pickup/ticklist.h"
#include "paymentscript.h"
#include "pickupfixture.h"
#include "printrecorder.h"
#include "shoprows.h"
#include "testshop.h"
#include "waits.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace orders;
using namespace testing::pickup;

// Every test builds its own TestShop, so rows, scripted answers and recorded prompts never carry
// over. Three tests call settleArrears directly inside runInTransaction to check the bookkeeping;
// the others click the real buttons and then read the database back.
class PickupArrearsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before every test function and again before each data row, so an operator
    // is signed in before any window opens or any payment is saved.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x")); }

    void handOverArrearsChoice_data();
    void handOverArrearsChoice();
    void arrearsByCardWithTopUp();
    void arrearsCashAcrossTwoTickets();
    void arrearsPaidMeanwhileNotCharged();
    void arrearsFailureLeavesNothing();
    void arrearsPanelCardShortfallAsksTopUp();
    void arrearsWindowSettlement();
    void arrearsWindowEscClosesPanelFirst();
    void keyboardThroughThePickupCounter();
};

void PickupArrearsTest::handOverArrearsChoice_data()
{
    QTest::addColumn<int>("choice");  // -1 退出, 0 收, 1 不收
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<bool>("panelOpen");
    QTest::addColumn<QString>("message");
    QTest::newRow("leave the prompt") << -1 << false << false
                                      << "对不起！欠款提示界面您直接点了“退出”或者直接关闭了，因此本操作中止，请选择是否补收欠款后点“确定”！";
    // An empty message means no prompt text is checked. Here the arrears panel opening is the
    // visible result, so the row relies on panelOpen instead.
    QTest::newRow("collect now") << 0 << false << true << QString();
    QTest::newRow("collect later") << 1 << true << false << "付件成功！";
}

void PickupArrearsTest::handOverArrearsChoice()
{
    QFETCH(int, choice);
    QFETCH(bool, handedOver);
    QFETCH(bool, panelOpen);
    QFETCH(QString, message);
    testing::TestShop shop;
    auto& db = shop.db();
    // One unpaid and one paid item share the ticket. The hand-over must take both or neither,
    // while the arrears question concerns only the first.
    addItem(db, {.id = 1, .ticket = 1001, .card = "C01", .total = 25});
    addItem(db, {.id = 2, .ticket = 1001, .paid = "已付款"});
    Tquyi window;
    window.show();
    window.ListView1->fill(listAllAtPickup(db), true);
    // Registered before the click below, because the prompt appears while that click is still
    // being handled and has to be answered there for the click to finish.
    whenShown<Tqiankuantishi>([choice](Tqiankuantishi* prompt) {
        if (choice < 0)
            prompt->BitBtn2->click();
        else {
            (choice == 0 ? prompt->collectNow : prompt->collectLater)->click();
            prompt->BitBtn1->click();
        }
    });
    window.BitBtn1->click();
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE 取走 = 1")).toInt(), handedOver ? 2 : 0);
    // Item 1 stays unpaid for all three choices: collecting later hands it over with the debt
    // still open, and collecting now only opens the panel, where nothing has been saved yet.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 付款情况 FROM 收衣明细 WHERE id = 1")).toString(), QStringLiteral("未付款"));
    QCOMPARE(window.GroupBox4->isVisible(), panelOpen);
    if (panelOpen) {
        // The panel comes up filled in from the ticket: the 25 still owed, and the card number
        // stored on the item, with payment by card already chosen.
        QCOMPARE(window.GroupBox4->Label6->text(), QStringLiteral("25"));
        QCOMPARE(window.GroupBox4->Edit2->text(), QStringLiteral("C01"));
        QVERIFY(window.GroupBox4->cardChoice->isChecked());
    }
    if (!message.isEmpty())
        QCOMPARE(shop.prompts().texts().last(), message);
}

// Works through the sums of a card settlement: balance 10, plus a top-up of 50, minus arrears of
// 25 + 5 = 30, leaves 30.
void PickupArrearsTest::arrearsByCardWithTopUp()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("C01"), 10);
    addItem(db, {.id = 1, .ticket = 1001, .total = 25});
    addItem(db, {.id = 2, .ticket = 1001, .total = 5});
    ArrearsPayment p;
    p.ids = {1, 2};
    members::CardPayment card;
    card.member = *members::findMember(db, QStringLiteral("C01"));
    card.topUp = 50;
    p.card = card;
    p.date = QDate(2026, 12, 16);
    ArrearsResult r;
    // settleArrears is given an open transaction by its caller, so the top-up, the charge and the
    // item updates stand or fall together.
    db.runInTransaction([&] { r = settleArrears(db, p); });
    QCOMPARE(r.amount, 30.0);
    // The balance is dereferenced without a test, so a card settlement has to fill it in.
    QCOMPARE(*r.balanceAfter, 30.0);
    QCOMPARE(testing::balanceOf(db, QStringLiteral("C01")), 30.0);
    // Only the 50 of new money counts as takings. The 30 spent from the card appears in 会员刷卡记录
    // instead; entering it here as well would count the same money twice.
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT 金额, 类别, 卡号 FROM 收款记录")), QStringList{"50|充值|C01"});
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT 充值金额, 实收金额 FROM 充值记录")), QStringList{"50|50"});
    // One row covers both items with their sum. No reference ticket was set on the payment, and
    // the row shows 0 for it.
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT 说明, 收衣单号, 会员卡号, 总金额, 收衣日期 FROM 会员刷卡记录")),
             QStringList{"付件补收欠款。|0|C01|30|2026-12-16"});
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT 付款情况, 付款卡号, 付款姓名 FROM 收衣明细")),
             (QStringList{"已付款|C01|李四", "已付款|C01|李四"}));

    // Without a top-up a short card is refused inside the save.
    addItem(db, {.id = 3, .ticket = 1002, .total = 40});
    p.ids = {3};
    // The payment holds its own copy of the card, so the top-up must be cleared through p.card;
    // changing the local variable card would have no effect. The balance of 30 is now 10 short of
    // the 40 owed.
    p.card->topUp = 0;
    QVERIFY_THROWS_EXCEPTION(PickupError, db.runInTransaction([&] { settleArrears(db, p); }));
    QCOMPARE(testing::balanceOf(db, QStringLiteral("C01")), 30.0);
}

// Cash for two tickets makes a single takings row of 25 + 12.5 = 37.5, dated by the payment and
// not by the items.
void PickupArrearsTest::arrearsCashAcrossTwoTickets()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addItem(db, {.id = 1, .ticket = 1001, .name = "张三", .total = 25});
    addItem(db, {.id = 2, .ticket = 1002, .name = "王五", .total = 12.5});
    ArrearsPayment p;
    p.ids = {1, 2};
    // With two tickets of different customers in one payment, the caller decides which one names
    // the takings row. The name goes to 姓名 and the ticket number to 优惠, as the expected row below
    // shows.
    p.referenceTicket = 1001;
    p.referenceName = QStringLiteral("张三");
    p.date = QDate(2026, 12, 14);
    db.runInTransaction([&] { settleArrears(db, p); });
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT 金额, 日期, 类别, 卡号, 姓名, 优惠 FROM 收款记录")),
             QStringList{"37.5|2026-12-14|现金-补收||张三|1001"});
    // ifnull makes a missing payer name and an empty one compare alike. The word 现金 stands in the
    // card column to mark a cash payment.
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT 付款情况, 付款卡号, ifnull(付款姓名, '') FROM 收衣明细")),
             (QStringList{"已付款|现金|", "已付款|现金|"}));
}

// The ids are what the operator saw earlier; the save looks again at which items are still unpaid.
// Item 2 is already paid, so 25 is charged and not 35.
void PickupArrearsTest::arrearsPaidMeanwhileNotCharged()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addItem(db, {.id = 1, .ticket = 1001, .total = 25});
    addItem(db, {.id = 2, .ticket = 1001, .total = 10, .paid = "已付款", .payerCard = "C09"});
    ArrearsPayment p;
    p.ids = {1, 2};
    p.date = QDate(2026, 12, 16);
    ArrearsResult r;
    db.runInTransaction([&] { r = settleArrears(db, p); });
    QCOMPARE(r.amount, 25.0);
    QCOMPARE(r.paid, QList<qint64>{1});
    // The earlier payer's card must survive. Overwriting it would credit item 2 to the wrong
    // payment.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 付款卡号 FROM 收衣明细 WHERE id = 2")).toString(), QStringLiteral("C09"));

    // Nothing left unpaid: refused.
    QVERIFY_THROWS_EXCEPTION(PickupError, db.runInTransaction([&] { settleArrears(db, p); }));
    // The refused second attempt added no takings row, so the count is still the one from the
    // first settlement.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 收款记录")).toInt(), 1);
}

// A save that breaks partway must leave the balance, the takings, the top-up record, the item and
// the list as they were.
void PickupArrearsTest::arrearsFailureLeavesNothing()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("C01"), 10);
    addItem(db, {.id = 1, .ticket = 1001, .card = "C01", .total = 25});
    // With the password switched off, no typed password has to be scripted for this save.
    shop.setSetting(QStringLiteral("需要密码"), QStringLiteral("否"));
    shop.payments().topUps.enqueue(QStringLiteral("20"));
    // The trigger makes the card-use insert fail, so whatever the save wrote before reaching it
    // has to be rolled back.
    db.exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON 会员刷卡记录 BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    Tquyi window;
    window.show();
    window.ListView1->fill(listAllAtPickup(db), true);
    window.BitBtn4->click();
    QVERIFY(window.GroupBox4->isVisible());
    window.GroupBox4->BitBtn6->click();
    // The shortfall is 25 - 10 = 15, and that is the least the operator may top up; the scripted
    // 20 satisfies it.
    QCOMPARE(shop.payments().topUpMinimums, QStringList{QStringLiteral("15")});
    QCOMPARE(shop.prompts().texts().last(), QStringLiteral("boom"));
    // The panel stays open after the failure, so the operator can try again without entering
    // everything anew.
    QVERIFY(window.GroupBox4->isVisible());
    QCOMPARE(testing::balanceOf(db, QStringLiteral("C01")), 10.0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 收款记录")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 充值记录")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT 付款情况 FROM 收衣明细")).toString(), QStringLiteral("未付款"));
    // The list is checked separately from the database, since a row marked paid too early would
    // survive the rollback on screen.
    QCOMPARE(window.ListView1->cell(0, QStringLiteral("付款情况")), QStringLiteral("未付款"));
}

void PickupArrearsTest::arrearsPanelCardShortfallAsksTopUp()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("C01"), 10, 0, QStringLiteral("Ab1"));
    // The amount is picked for rounding: in binary floating point 10.01 - 10 comes out slightly
    // below 0.01, yet the minimum asked for must read exactly 0.01.
    addItem(db, {.id = 1, .ticket = 1001, .card = "C01", .total = 10.01});
    testing::PrintRecorder printer;
    Tquyi window;
    window.show();
    window.ListView1->fill(listAllAtPickup(db), true);
    window.BitBtn4->click();
    QCOMPARE(window.GroupBox4->Label6->text(), QStringLiteral("10.01"));

    // A wrong password stops before anything is written.
    shop.payments().typePassword(QStringLiteral("ab1"));
    window.GroupBox4->BitBtn6->click();
    QCOMPARE(shop.prompts().texts().last(), QStringLiteral("密码不正确，无法使用！请重新点“保存”，输入正确的密码！"));

    // The right one; one cent short asks a top-up of at least that cent.
    shop.payments().typePassword(QStringLiteral("Ab1"));
    shop.payments().topUps.enqueue(QStringLiteral("5"));
    shop.prompts().answers.enqueue(seams::Answer::Yes);  // print the voucher
    window.GroupBox4->BitBtn6->click();
    QCOMPARE(shop.payments().topUpMinimums, QStringList{QStringLiteral("0.01")});
    QVERIFY(!window.GroupBox4->isVisible());
    // 10 + 5 - 10.01 = 4.99. The same figure must reach the panel's balance field and the printed
    // voucher below.
    QCOMPARE(testing::balanceOf(db, QStringLiteral("C01")), 4.99);
    QCOMPARE(window.GroupBox4->Edit7->text(), QStringLiteral("4.99"));
    QCOMPARE(window.ListView1->cell(0, QStringLiteral("付款情况")), QStringLiteral("已付款"));
    QCOMPARE(shop.prompts().texts().last(),
             QStringLiteral("补收欠款成功！请您继续进行“付件”操作！打印小票吗？点“是”打印；点“否”不打印！"));
    QCOMPARE(printer->copies.size(), 1);
    const QStringList lines = printer->copies.first().document.plainLines();
    QVERIFY(lines.contains(QStringLiteral("补收款凭证")));
    QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("4.99")));

    // Now paid: the hand-over asks no arrears question.
    shop.prompts().clear();
    window.BitBtn1->click();
    QCOMPARE(shop.prompts().texts().last(), QStringLiteral("付件成功！"));
}

// The window lists items that were handed over unpaid, across all tickets, and settles everything
// listed in one payment.
void PickupArrearsTest::arrearsWindowSettlement()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addItem(db, {.id = 1, .ticket = 1001, .name = "张三", .total = 25, .taken = true, .date = "2026-12-09"});
    addItem(db, {.id = 2, .ticket = 1002, .name = "王五", .total = 12, .taken = true, .date = "2026-12-08"});
    addItem(db, {.id = 3, .ticket = 1003, .total = 7});  // still in the shop: not listed
    testing::PrintRecorder printer;
    // Every question without a scripted answer gets No, which also covers the voucher question
    // after the save.
    shop.prompts().defaultAnswer = seams::Answer::No;
    Tqiankuanjiezhang window;
    window.show();
    QCOMPARE(window.ListView1->rowCount(), 2);
    QCOMPARE(window.ListView1->text(0, 0), QStringLiteral("2"));  // oldest intake first
    QCOMPARE(window.Label3->text(), QStringLiteral("37"));

    // A ticket number with letters finds nothing; an empty value is refused.
    window.CheckBox3->setChecked(false);
    window.BitBtn2->click();
    QCOMPARE(shop.prompts().texts().last(), QStringLiteral("请输入检索信息后再进行检索！"));
    window.ComboBox1->setCurrentIndex(3);
    window.Edit8->setText(QStringLiteral("10a2"));
    window.BitBtn2->click();
    QCOMPARE(window.ListView1->rowCount(), 0);
    window.CheckBox3->setChecked(true);
    window.BitBtn2->click();

    window.BitBtn4->click();
    window.GroupBox4->cashChoice->click();
    window.GroupBox4->BitBtn6->click();  // no voucher
    // The takings row of 25 + 12 = 37 takes its name and ticket from the first listed row, the
    // older ticket 1002. Its category differs from the counter's 现金-补收, so the two kinds of
    // settlement stay apart.
    QCOMPARE(rowsOf(db, QStringLiteral("SELECT 金额, 类别, 姓名, 优惠 FROM 收款记录")), QStringList{"37|现金-统一结账|王五|1002"});
    QCOMPARE(window.ListView1->rowCount(), 0);
    QVERIFY(!window.GroupBox4->isVisible());
    // Searching again reads the database afresh, which shows that the items are really paid and
    // were not merely removed from the view.
    window.BitBtn2->click();
    QCOMPARE(window.ListView1->rowCount(), 0);
}

void PickupArrearsTest::arrearsWindowEscClosesPanelFirst()
{
    testing::TestShop shop;
    addItem(shop.db(), {.id = 1, .ticket = 1001, .total = 25, .taken = true, .date = "2026-12-09"});
    // The key handling is installed on the application, so Esc works from whichever field has the
    // focus, including one inside the panel.
    common::installCounterKeys(qApp);
    Tqiankuanjiezhang window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.BitBtn4->click();
    QVERIFY(window.GroupBox4->isVisible());
    QTest::keyClick(window.GroupBox4->Edit2, Qt::Key_Escape);
    QVERIFY(!window.GroupBox4->isVisible());
    QVERIFY(window.isVisible());
    QCOMPARE(window.ListView1->rowCount(), 1);
    // Focus has to return to the list when the panel goes; left on a hidden field, the next Esc
    // might not reach the window.
    QVERIFY(window.ListView1->hasFocus());
    QTest::keyClick(window.ListView1, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void PickupArrearsTest::keyboardThroughThePickupCounter()
{
    testing::TestShop shop;
    auto& db = shop.db();
    // With this setting on, search results arrive ticked, which is why one ticked row is expected
    // straight after Enter.
    shop.setSetting(QStringLiteral("全选"), QStringLiteral("是"));
    addItem(db, {.id = 1, .ticket = 1001, .paid = QStringLiteral("已付款")});
    addItem(db, {.id = 2, .ticket = 1002, .card = QStringLiteral("C01"), .total = 25});
    common::installCounterKeys(qApp);
    QMdiArea area;
    auto* window = new Tquyi;
    QMdiSubWindow* frame = area.addSubWindow(window);
    // Closing the frame now deletes it together with the window inside. The QPointer below turns
    // null at that moment and so tells a closed window from a hidden one.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMdiSubWindow> open(frame);
    area.resize(1300, 700);
    area.show();
    // Focus checks hold only in an active window, so the test waits for activation before it looks
    // at any field.
    QVERIFY(QTest::qWaitForWindowActive(&area));

    // The window opens ready for a ticket number; Enter searches.
    WAIT_VERIFY(window->Edit1->hasFocus());
    QTest::keyClicks(window->Edit1, QStringLiteral("1001"));
    QTest::keyClick(window->Edit1, Qt::Key_Return);
    QCOMPARE(window->ListView1->tickedRows().size(), 1);
    // Three Tabs reach 付件; Enter hands over and the search box is ready again.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->BitBtn1);
    QTest::keyClick(window->BitBtn1, Qt::Key_Return);
    QVERIFY(shop.prompts().sawText(QStringLiteral("付件成功！")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT 取走 FROM 收衣明细 WHERE id = 1")).toInt(), 1);
    QVERIFY(window->Edit1->hasFocus());

    // Esc on the open arrears panel closes the panel only; the next Esc the window.
    QTest::keyClicks(window->Edit1, QStringLiteral("1002"));
    QTest::keyClick(window->Edit1, Qt::Key_Return);
    window->BitBtn4->click();
    QVERIFY(window->GroupBox4->isVisible());
    QVERIFY(window->GroupBox4->Edit2->hasFocus());
    QTest::keyClick(window->GroupBox4->Edit2, Qt::Key_Escape);
    QVERIFY(!window->GroupBox4->isVisible());
    QVERIFY(open);
    QCOMPARE(window->ListView1->tickedRows().size(), 1);
    QVERIFY(window->ListView1->hasFocus());
    QTest::keyClick(window->ListView1, Qt::Key_Escape);
    // Deletion on close happens later through the event loop, hence the wait. From here on the
    // window pointer dangles, so the last check reads only the database.
    WAIT_VERIFY(open.isNull());
    QCOMPARE(db.scalar(QStringLiteral("SELECT 付款情况 FROM 收衣明细 WHERE id = 2")).toString(), QStringLiteral("未付款"));
}

// The tests use widgets, so the generated main has to create a full QApplication.
QTEST_MAIN(PickupArrearsTest)
#include "tst_pickuparrears.moc"
