// The intake screen driven like an operator, as a whole and its customer
// part: a fresh ticket at every showing, a member by card or search, a
// walk-in customer, the dates, the settings dialogs, closing and the menus.

#include "admin/dayinshezhifrm.h"
#include "common/keyfilters.h"
#include "common/longjob.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "orders/intake/intakedialogs.h"
#include "orders/intake/shouyifrm.h"
#include "enterprompts.h"
#include "gridreads.h"
#include "intakecounter.h"
#include "keepshots.h"
#include "waits.h"
#include "testshop.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <mutex>
#include <optional>

using namespace orders;
using namespace testing;

// Every slot starts from its own TestShop and a Counter that owns the screen. Counter(shop, false)
// leaves the card box empty, while Counter(shop) has already entered card 8001, whose member has
// 100 on the card and discount 8. Later balances and discounts build on those two numbers.
class IntakeScreenTest : public QObject {
    Q_OBJECT
private slots:
    void showingStartsAFreshTicket();
    void reprintAndRephotoMenu();
    void knownCardFillsTheMember();
    void lostAndUnknownCards_data();
    void lostAndUnknownCards();
    void leavingTheCardBoxSkipsALostCard();
    void memberSearchPicksARow();
    void walkInCustomer();
    void walkInListHoldsEveryPair();
    void walkInFirstKeyOfASession();
    void reopeningDropsReservations();
    void intakeDateOnlyForAdministrator();
    void pickupIntervalDialog();
    void priceMethodDialog();
    void previewSwitchOff();
    void photoLabelFollowsPrintSettings();
    void closingWritesPaymentAndWidths();
    void screenFitsAndLooksRight();
    void escHidesTheScreen_data();
    void escHidesTheScreen();
    void escInAnEditedCellOnlyEndsTheEdit();
    void leavingAnEnteredTicketAsksFirst_data();
    void leavingAnEnteredTicketAsksFirst();
    void tabLeavesTheLineGrid();
    void quickSettingsLabelAnswersEnter();
};

void IntakeScreenTest::showingStartsAFreshTicket()
{
    testing::TestShop shop;
    // The settings and clerks have to be stored before the Counter is made, because showing the
    // screen reads them.
    shop.setSetting(QStringLiteral("付款"), QStringLiteral("未"));
    shop.setSetting(QStringLiteral("间隔"), QStringLiteral("5"));
    shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('小王'), ('小李')"));
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    QCOMPARE(s.windowTitle(), QStringLiteral("收件"));
    QCOMPARE(s.size(), QSize(1285, 638));
    // The stored 未 selects the second payment choice, index 1.
    QCOMPARE(s.RzRadioGroup2->itemIndex(), 1);
    QCOMPARE(s.RadioGroup1->itemIndex(), 0);
    QCOMPARE(s.RzRadioGroup1->itemIndex(), 0);
    QCOMPARE(s.DateTimePicker2->date(), QDate(2026, 12, 16));
    // The expected pickup is the intake date plus the stored interval: 16 + 5 = 21 December.
    QCOMPARE(s.DateTimePicker1->date(), QDate(2026, 12, 21));
    // With no ticket or item stored yet, both the ticket number and the running number start at
    // their first value.
    QCOMPARE(s.Label8->text(), QStringLiteral("1"));
    QCOMPARE(s.Label4->text(), QStringLiteral("261216001"));
    QCOMPARE(s.ComboBox3->currentText(), QStringLiteral("小李"));
    QCOMPARE(s.ComboBox3->count(), 2);
    QCOMPARE(s.ComboBox2->count(), 6);
    QCOMPARE(s.ComboBox2->currentText(), QString());
    QCOMPARE(s.AdvSpinEdit1->value(), 1);
    QVERIFY(s.GroupBox4->isVisible());
    QVERIFY(!s.GroupBox19->isVisible());
    QVERIFY(!s.GroupBox5->isVisible());
    // A new ticket starts in member mode, so the member boxes are open and the walk-in boxes are
    // locked.
    QVERIFY(s.GroupBox1->isEnabled());
    QVERIFY(!s.GroupBox2->isEnabled());
    QCOMPARE(s.quickButtons.size(), 10);
    QCOMPARE(s.quickButtons.at(2)->text(), QStringLiteral("3元"));
    QCOMPARE(s.Label7->text(), QStringLiteral("拍照功能已开启..."));
    QVERIFY(!s.BitBtn14->isVisible());
    QCOMPARE(s.focusWidget(), s.Edit1);
}

void IntakeScreenTest::reprintAndRephotoMenu()
{
    testing::TestShop shop;
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    QVERIFY(s.RzMenuButton1->isEnabled());
    QMenu* menu = s.RzMenuButton1->menu();
    QVERIFY(menu);
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    // The order matters as well as the texts: the reprint is triggered below as the first entry.
    QCOMPARE(captions, (QStringList{QStringLiteral("补打印小票"), QStringLiteral("补拍照片")}));
    // The reprint asks the ticket; no answer is refused with its message.
    menu->actions().first()->trigger();
    QVERIFY(shop.prompts().sawText(QStringLiteral("请输入需要补打印的小票的单号(或流水号)！")));
}

// The Counter entered card 8001 before the checks. The balance of 100 less the ticket total of 0
// leaves 100 in Edit26, the member's discount goes into ComboBox2, and the focus moves on to the
// service box.
void IntakeScreenTest::knownCardFillsTheMember()
{
    testing::TestShop shop;
    Counter c(shop);
    Tshouyi& s = c.screen;
    QCOMPARE(s.Edit1->text(), QStringLiteral("8001"));
    QCOMPARE(s.Edit2->text(), QStringLiteral("张三"));
    QCOMPARE(s.Edit6->text(), QStringLiteral("13900000000"));
    QCOMPARE(s.Edit17->text(), QStringLiteral("北街1号"));
    QCOMPARE(s.Edit18->text(), QStringLiteral("金卡"));
    QCOMPARE(s.Edit3->text(), QStringLiteral("100"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("0"));
    QCOMPARE(s.Edit26->text(), QStringLiteral("100"));
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("8"));
    QCOMPARE(s.focusWidget(), s.Edit16);
    QVERIFY(shop.prompts().shown.isEmpty());
}

void IntakeScreenTest::lostAndUnknownCards_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");
    // Card 8002 belongs to an existing member and is also the old card of a loss record. The loss
    // has to be checked, or the card would simply be accepted.
    QTest::newRow("lost") << "8002"
                          << "此卡号已经挂失，不能使用！如果要重新启用该卡号，可以到“统计报表”→“会员卡挂失/换卡历史记录”里找到该卡号的"
                             "挂失记录，删除即可重新使用该卡号！";
    QTest::newRow("unknown") << "9999" << "卡号不正确！请用刷卡机直接刷卡或者用键盘输入正确的卡号后敲一下回车键！";
    // A card of blanks is treated like an unknown one, with the same message.
    QTest::newRow("empty") << "  " << "卡号不正确！请用刷卡机直接刷卡或者用键盘输入正确的卡号后敲一下回车键！";
}

void IntakeScreenTest::lostAndUnknownCards()
{
    QFETCH(QString, card);
    QFETCH(QString, message);
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("8002"), QStringLiteral("李四"), 50, 9);
    shop.db().exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号) VALUES ('8002', '8003')"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    // Card 8001 has filled the boxes by now, so finding them empty later proves that the refused
    // card cleared them. Clearing the prompts leaves just the message for that card.
    shop.prompts().clear();
    s.Edit1->setText(card);
    s.enterCard();
    QCOMPARE(shop.prompts().texts(), QStringList{message});
    QCOMPARE(shop.prompts().shown.first().icon, seams::Icon::Error);
    for (QLineEdit* e : {s.Edit1, s.Edit2, s.Edit3, s.Edit6, s.Edit17, s.Edit18, s.Edit26})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    // The discount also goes back from the member's 8 to 10; otherwise the next customer would
    // inherit it.
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("10"));
    QCOMPARE(s.focusWidget(), s.Edit1);
    // Without a member no line can be added.
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("15"));
    QCOMPARE(s.lines().usedCount(), 0);
}

// Leaving the box looks the card up like Enter does, but a lost card fills nothing in and shows no
// message. The card number stays in the box, without the blank behind it.
void IntakeScreenTest::leavingTheCardBoxSkipsALostCard()
{
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("8002"), QStringLiteral("李四"), 50, 9);
    shop.db().exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号) VALUES ('8002', '8003')"));
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    s.Edit1->setText(QStringLiteral("8002 "));
    s.leaveCard();
    QCOMPARE(s.Edit1->text(), QStringLiteral("8002"));
    QVERIFY(s.Edit2->text().isEmpty());
    QVERIFY(s.Edit26->text().isEmpty());
    s.Edit1->setText(QStringLiteral("8001"));
    s.leaveCard();
    QCOMPARE(s.Edit2->text(), QStringLiteral("张三"));
    QCOMPARE(s.Edit26->text(), QStringLiteral("100"));
    QVERIFY(shop.prompts().shown.isEmpty());
}

void IntakeScreenTest::memberSearchPicksARow()
{
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("7001"), QStringLiteral("王五"), 60.5, 9, QStringLiteral("13812345678"));
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    // Two lines worth 45 wait on the grid before the member is chosen.
    s.setCustomerType(1);
    // Walk-in mode accepts lines without a card. The price is all that counts here: 20 + 25 = 45.
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("20"));
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("25"));
    // Going back to member mode keeps the two lines, so the member picked next is measured against
    // a total of 45.
    s.setCustomerType(0);
    // The digits come from the middle of the phone number 13812345678, so the search is not tied
    // to its start.
    s.Edit8->setText(QStringLiteral("1234"));
    QVERIFY(s.GroupBox5->isVisible());
    QCOMPARE(s.DBGridEh5->rowCount(), 1);
    s.pickMemberRow(0);
    QVERIFY(!s.GroupBox5->isVisible());
    QCOMPARE(s.Edit1->text(), QStringLiteral("7001"));
    QCOMPARE(s.Edit2->text(), QStringLiteral("王五"));
    // 60.5 on the card less the 45 already entered leaves 15.5.
    QCOMPARE(s.Edit26->text(), QStringLiteral("15.5"));
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("9"));
    QCOMPARE(s.focusWidget(), s.Edit16);
    // A member with 100 on the card and the same 45 shows 55.
    s.Edit1->setText(QStringLiteral("8001"));
    s.enterCard();
    QCOMPARE(s.Edit26->text(), QStringLiteral("55"));
}

void IntakeScreenTest::walkInCustomer()
{
    testing::TestShop shop;
    // One name with two phones. The ticket of 1 December is the newer one, so its phone 222 is the
    // one a name alone must bring up.
    addPastItem(shop.db(), QString(), QStringLiteral("赵六"), QStringLiteral("111"), QStringLiteral("2026-11-01"), "衬衫");
    addPastItem(shop.db(), QString(), QStringLiteral("赵六"), QStringLiteral("222"), QStringLiteral("2026-12-01"), "裤子");
    Counter c(shop);
    Tshouyi& s = c.screen;
    // The Counter had entered a member, so this also checks that changing to walk-in empties the
    // member's boxes and resets the discount from 8 to 10.
    s.setCustomerType(1);
    QVERIFY(s.Edit1->text().isEmpty());
    QVERIFY(s.Edit26->text().isEmpty());
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("10"));
    QVERIFY(s.GroupBox2->isEnabled());
    QVERIFY(!s.GroupBox1->isEnabled());
    QVERIFY(s.GroupBox19->isVisible());
    QCOMPARE(s.focusWidget(), s.Edit7);

    s.Edit7->setText(QStringLiteral(" 赵六 "));
    s.enterWalkInName();
    QCOMPARE(s.Edit9->text(), QStringLiteral("222"));  // the newest ticket's phone
    QCOMPARE(s.focusWidget(), s.Edit9);
    // A phone typed first stays.
    s.Edit9->setText(QStringLiteral("333"));
    s.enterWalkInName();
    QCOMPARE(s.Edit9->text(), QStringLiteral("333"));
    s.Edit7->clear();
    s.Edit9->setText(QStringLiteral("111"));
    s.enterWalkInPhone();
    QCOMPARE(s.Edit7->text(), QStringLiteral("赵六"));
    QCOMPARE(s.focusWidget(), s.Edit16);

    // Each key finds the names and phones containing the text anywhere (the
    // end of a phone, a later character of a name), "%" as typed; Enter moves
    // into the list; an emptied box lists every pair.
    addPastItem(shop.db(), QString(), QStringLiteral("钱七"), QStringLiteral("13622233"), QStringLiteral("2026-12-02"), "裤子");
    const QStringList everyPair = {QStringLiteral("赵六 111"), QStringLiteral("赵六 222"), QStringLiteral("钱七 13622233")};
    // Each entry holds the text typed, whether Enter follows, and the pairs expected. For example
    // 22 is found in 222 and inside 13622233, but not in 111.
    const QList<std::tuple<QString, bool, QStringList>> searches = {
        {QStringLiteral("1"), false, {QStringLiteral("赵六 111"), QStringLiteral("钱七 13622233")}},
        {QStringLiteral("22"), false, {QStringLiteral("赵六 222"), QStringLiteral("钱七 13622233")}},
        {QStringLiteral("233"), true, {QStringLiteral("钱七 13622233")}},
        {QStringLiteral("六"), false, {QStringLiteral("赵六 111"), QStringLiteral("赵六 222")}},
        {QStringLiteral("%"), false, {}},
        {QString(), false, everyPair},
    };
    // Reads the list as it stands, row by row, so a wrong order fails just like a missing pair.
    const auto listed = [&] {
        QStringList out;
        for (int r = 0; r < s.DBGridEh1->rowCount(); ++r)
            out << s.DBGridEh1->textAt(r, QStringLiteral("顾客姓名")) + QLatin1Char(' ') + s.DBGridEh1->textAt(r, QStringLiteral("联系电话"));
        return out;
    };
    for (const auto& [text, enter, found] : searches) {
        s.Edit19->setText(text);
        QVERIFY(s.GroupBox20->isVisible());
        QCOMPARE(listed(), found);
        if (enter) {
            // The search text was set from code, which does not move the focus, so the box needs
            // it before Enter is pressed.
            s.Edit19->setFocus();
            QTest::keyClick(s.Edit19, Qt::Key_Return);
            QCOMPARE(s.focusWidget(), s.DBGridEh1->view());
            QVERIFY(s.GroupBox20->isVisible());
        }
    }
    // BitBtn11 closes the list without picking; the next change of the search text opens it again.
    s.BitBtn11->click();
    QVERIFY(!s.GroupBox20->isVisible());

    s.Edit19->setText(QStringLiteral("赵"));
    QVERIFY(s.GroupBox20->isVisible());
    QCOMPARE(s.DBGridEh1->rowCount(), 2);
    s.pickWalkInRow(0);
    QVERIFY(!s.GroupBox20->isVisible());
    QCOMPARE(s.Edit7->text(), QStringLiteral("赵六"));
    // Picking a pair fills the name and keeps the customer type on walk-in.
    QCOMPARE(s.RzRadioGroup1->itemIndex(), 1);

    // A walk-in line needs no card; the lines stay when the type changes.
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("15"));
    // At discount 10 the price is charged in full, so one shirt at 15 totals 15.
    QCOMPARE(c.line(0).total, QStringLiteral("15"));
    s.setCustomerType(0);
    QCOMPARE(s.lines().usedCount(), 1);
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("10"));
    QVERIFY(s.Edit7->text().isEmpty());
    const IntakeTicket t = s.ticket();
    // The ticket takes its kind from the chosen customer type: it counts as a member's ticket
    // although no card has been entered since the change.
    QVERIFY(t.member);
    QCOMPARE(t.lines.size(), 1);
    QCOMPARE(t.totalAmount, QStringLiteral("15"));
}

void IntakeScreenTest::walkInListHoldsEveryPair()
{
    // An emptied box lists every name and phone, however many, none left
    // out: the list reads them in the background and then a page at a time
    // as it scrolls; a key reads nothing of them on the window's connection.
    testing::TestShop shop;
    // The recursive query makes 3000 customers, each with a name and phone of its own: 1380000
    // followed by the number in four digits, such as 13800000007 for the seventh.
    shop.db().exec(QStringLiteral(
        "INSERT INTO 收衣明细 (id, 顾客姓名, 联系电话, 收衣日期, 撤单标志) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
        "SELECT i + 1 FROM n WHERE i < 3000) SELECT i, '散客' || i, printf('1380000%04d', i), '2026-12-01', '否' FROM n"));
    QStringList kept;
    // The expected list is read before the observers are installed, so this query is not counted
    // among the window's own reads.
    for (const platform::Row& r : shop.db().select(QStringLiteral("SELECT 顾客姓名, 联系电话 FROM 顾客姓名电话 ORDER BY 顾客姓名, 联系电话")))
        kept << r.text(QStringLiteral("顾客姓名")) + QLatin1Char(' ') + r.text(QStringLiteral("联系电话"));
    QCOMPARE(kept.size(), 3000);
    Counter c(shop);
    Tshouyi& s = c.screen;
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.setCustomerType(1);

    QStringList onWindow;
    QStringList onWorker;
    // The grid's observer is called on the worker thread, so its list is guarded while it is being
    // filled.
    std::mutex workerLock;
    shop.db().setStatementObserver([&](const QString& sql) { onWindow << sql; });
    common::gridReadObserver() = [&](const QString& sql) {
        const std::lock_guard<std::mutex> hold(workerLock);
        onWorker << sql;
    };
    // Clearing an empty QLineEdit emits no textChanged. A text has to be there first, or emptying
    // the box would start no search.
    s.Edit19->setText(QStringLiteral("1"));
    s.Edit19->clear();
    // The background read has to be finished before the observers go, or the worker's statements
    // could be missed.
    QVERIFY(s.DBGridEh1->waitForRead());
    // Both observers write to local lists by reference, so they are removed before those lists end
    // with the function. This also makes it sound to read the lists below.
    shop.db().setStatementObserver({});
    common::gridReadObserver() = {};
    QVERIFY2(onWindow.filter(QStringLiteral("顾客姓名电话")).isEmpty(), qPrintable(onWindow.join(u'\n')));
    QVERIFY2(!onWorker.filter(QStringLiteral("顾客姓名电话")).isEmpty(), qPrintable(onWorker.join(u'\n')));

    QVERIFY(s.GroupBox20->isVisible());
    QCOMPARE(s.DBGridEh1->rowCount(), 3000);
    testing::keepGrab(&s, QStringLiteral("walkin-list"));
    // Scrolled to the end, the view shows the last pair.
    QAbstractItemModel* model = s.DBGridEh1->view()->model();
    s.DBGridEh1->view()->scrollToBottom();
    // Reads the last row through the view's own model, row 2999 counted from 0, as the operator
    // would see it after scrolling.
    const auto lastShown = [&] {
        return model->index(2999, 0).data().toString() + QLatin1Char(' ') + model->index(2999, 1).data().toString();
    };
    // Rows arrive a page at a time, so the last one may take a moment after the scroll.
    WAIT_COMPARE(lastShown(), kept.last());
    QStringList listed;
    for (int r = 0; r < s.DBGridEh1->rowCount(); ++r)
        listed << s.DBGridEh1->textAt(r, QStringLiteral("顾客姓名")) + QLatin1Char(' ') + s.DBGridEh1->textAt(r, QStringLiteral("联系电话"));
    QCOMPARE(listed, kept);

    // The last digits of a phone find the one pair; picking it fills the walk-in boxes.
    s.Edit19->setText(QStringLiteral("02999"));
    QCOMPARE(s.DBGridEh1->rowCount(), 1);
    s.pickWalkInRow(0);
    QCOMPARE(s.Edit7->text(), QStringLiteral("散客2999"));
    QCOMPARE(s.Edit9->text(), QStringLiteral("13800002999"));
}

void IntakeScreenTest::walkInFirstKeyOfASession()
{
    // Showing the screen opens the walk-in list's connection and reads the
    // pairs on a worker, before any key, and so do a saved ticket (a write
    // empties that connection's cache) and a showing after long work let the
    // connection go. The first key then lists what it always listed, typed
    // at once or later.
    testing::TestShop shop;
    // 1500 customers give the list enough to read that an early key can overtake the worker.
    shop.db().exec(QStringLiteral(
        "INSERT INTO 收衣明细 (id, 顾客姓名, 联系电话, 收衣日期, 撤单标志) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
        "SELECT i + 1 FROM n WHERE i < 1500) SELECT i, '散客' || i, printf('1380000%04d', i), '2026-12-01', '否' FROM n"));
    // Records the reads of the pairs so that the test can wait for one on the worker instead of
    // guessing a delay.
    testing::GridReads reads;
    const QString pairs = QStringLiteral("顾客姓名电话");
    const auto listed = [](Tshouyi& s) {
        QStringList out;
        for (int r = 0; r < s.DBGridEh1->rowCount(); ++r)
            out << s.DBGridEh1->textAt(r, QStringLiteral("顾客姓名")) + QLatin1Char(' ') + s.DBGridEh1->textAt(r, QStringLiteral("联系电话"));
        return out;
    };
    const QStringList found1499 = {QStringLiteral("散客1499 13800001499")};

    {
        // Typed at once: the key waits on the worker for the connection.
        Counter c(shop, false);
        c.screen.setCustomerType(1);
        c.screen.Edit19->setText(QStringLiteral("1499"));
        QCOMPARE(listed(c.screen), found1499);
    }
    // The first screen is gone at the end of the block above. Clearing its reads makes the next
    // wait answer for the second screen alone.
    reads.clear();
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    // Nothing has been typed yet, so a read seen here was started by showing the screen.
    WAIT_VERIFY(reads.seenOnWorker(pairs));
    s.setCustomerType(1);
    s.Edit19->setText(QStringLiteral("1499"));
    QCOMPARE(listed(s), found1499);
    s.Edit19->clear();
    QCOMPARE(s.DBGridEh1->rowCount(), 1500);

    // A ticket saved: the pairs are read ahead again, the new one among them.
    reads.clear();
    // The item is written straight to the database, and resetAfterSave() then does what follows a
    // save on the screen. The new pair must be found by the next search, so an earlier result may
    // not be reused.
    addPastItem(shop.db(), QString(), QStringLiteral("钱七"), QStringLiteral("13622233"), QStringLiteral("2026-12-02"), "裤子");
    s.resetAfterSave();
    WAIT_VERIFY(reads.seenOnWorker(pairs));
    s.Edit19->setText(QStringLiteral("钱"));
    QCOMPARE(listed(s), QStringList{QStringLiteral("钱七 13622233")});

    // Long work closes the connection; the next showing opens it again.
    s.close();
    // The job itself is empty; running it is enough to make the list let go of its connection. The
    // screen is closed beforehand, so the next show() has to open the connection again.
    QVERIFY(common::RunLongJob(QStringLiteral("正在处理数据"), [] {}));
    reads.clear();
    s.show();
    WAIT_VERIFY(reads.seenOnWorker(pairs));
    s.setCustomerType(1);
    s.Edit19->setText(QStringLiteral("1499"));
    QCOMPARE(listed(s), found1499);
    QVERIFY2(reads.onWindow().isEmpty(), qPrintable(reads.onWindow().join(u'\n')));
    QVERIFY(shop.prompts().shown.isEmpty());
}

// Tag A5 is reserved by a line that was never saved, while A9 has both states set as a saved item
// leaves it. Showing the screen again must free the first and keep the second, or a tag still in
// use would be given out again.
void IntakeScreenTest::reopeningDropsReservations()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1, 状态2 = 1 WHERE 鞋牌 = 'A9'"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("10"), QStringLiteral("A5"));
    QCOMPARE(reserved(shop.db(), "A5"), 1);
    // An entered line makes closing ask first. No answer is queued, and the prompts then let the
    // action go ahead.
    s.close();
    QVERIFY(!s.isVisible());
    s.show();
    QCOMPARE(s.lines().usedCount(), 0);
    QCOMPARE(reserved(shop.db(), "A5"), 0);
    QCOMPARE(reserved(shop.db(), "A9"), 1);  // a saved item still hangs on it
    QVERIFY(s.Edit1->text().isEmpty());
    QVERIFY(s.Edit4->text().isEmpty());
}

void IntakeScreenTest::intakeDateOnlyForAdministrator()
{
    testing::TestShop shop;
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    QVERIFY(s.DateTimePicker2->isEnabled());
    // The pickup date follows the intake date by the stored interval of 3 days: 20 + 3 = 23
    // December.
    s.DateTimePicker2->setDate(QDate(2026, 12, 20));
    QCOMPARE(s.DateTimePicker1->date(), QDate(2026, 12, 23));
    s.close();
    // Rights are looked at when the screen is shown, so the operator changes while it is closed.
    // The pickup date stays open to everyone tried here; the intake date does not.
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("y"));
    s.show();
    QVERIFY(!s.DateTimePicker2->isEnabled());
    QVERIFY(s.DateTimePicker1->isEnabled());
}

void IntakeScreenTest::pickupIntervalDialog()
{
    testing::TestShop shop;
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    // A date far from any the interval could give, so the later comparison shows that the dialog
    // really set it.
    s.DateTimePicker1->setDate(QDate(2027, 1, 30));
    // The click on BitBtn6 does not return until the modal dialog is closed. The steps that
    // operate the dialog therefore have to be queued and started before it.
    ModalScript script;
    script.add([](QWidget* w) {
        auto* d = qobject_cast<Tjiange*>(w);
        QVERIFY(d);
        QCOMPARE(d->SpinEdit1->value(), 3);
        // An interval of 0 is raised to the lowest allowed value, so 1 is stored and the pickup
        // becomes 16 + 1 = 17 December.
        d->SpinEdit1->setValue(0);
        d->saveButton->click();
    });
    script.start();
    s.BitBtn6->click();
    QVERIFY(script.done());
    QCOMPARE(shop.setting(QStringLiteral("间隔")), QStringLiteral("1"));
    QCOMPARE(s.DateTimePicker1->date(), QDate(2026, 12, 17));
    QCOMPARE(shop.prompts().texts(), QStringList{"保存成功！"});

    // Leaving with 退出 still sets the date from the stored interval.
    s.DateTimePicker1->setDate(QDate(2027, 1, 30));
    ModalScript leaving;
    // This step presses 退出 without saving, so the stored 1 must survive and be used again.
    leaving.add([](QWidget* w) { qobject_cast<Tjiange*>(w)->exitButton->click(); });
    leaving.start();
    s.openPickupInterval();
    QCOMPARE(s.DateTimePicker1->date(), QDate(2026, 12, 17));
}

void IntakeScreenTest::priceMethodDialog()
{
    testing::TestShop shop;
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("y"));
    // The right is checked before anything opens. No script is waiting to close a dialog here, so
    // an opened one would hold up the test.
    openPriceMethodDialog(nullptr);
    QCOMPARE(shop.prompts().texts(), QStringList{"只有系统管理员有此权限！请用系统管理员身份登陆后进行操作！"});

    common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
    shop.prompts().clear();
    // The first question is agreed to and the second is not, so exactly two prompts appear and the
    // dialog must stay away.
    shop.prompts().answers << seams::Answer::Ok << seams::Answer::Cancel;
    openPriceMethodDialog(nullptr);
    QCOMPARE(shop.prompts().shown.size(), 2);
    QCOMPARE(shop.prompts().shown.first().title, QStringLiteral("询问"));

    shop.prompts().clear();
    ModalScript script;
    script.add([](QWidget* w) {
        auto* d = qobject_cast<Tjiagefangshi*>(w);
        QVERIFY(d);
        QVERIFY(d->normalButton->isChecked());
        d->roundButton->setChecked(true);
        d->saveButton->click();
    });
    script.start();
    openPriceMethodDialog(nullptr);
    QVERIFY(script.done());
    // With no answers queued both questions are passed, and the run goes on to four prompts where
    // the cancelled one stopped after two.
    QCOMPARE(shop.prompts().shown.size(), 4);
    QCOMPARE(shop.setting(QStringLiteral("价格方式")), QStringLiteral("四舍五入"));
    QCOMPARE(currentPriceMethod(), PriceMethod::Round);

    // An unknown stored value: nothing chosen, and 保存 writes nothing.
    shop.setSetting(QStringLiteral("价格方式"), QStringLiteral("别的"));
    // Built directly, which skips the questions that openPriceMethodDialog() asks first.
    Tjiagefangshi dialog;
    QVERIFY(!dialog.normalButton->isChecked() && !dialog.cutButton->isChecked() && !dialog.roundButton->isChecked());
    dialog.save();
    QCOMPARE(shop.setting(QStringLiteral("价格方式")), QStringLiteral("别的"));
    // The success message appears even though nothing was chosen and the stored value is
    // unchanged.
    QCOMPARE(shop.prompts().texts().last(), QStringLiteral("保存成功！"));
}

void IntakeScreenTest::previewSwitchOff()
{
    testing::TestShop shop;
    shop.setSetting(QStringLiteral("预览"), QStringLiteral("是"));
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    QVERIFY(s.BitBtn14->isVisible());
    // While the preview button is shown the date group is 47 high; once the button is hidden it
    // grows to 83.
    QCOMPARE(s.intakeDateGroup->height(), 47);
    // One answer is queued for two clicks. The first click is cancelled and must leave the setting
    // alone; the second finds no queued answer and goes ahead.
    shop.prompts().answers << seams::Answer::Cancel;
    s.BitBtn14->click();
    QCOMPARE(shop.setting(QStringLiteral("预览")), QStringLiteral("是"));
    s.BitBtn14->click();
    QCOMPARE(shop.setting(QStringLiteral("预览")), QStringLiteral("否"));
    QCOMPARE(shop.prompts().texts().last(), QStringLiteral("打印预览关闭成功！"));
    QVERIFY(!s.BitBtn14->isVisible());
    QCOMPARE(s.intakeDateGroup->height(), 83);
}

void IntakeScreenTest::photoLabelFollowsPrintSettings()
{
    // The open screen's photo label changes as soon as the print settings
    // are saved, not at the next ticket.
    testing::TestShop shop;
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    QCOMPARE(s.Label7->text(), QStringLiteral("拍照功能已开启..."));
    admin::Tdayinshezhi settings;
    settings.Edit1->setText(QStringLiteral("小洁洗衣"));
    // Off, on and off again tests the change in both directions and ends with the camera off,
    // which the kept picture is meant to show.
    for (const bool on : {false, true, false}) {
        // Button 0 of the group stands for on and button 1 for off.
        settings.RadioGroup4->button(on ? 0 : 1)->setChecked(true);
        settings.save();
        QCOMPARE(shop.setting(QStringLiteral("拍照")), on ? QStringLiteral("是") : QStringLiteral("否"));
        QCOMPARE(s.Label7->text(), on ? QStringLiteral("拍照功能已开启...") : QStringLiteral("拍照功能已关闭..."));
        QVERIFY(s.Label7->styleSheet().contains(on ? QStringLiteral("blue") : QStringLiteral("red")));
    }
    testing::keepGrab(&s, QStringLiteral("shouyi-photo-off"));
}

void IntakeScreenTest::closingWritesPaymentAndWidths()
{
    testing::TestShop shop;
    // The setting a2 holds the width of the item name column, and a4 that of the brand column
    // further down. A column without a stored width, such as the points, gets its default.
    shop.setSetting(QStringLiteral("a2"), QStringLiteral("120"));
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    QCOMPARE(s.AdvStringGrid1->columnWidth(ColItemName), 120);
    QCOMPARE(s.AdvStringGrid1->columnWidth(ColPoints), 60);
    s.AdvStringGrid1->setColumnWidth(ColBrand, 99);
    // The choice is not written when it is made; closing stores it, and the next showing starts
    // from it.
    s.RzRadioGroup2->setItemIndex(1);
    s.BitBtn3->click();
    QVERIFY(!s.isVisible());
    QCOMPARE(shop.setting(QStringLiteral("付款")), QStringLiteral("未"));
    QCOMPARE(shop.setting(QStringLiteral("a4")), QStringLiteral("99"));
    // A width nobody changed is written back as it was read, so closing must not replace it with a
    // default.
    QCOMPARE(shop.setting(QStringLiteral("a2")), QStringLiteral("120"));
}

void IntakeScreenTest::screenFitsAndLooksRight()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('小李')"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.Edit11->setText(QStringLiteral("黑色"));
    s.Edit13->setText(QStringLiteral("衬破/掉扣"));
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("羽绒服"), QStringLiteral("50"), QStringLiteral("A1"));
    c.typeLine(QStringLiteral("鞋类清洗"), QStringLiteral("旅游鞋1-10"), QStringLiteral("20"));
    s.AdvSpinEdit1->setValue(3);
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("15"));
    // The window is 1285 by 638, and 638 + 80 = 718 stays within the height of 768.
    QVERIFY(s.width() <= 1366 && s.height() + 80 <= 768);
    // Every control lies inside the window.
    for (QWidget* w : s.findChildren<QWidget*>()) {
        // Just direct children are compared, because a widget's geometry is relative to its own
        // parent and deeper ones would be measured against the wrong rectangle. Hidden panels may
        // lie anywhere.
        if (w->parentWidget() == &s && w->isVisible())
            QVERIFY2(s.rect().contains(w->geometry()), qPrintable(w->objectName()));
    }
    testing::keepGrab(&s, QStringLiteral("shouyi"));
}

// The names are object names that findChild() looks up. They cover a text box, a box placed in the
// grid's title row, the grid, a date box and a button, since these treat keys differently by
// themselves.
void IntakeScreenTest::escHidesTheScreen_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("service box") << "Edit16";
    QTest::newRow("quick code in the grid's title row") << "Edit25";
    QTest::newRow("line grid") << "AdvStringGrid1";
    QTest::newRow("expected pickup date") << "DateTimePicker1";
    QTest::newRow("保存") << "BitBtn1";
}

void IntakeScreenTest::escHidesTheScreen()
{
    // Esc leaves the screen as 退出 does, wherever the focus is.
    QFETCH(QString, control);
    testing::TestShop shop;
    // Installed on the application because the counter's keys have to work whichever control has
    // the focus.
    common::installCounterKeys(qApp);
    Counter c(shop);
    Tshouyi& s = c.screen;
    QVERIFY(QTest::qWaitForWindowActive(&s));
    // Finding 未 stored afterwards shows that Esc took the full closing path and did not merely
    // hide the window.
    s.RzRadioGroup2->setItemIndex(1);
    auto* target = s.findChild<QWidget*>(control);
    QVERIFY(target);
    target->setFocus();
    QVERIFY(target->hasFocus());
    // The key goes to whatever widget really has the focus, as it would from a keyboard, not to
    // the control by name.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!s.isVisible());
    QCOMPARE(shop.setting(QStringLiteral("付款")), QStringLiteral("未"));
    // With no line entered nothing is asked.
    QVERIFY(shop.prompts().shown.isEmpty());
}

void IntakeScreenTest::escInAnEditedCellOnlyEndsTheEdit()
{
    testing::TestShop shop;
    common::installCounterKeys(qApp);
    Counter c(shop);
    Tshouyi& s = c.screen;
    QVERIFY(QTest::qWaitForWindowActive(&s));
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("羽绒服"), QStringLiteral("50"));
    s.setCurrentCell(0, ColItemName);
    // Opening a cell puts an editor widget inside the grid and gives it the focus, so that editor,
    // not the grid, receives the keys below.
    s.AdvStringGrid1->edit(s.AdvStringGrid1->currentIndex());
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != s.AdvStringGrid1 && s.AdvStringGrid1->isAncestorOf(editor));
    QTest::keyClicks(editor, QStringLiteral("XL"));
    // The first Esc belongs to the editor: it drops the typed XL, restores the name and hands the
    // focus back to the grid. Reaching the screen as well would close it in the middle of a
    // correction.
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(s.isVisible());
    QCOMPARE(c.line(0).itemName, QStringLiteral("羽绒服"));
    QCOMPARE(QApplication::focusWidget(), s.AdvStringGrid1);
    // The next Esc, with no cell open, leaves the screen.
    QTest::keyClick(s.AdvStringGrid1, Qt::Key_Escape);
    QVERIFY(!s.isVisible());
}

void IntakeScreenTest::leavingAnEnteredTicketAsksFirst_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("hurried");  // the question answered with Enter: its default button
    // Three ways of leaving times three answers gives nine rows. Enter expects the same outcome as
    // 取消, so the question's default button must be the harmless one.
    for (const char* way : {"Esc", "close box", "退出"}) {
        QTest::addRow("%s, 取消", way) << QString::fromUtf8(way) << false << false;
        QTest::addRow("%s, 确定", way) << QString::fromUtf8(way) << true << false;
        QTest::addRow("%s, Enter", way) << QString::fromUtf8(way) << false << true;
    }
}

void IntakeScreenTest::leavingAnEnteredTicketAsksFirst()
{
    // A ticket with lines is left only when the operator says so; 取消 keeps
    // every line where it was, and so does an Enter pressed in a hurry.
    QFETCH(QString, way);
    QFETCH(bool, confirm);
    QFETCH(bool, hurried);
    testing::TestShop shop;
    common::installCounterKeys(qApp);
    Counter c(shop);
    Tshouyi& s = c.screen;
    QVERIFY(QTest::qWaitForWindowActive(&s));
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("羽绒服"), QStringLiteral("50"));
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("西装"), QStringLiteral("30"));
    QCOMPARE(s.lines().usedCount(), 2);
    // Leaves the question about leaving as the sole text to compare below.
    shop.prompts().clear();
    // Created just for the Enter rows. While it exists the question goes to its own prompts and
    // not to the shop's, so the check further down has to choose which record to read.
    std::optional<testing::HurriedOperator> hurry;
    if (hurried)
        hurry.emplace();
    else
        shop.prompts().answers.enqueue(confirm ? seams::Answer::Ok : seams::Answer::Cancel);
    if (way == QStringLiteral("Esc")) {
        s.Edit16->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else if (way == QStringLiteral("close box")) {
        s.close();
    } else {
        s.BitBtn3->click();
    }
    // Comparing the whole list means the question is asked once, not a second time as the window
    // closes.
    QCOMPARE(hurried ? hurry->prompts().questions : shop.prompts().texts(),
             QStringList{QStringLiteral("已录入的衣物尚未保存，确定要关闭吗？")});
    QCOMPARE(s.isVisible(), !confirm);
    if (!confirm) {
        QCOMPARE(s.lines().usedCount(), 2);
        QCOMPARE(c.line(1).itemName, QStringLiteral("西装"));
    }
}

void IntakeScreenTest::tabLeavesTheLineGrid()
{
    testing::TestShop shop;
    common::installCounterKeys(qApp);
    Counter c(shop);
    Tshouyi& s = c.screen;
    QVERIFY(QTest::qWaitForWindowActive(&s));
    // The member's discount of 8 would lower the totals. At 10 they are plain price times
    // quantity, such as 3 x 50 = 150.
    s.ComboBox2->setEditText(QStringLiteral("10"));
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("羽绒服"), QStringLiteral("50"));
    QTableView* grid = s.AdvStringGrid1;

    // Tab and Shift+Tab move on from the grid, not from cell to cell.
    s.setCurrentCell(0, ColQuantity);
    // The quantity column has cells on both sides, so a grid that moved from cell to cell would
    // keep the focus and fail the test.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s.Edit31);
    // Shift+Tab reaches a widget as Key_Backtab with the Shift modifier, so that is what has to be
    // sent.
    QTest::keyClick(s.Edit31, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), s.priceMethodButton);

    // From a cell being edited, Tab keeps what was typed and leaves the grid;
    // Shift+Tab likewise goes back to the title row.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString quantity;
        QString total;
        QWidget* next;
    } cases[] = {{Qt::Key_Tab, Qt::NoModifier, "3", "150", s.Edit31},
                 {Qt::Key_Backtab, Qt::ShiftModifier, "2", "100", s.priceMethodButton}};
    for (const auto& k : cases) {
        s.setCurrentCell(0, ColQuantity);
        grid->setFocus();
        grid->edit(grid->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor && grid->isAncestorOf(editor));
        editor->selectAll();
        QTest::keyClicks(editor, k.quantity);
        // The key goes to the editor, which has to store its text before the focus moves on;
        // otherwise the quantity and the total would keep their old values.
        QTest::keyClick(editor, k.key, k.modifiers);
        QCOMPARE(QApplication::focusWidget(), k.next);
        QCOMPARE(c.line(0).quantity, k.quantity);
        QCOMPARE(s.Edit4->text(), k.total);
    }
    QVERIFY(s.isVisible());
}

void IntakeScreenTest::quickSettingsLabelAnswersEnter()
{
    // Reached by Tab, the label under the hand cursor does on Enter what a
    // click does: the presets' settings, then the captions read again.
    testing::TestShop shop;
    Counter c(shop);
    Tshouyi& s = c.screen;
    QVERIFY(QTest::qWaitForWindowActive(&s));
    QCOMPARE(s.quickButtons.first()->text(), QStringLiteral("1元"));
    // Written behind the screen's back, so the button still says 1元 until the captions are read
    // again. Seeing 25元 later proves that Enter caused that reading.
    shop.setSetting(QStringLiteral("常用价格1"), QStringLiteral("25"));
    s.quickButtons.last()->setFocus();
    // Tab is pressed on the last preset button to show that the label can be reached by keyboard
    // in its place right after the presets.
    QTest::keyClick(s.quickButtons.last(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s.quickSettingsLabel);
    QTest::keyClick(s.quickSettingsLabel, Qt::Key_Return);
    QCOMPARE(s.quickButtons.first()->text(), QStringLiteral("25元"));
}

QTEST_MAIN(IntakeScreenTest)
#include "tst_intakescreen.moc"
