// Card loss and replacement, card passwords, the card histories and the
// points windows, as the operator uses them.

#include "common/mainwindow.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "common/windowhelpers.h"
#include "members/cardcommands.h"
#include "members/cardhistory.h"
#include "members/cardloss.h"
#include "members/chongzhijilufrm.h"
#include "members/dangejifenfrm.h"
#include "members/duihuanfrm.h"
#include "members/guashifrm.h"
#include "members/guashilishifrm.h"
#include "members/huiyuancanshufrm.h"
#include "members/mimafrm.h"
#include "members/jifencanshufrm.h"
#include "members/kamimaxiugaifrm.h"
#include "members/membercard.h"
#include "members/memberledger.h"
#include "members/pointsadmin.h"
#include "members/shuakajilufrm.h"
#include "members/songjifenfrm.h"
#include "members/zhaohuimimafrm.h"
#include "paymentscript.h"
#include "reportscreens.h"
#include "shoprows.h"
#include "testshop.h"
#include "windowlooks.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace members;

namespace {

// Every member made here has the same name, phone and ID number; only the card, amounts and
// password vary. The default password is a null string. Several tests later read 会员信息 without a
// WHERE clause, which works only while they add a single member.
void addMember(platform::Database& db, const QString& card, double balance, double points = 0,
               const QVariant& password = QString())
{
    testing::addMember(db, {.card = card, .name = QStringLiteral("王五"), .phone = QStringLiteral("13900000000"),
                            .type = QStringLiteral("普通"), .balance = balance, .points = points, .password = password,
                            .idNumber = QStringLiteral("110"), .startDate = QStringLiteral("2026-1-2")});
}

// Writes the history row alone and leaves the member's balance as it is. The amount goes into both
// 充值金额 and 实收金额, so a footer on either column can be checked against the same number. newCard is
// stored as 1 or 0 and decides the kind that the recharge history filters on.
void addRecharge(platform::Database& db, const QString& card, const QDate& day, double amount, bool newCard)
{
    db.exec(QStringLiteral("INSERT INTO 充值记录 (会员卡号, 姓名, 日期, 时间, 充值金额, 实收金额, 经手人, 新卡) VALUES (?, '王五', ?, '9:00:00', ?, ?, '0001', ?)"),
            {card, day, amount, amount, newCard ? 1 : 0});
}

// The amount is bound before the day, the other way round from addRecharge, because the columns
// are listed in that order. A negative amount is allowed and stands for a reversal. No member row
// is needed for the card.
void addCardUse(platform::Database& db, const QString& card, const QDate& day, double amount)
{
    db.exec(QStringLiteral("INSERT INTO 会员刷卡记录 (说明, 收衣单号, 会员卡号, 会员姓名, 总金额, 收衣日期, 收衣时间, 收衣经手人) VALUES ('付件补收欠款。', 0, ?, '王五', ?, ?, '9:00:00', '0001')"),
            {card, amount, day});
}

// A main window that only keeps the handlers.
class CommandTable : public common::MainWindow {
public:
    QWidget* frameWidget() override { return &area; }
    // A second handler under the same name replaces the first.
    void setCommand(const QString& name, std::function<void()> handler) override { commands[name] = handler; }
    bool InvokeMainCommand(const QString& name) override
    {
        // Looking the name up first matters: commands[name] on a missing key would insert an empty
        // std::function, and calling that throws. An unknown command returns false instead.
        if (!commands.contains(name))
            return false;
        commands[name]();
        return true;
    }
    // Compares the frame's title, which addChild sets, and stops at the first match. False tells
    // the caller that no such window is open.
    bool ActivateChildByCaption(const QString& caption) override
    {
        for (QMdiSubWindow* w : area.subWindowList())
            if (w->windowTitle() == caption) {
                area.setActiveSubWindow(w);
                return true;
            }
        return false;
    }
    QMdiSubWindow* addChild(QWidget* window, const QString& caption) override
    {
        QMdiSubWindow* frame = area.addSubWindow(window);
        frame->setWindowTitle(caption);
        // A closed frame deletes itself together with the widget inside it, so it drops out of
        // subWindowList and is no longer found by caption.
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
        return frame;
    }
    // Returns the widgets inside the frames, not the frames themselves.
    QList<QWidget*> childWindows() const override
    {
        QList<QWidget*> out;
        for (QMdiSubWindow* w : area.subWindowList())
            out << w->widget();
        return out;
    }
    void setExitPromptHandler(std::function<void(bool)>) override {}
    void terminateWithoutBackup() override {}
    void setShopName(const QString&) override {}
    void setMarqueeText(const QString&) override {}
    bool loadBackground(const QString&) override { return true; }

    QMdiArea area;
    QHash<QString, std::function<void()>> commands;
};

// Closes the next modal window when it shows, noting its caption.
void closeNextModal(QString* caption)
{
    // The zero timer fires only when an event loop runs, and a modal window's own loop is what
    // normally runs it. So this has to be called before the command that opens the window, which
    // would otherwise block the test. The string behind caption must live until the timer has
    // fired.
    QTimer::singleShot(0, [caption] {
        // With no modal window open the caption is left untouched, so it stays empty for a command
        // that was refused.
        if (QWidget* w = QApplication::activeModalWidget()) {
            *caption = w->windowTitle();
            w->close();
        }
    });
}

}  // namespace

// Qt Test runs each private slot as a test, once for each row of the matching _data slot where
// there is one. Every test builds its own TestShop, so rows and recorded prompts do not carry over
// from one to the next. Prompts are checked as a full list in most tests, so an extra message
// fails them too.
class CardsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every test and every data row. The tests treat 0002 as an ordinary
    // operator and 0001 as the administrator, so a test that switches to 0001 does not affect the
    // next one.
    void init() { common::setCurrentOperator(QStringLiteral("0002"), QString()); }
    void replacementMovesCardAndPaidItems();
    void replacementUsesVerifiedNumber();
    void replacementRefusals_data();
    void replacementRefusals();
    void verificationRefusals_data();
    void verificationRefusals();
    void failedReplacementWritesNothing();
    void lossHistoryDeleteFreesNumber();
    void passwordChange_data();
    void passwordChange();
    void passwordRecoveryShowsStored();
    void ratio_data();
    void ratio();
    void pointsOffWritesFixedRow();
    void giftToUnknownCardWritesNothing_data();
    void giftToUnknownCardWritesNothing();
    void giftWritesLedgerRow();
    void redemption_data();
    void redemption();
    void giftToAllWritesNoLedger();
    void historyAcrossMonthBoundary_data();
    void historyAcrossMonthBoundary();
    void rechargeKindAndFooter();
    void cardUseHistoryNetsReversals();
    void menuCommands_data();
    void menuCommands();
    void lookOfWindows();
};

// Runs one replacement, A1 to B2, from verification to save, then checks table by table what takes
// the new number and what keeps the old one.
void CardsTest::replacementMovesCardAndPaidItems()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    addMember(db, QStringLiteral("A1"), 80, 0, QStringLiteral("p"));
    // Item 1 has A1 as both member and payer; item 2 has A1 as payer only. After the move this
    // gives one row with 会员卡号 B2 but two with 付款卡号 B2, so the two columns must be updated
    // independently.
    db.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 收衣单号, 会员卡号, 付款情况, 付款卡号, 总价格) VALUES (1, 5, 'A1', '已付款', 'A1', 30)"));
    db.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 收衣单号, 会员卡号, 付款情况, 付款卡号, 总价格) VALUES (2, 6, '', '已付款', 'A1', 20)"));
    db.exec(QStringLiteral("INSERT INTO 商品销售记录 (编号, 会员卡号) VALUES ('0000000001', 'A1')"));
    addRecharge(db, QStringLiteral("A1"), QDate(2026, 1, 2), 100, true);
    addCardUse(db, QStringLiteral("A1"), QDate(2026, 2, 3), 20);
    // The member starts with 0 points, so the 12 expected on B2 later come from this call, which
    // also writes the row in 流水记录 that is counted below.
    RecordPointsChange(db, {QStringLiteral("A1"), QStringLiteral("王五"), 12, points::kGift, QString()}, LedgerStamp::now());
    RecordPayment(db, {payment::kRecharge, 100, QStringLiteral("A1"), QStringLiteral("王五"), 0}, LedgerStamp::now());

    Tguashi window;
    window.show();
    // The blanks around the number must not stop the card from being found.
    window.Edit1->setText(QStringLiteral(" A1 "));
    window.Edit2->setText(QStringLiteral("p"));
    // A successful check fills in the balance and opens the box for the new number; the save
    // further down depends on it.
    QVERIFY(window.verify());
    QCOMPARE(window.Edit7->text(), QStringLiteral("80"));
    QVERIFY(window.Edit3->isEnabled());
    window.Edit3->setText(QStringLiteral("B2"));
    QVERIFY(window.save());
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("会员卡挂失、补发新卡成功！")});
    // After a save the window is back in its unverified state, so the next replacement needs a
    // fresh check.
    QVERIFY(!window.BitBtn1->isEnabled());
    QVERIFY(window.Edit1->text().isEmpty());

    // The member and the card's history follow the new number.
    QCOMPARE(lookUpCard(db, QStringLiteral("A1")).state, CardState::Lost);
    const CardLookup b = lookUpCard(db, QStringLiteral("B2"));
    QCOMPARE(b.state, CardState::Found);
    QCOMPARE(b.member.balance, 80.0);
    QCOMPARE(b.member.points, 12.0);
    // A table name cannot be bound as a query parameter, so it is put into the text with arg. Each
    // of the three tables had exactly one row for A1.
    for (const char* table : {"商品销售记录", "会员刷卡记录", "充值记录"})
        QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM %1 WHERE 会员卡号 = 'B2'").arg(QString::fromUtf8(table))), 1);
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE 会员卡号 = 'B2'")), 1);
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE 付款卡号 = 'B2'")), 2);
    // The points ledger and the money ledger keep the old number.
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 流水记录 WHERE 会员卡号 = 'A1'")), 1);
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 收款记录 WHERE 卡号 = 'A1'")), 1);
    const platform::Row loss = db.selectOne(QStringLiteral("SELECT * FROM 挂失记录"));
    QCOMPARE(loss.value(QStringLiteral("旧卡号")).toString(), QStringLiteral("A1"));
    QCOMPARE(loss.value(QStringLiteral("新卡号")).toString(), QStringLiteral("B2"));
    // The loss row records the balance at the time of the loss, 80, which the refund below does
    // not change.
    QCOMPARE(loss.value(QStringLiteral("原有金额")).toDouble(), 80.0);
    QCOMPARE(loss.value(QStringLiteral("会员姓名")).toString(), QStringLiteral("王五"));
    QCOMPARE(loss.value(QStringLiteral("经手人")).toString(), QStringLiteral("0002"));

    // A refund of an item paid by the old card (as a cancellation gives it
    // back to 付款卡号) now lands on the new card.
    const QString payer = db.scalar(QStringLiteral("SELECT 付款卡号 FROM 收衣明细 WHERE id = 1")).toString();
    // The payer is read back from the item and is now B2, so the refund makes 80 + 30 = 110. Had
    // 付款卡号 kept A1, the money would have been meant for a card that no longer has a member.
    QVERIFY(common::RunInTransaction([&] { addToCardBalance(db, payer, 30); }));
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 卡内金额 FROM 会员信息 WHERE 会员卡号 = 'B2'")), 110.0);

    // The old card cannot be verified again.
    shop.prompts().clear();
    window.Edit1->setText(QStringLiteral("A1"));
    window.Edit2->setText(QStringLiteral("p"));
    QVERIFY(!window.verify());
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("此卡号已经挂失完毕！")});
}

// The number that counts is the one that passed the check, not what the box holds at save time.
// The balances 10 and 99 show which card was moved: B2 must end up with 10, and C3 must stay as it
// was.
void CardsTest::replacementUsesVerifiedNumber()
{
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("A1"), 10);
    addMember(shop.db(), QStringLiteral("C3"), 99);
    Tguashi window;
    window.show();
    window.Edit1->setText(QStringLiteral("A1"));
    QVERIFY(window.verify());  // empty stored password, empty box
    window.Edit1->setText(QStringLiteral("C3"));  // changed after the check
    window.Edit3->setText(QStringLiteral("B2"));
    QVERIFY(window.save());
    QCOMPARE(lookUpCard(shop.db(), QStringLiteral("B2")).member.balance, 10.0);
    QCOMPARE(lookUpCard(shop.db(), QStringLiteral("C3")).state, CardState::Found);
    QCOMPARE(lookUpCard(shop.db(), QStringLiteral("A1")).state, CardState::Lost);
}

// Blanks alone count as empty. Both the member check and the lost-card check must ignore case,
// since c3 and l9 are refused just like C3 and L9. In every row the box is expected to be empty
// after the refusal.
void CardsTest::replacementRefusals_data()
{
    QTest::addColumn<QString>("newCard");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("boxAfter");
    QTest::newRow("empty") << "  " << "请输入新卡号！" << "";
    QTest::newRow("existing member") << "C3" << "此卡号已经存在！" << "";
    QTest::newRow("existing member, other case") << "c3" << "此卡号已经存在！" << "";
    QTest::newRow("lost number") << "L9" << "您所输入的新卡号已经挂失完毕！" << "";
    QTest::newRow("lost number, other case") << "l9" << "您所输入的新卡号已经挂失完毕！" << "";
}

void CardsTest::replacementRefusals()
{
    QFETCH(QString, newCard);
    QFETCH(QString, message);
    QFETCH(QString, boxAfter);
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("A1"), 10);
    addMember(shop.db(), QStringLiteral("C3"), 99);
    // L9 is lost only because it stands as an old number here; neither it nor X has a member row.
    shop.db().exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号) VALUES ('L9', 'X')"));
    Tguashi window;
    window.show();
    window.Edit1->setText(QStringLiteral("A1"));
    QVERIFY(window.verify());
    window.Edit3->setText(newCard);
    QVERIFY(!window.save());
    QCOMPARE(shop.prompts().texts(), QStringList{message});
    QCOMPARE(window.Edit3->text(), boxAfter);
    QVERIFY(window.BitBtn1->isEnabled());  // still verified
    // The one row is the one inserted above, so the refused save added none.
    QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 挂失记录")), 1);
    QCOMPARE(lookUpCard(shop.db(), QStringLiteral("A1")).state, CardState::Found);
}

// The stored password is p, so typing P shows that passwords are compared with case, unlike card
// numbers. The lost card has its own message, distinct from that of a number that was never used.
void CardsTest::verificationRefusals_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown") << "Z9" << "" << "该卡号不存在！";
    QTest::newRow("wrong password") << "A1" << "P" << "密码不正确！";
    QTest::newRow("already lost") << "L9" << "" << "此卡号已经挂失完毕！";
}

void CardsTest::verificationRefusals()
{
    QFETCH(QString, card);
    QFETCH(QString, password);
    QFETCH(QString, message);
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("A1"), 10, 0, QStringLiteral("p"));
    shop.db().exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号) VALUES ('L9', 'A1')"));
    Tguashi window;
    window.show();
    window.Edit1->setText(card);
    window.Edit2->setText(password);
    QVERIFY(!window.verify());
    QCOMPARE(shop.prompts().texts(), QStringList{message});
    // After a failed check neither the new number nor the save button may be reachable.
    QVERIFY(!window.Edit3->isEnabled());
    QVERIFY(!window.BitBtn1->isEnabled());
}

// A replacement changes several tables, so an error in one of them must leave all of them as they
// were.
void CardsTest::failedReplacementWritesNothing()
{
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("A1"), 10);
    addRecharge(shop.db(), QStringLiteral("A1"), QDate(2026, 1, 2), 10, true);
    // The trigger makes the insert of the loss row fail. In SQLite, RAISE(ABORT) undoes only the
    // failing statement, so changes made earlier in the same replacement disappear only if the
    // surrounding transaction is rolled back.
    shop.db().execScript(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON 挂失记录 BEGIN SELECT RAISE(ABORT, '写入失败'); END;"));
    Tguashi window;
    window.show();
    window.Edit1->setText(QStringLiteral("A1"));
    QVERIFY(window.verify());
    window.Edit3->setText(QStringLiteral("B2"));
    QVERIFY(!window.save());
    // The database's own error text must reach the operator, possibly within a longer message,
    // hence contains.
    QVERIFY(shop.prompts().texts().join('|').contains(QStringLiteral("写入失败")));
    QCOMPARE(lookUpCard(shop.db(), QStringLiteral("A1")).state, CardState::Found);
    // The recharge row would carry B2 if the replacement had been written in part.
    QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 充值记录 WHERE 会员卡号 = 'A1'")), 1);
    QCOMPARE(window.Edit3->text(), QStringLiteral("B2"));  // the window stays verified
    QVERIFY(window.BitBtn1->isEnabled());
}

// Deleting a loss row makes the old number usable again but does not undo the replacement: B2
// keeps its member throughout.
void CardsTest::lossHistoryDeleteFreesNumber()
{
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("A1"), 10);
    QVERIFY(common::RunInTransaction([&] {
        // This writes the first loss row for A1 and B2. The insert below adds a second with the
        // same cards, so a delete that matched on the card numbers would remove both.
        replaceCard(shop.db(), QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("王五"), 10, LedgerStamp::now());
    }));
    shop.db().exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号, 日期) VALUES ('A1', 'B2', '2020-01-01')"));  // the same pair twice
    Tguashilishi window;
    QCOMPARE(window.DBGridEh1->rowCount(), 2);

    // Only the administrator deletes.
    QVERIFY(!window.deleteCurrent());
    QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 挂失记录")), 2);
    QCOMPARE(shop.prompts().shown.first().icon, seams::Icon::Error);

    common::setCurrentOperator(QStringLiteral("0001"), QString());
    shop.prompts().clear();
    // The deletion asks three questions in a row. Two are answered with Ok and the third with
    // Cancel, so even the last one must be able to stop it.
    shop.prompts().answers << seams::Answer::Ok << seams::Answer::Ok << seams::Answer::Cancel;
    window.DBGridEh1->setCurrentRow(0);
    QVERIFY(!window.deleteCurrent());  // cancelled at the third question
    QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 挂失记录")), 2);

    // The current row is set again before each attempt, as the deletion acts on whichever row is
    // current.
    window.DBGridEh1->setCurrentRow(0);
    QVERIFY(window.deleteCurrent());
    // Exactly the current row went, not every row with the same cards.
    QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 挂失记录")), 1);
    QCOMPARE(window.DBGridEh1->rowCount(), 1);
    QVERIFY(shop.prompts().sawText(QStringLiteral("删除成功！旧卡号可以重新启用！")));
    window.DBGridEh1->setCurrentRow(0);
    QVERIFY(window.deleteCurrent());
    QCOMPARE(lookUpCard(shop.db(), QStringLiteral("A1")).state, CardState::Unknown);  // free again
    // With both loss rows gone and the member moved to B2, nothing refers to A1 any more, so it
    // may be given out as a new card.
    QCOMPARE(checkNewCard(shop.db(), QStringLiteral("A1")), NewCardCheck::Ok);
    QCOMPARE(lookUpCard(shop.db(), QStringLiteral("B2")).state, CardState::Found);
}

// The new password and its confirmation are compared after trimming, so \" xy \" and \"xy\" agree
// and \"xy\" is stored. The old password is compared exactly: \" ab\" and \"AB\" both fail against
// \"ab\". A missing stored password matches an empty box, and an empty new password is accepted.
void CardsTest::passwordChange_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("oldTyped");
    QTest::addColumn<QString>("newTyped");
    QTest::addColumn<QString>("confirmTyped");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QVariant>("after");
    const QString done = QStringLiteral("会员卡密码修改成功！请操作人员提醒会员朋友牢记密码！");
    QTest::newRow("changed, blanks dropped") << QVariant("ab") << "ab" << " xy " << "xy" << done << QVariant("xy");
    QTest::newRow("no password, empty old") << QVariant() << "" << "n1" << "n1" << done << QVariant("n1");
    QTest::newRow("new password empty") << QVariant("ab") << "ab" << "" << "" << done << QVariant("");
    QTest::newRow("old differs in case") << QVariant("ab") << "AB" << "n" << "n" << "旧密码不正确！" << QVariant("ab");
    QTest::newRow("old with blanks") << QVariant("ab") << " ab" << "n" << "n" << "旧密码不正确！" << QVariant("ab");
    QTest::newRow("confirmation differs") << QVariant("ab") << "ab" << "n1" << "n2" << "两次密码不一致！" << QVariant("ab");
}

void CardsTest::passwordChange()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, oldTyped);
    QFETCH(QString, newTyped);
    QFETCH(QString, confirmTyped);
    QFETCH(QString, message);
    QFETCH(QVariant, after);
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("A1"), 10, 0, stored);
    Tkamimaxiugai window;
    window.show();
    window.Edit1->setText(QStringLiteral(" A1"));
    // The lookup has to come first: it finds the member, shows the name and enables the button
    // that is clicked below.
    window.lookUp();
    QCOMPARE(window.Label10->text(), QStringLiteral("王五"));
    QVERIFY(window.BitBtn1->isEnabled());
    window.Edit2->setText(oldTyped);
    window.Edit3->setText(newTyped);
    window.Edit4->setText(confirmTyped);
    window.BitBtn1->click();
    QCOMPARE(shop.prompts().texts(), QStringList{message});
    // toString turns a database null into an empty string, so the row with an empty new password
    // passes whether the column holds null or empty text.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 密码 FROM 会员信息")).toString(), after.toString());
}

// The stored password has a leading and an inner blank, so any trimming on the way to the box
// would show up here.
void CardsTest::passwordRecoveryShowsStored()
{
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("A1"), 10, 0, QStringLiteral(" Se cret"));
    shop.db().exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号) VALUES ('L9', 'A1')"));
    Tzhaohuimima window;
    window.show();
    window.Edit1->setText(QStringLiteral("A1"));
    window.lookUp();
    QCOMPARE(window.Edit2->text(), QStringLiteral(" Se cret"));
    QVERIFY(window.Edit2->isReadOnly());

    window.Edit1->setText(QStringLiteral("L9"));
    // A lost number is refused and the box cleared, although L9 was replaced by a card that does
    // exist.
    window.lookUp();
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("此卡号已经挂失，不能使用!")});
    QVERIFY(window.Edit1->text().isEmpty());

    // The change window refuses a lost number too.
    shop.prompts().clear();
    Tkamimaxiugai change;
    change.show();
    change.Edit1->setText(QStringLiteral("L9"));
    change.lookUp();
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("此卡号已经挂失，不能使用!")});
    QVERIFY(!change.BitBtn1->isEnabled());
}

// The box column tells which value is at fault: 1 for the ratio, 2 for the referral points, 0 when
// the save goes through. An empty ratio is treated like 0, while text gets a different message.
// 999999999 cannot be typed as a ratio, because saving with points switched off stores exactly
// that value. Referral points may be 0, the ratio may not.
void CardsTest::ratio_data()
{
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<QString>("referral");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("box");
    QTest::newRow("0") << "0" << "5" << "积分比例必须大于0！" << 1;
    QTest::newRow("0.0") << "0.0" << "5" << "积分比例必须大于0！" << 1;
    QTest::newRow("-5") << "-5" << "5" << "积分比例必须大于0！" << 1;
    QTest::newRow("empty") << "" << "5" << "积分比例必须大于0！" << 1;
    QTest::newRow("abc") << "abc" << "5" << "请填写正确的积分比例！" << 1;
    QTest::newRow("off value") << "999999999" << "5" << "请填写正确的积分比例！" << 1;
    QTest::newRow("1.5") << "1.5" << "5" << "" << 0;
    QTest::newRow("referral empty") << "10" << "" << "请填写介绍会员奖励多少积分！" << 2;
    QTest::newRow("referral negative") << "10" << "-1" << "介绍会员奖励积分必须是0或者大于0的数字！" << 2;
    QTest::newRow("referral text") << "10" << "x" << "介绍会员奖励积分必须是0或者大于0的数字！" << 2;
    QTest::newRow("referral 0") << "10" << "0" << "" << 0;
}

void CardsTest::ratio()
{
    QFETCH(QString, ratio);
    QFETCH(QString, referral);
    QFETCH(QString, message);
    QFETCH(int, box);
    testing::TestShop shop;
    // Read before the window is used, so a refused save can be compared with what was there.
    const PointsParameters before = readPointsParameters(shop.db());
    Tjifencanshu window;
    window.show();
    // click is used rather than setChecked so that the button's clicked signal is sent, as it is
    // for an operator.
    window.RadioGroup1->button(0)->click();
    window.Edit1->setText(ratio);
    window.Edit2->setText(referral);
    // The stored mode is one more than the button's index: button 1 must give mode 2.
    window.RadioGroup2->button(1)->setChecked(true);
    const bool saved = window.save();
    // An empty message in the data row stands for a successful save.
    QCOMPARE(saved, message.isEmpty());
    const PointsParameters now = readPointsParameters(shop.db());
    if (saved) {
        QCOMPARE(now.ratio, ratio.toDouble());
        QCOMPARE(now.referral, referral.toDouble());
        QCOMPARE(now.mode, 2);
        QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("积分比例设置成功！")});
    } else {
        QCOMPARE(shop.prompts().texts(), QStringList{message});
        QCOMPARE(now.ratio, before.ratio);
        // The parameters are a single row; a refused save must not add another.
        QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 会员参数")), 1);
        QVERIFY(box == 1 || box == 2);
    }
}

// Switching points off disables the group box and skips validation of its contents. The row then
// gets fixed values: ratio 999999999, referral points 0 and mode 1, whatever was typed.
void CardsTest::pointsOffWritesFixedRow()
{
    testing::TestShop shop;
    Tjifencanshu window;
    window.show();
    window.RadioGroup1->button(1)->click();
    QVERIFY(!window.GroupBox1->isEnabled());
    window.Edit1->setText(QStringLiteral("abc"));  // not looked at
    QVERIFY(window.save());
    const platform::Row row = shop.db().selectOne(QStringLiteral("SELECT * FROM 会员参数"));
    QCOMPARE(row.value(QStringLiteral("积分比例")).toDouble(), 999999999.0);
    QCOMPARE(row.value(QStringLiteral("贡献积分")).toDouble(), 0.0);
    QCOMPARE(row.value(QStringLiteral("方式")).toInt(), 1);
    window.show();
    // The window must still present points as off when shown after the save.
    QCOMPARE(window.RadioGroup1->checkedId(), 1);
    QVERIFY(!window.GroupBox1->isEnabled());
}

void CardsTest::giftToUnknownCardWritesNothing_data()
{
    QTest::addColumn<QString>("card");
    QTest::newRow("no member") << "Z9";
    QTest::newRow("lost card") << "L9";
}

// The card is typed without calling lookUp, so save itself has to check it. Otherwise a ledger row
// could be written for a card with no member.
void CardsTest::giftToUnknownCardWritesNothing()
{
    QFETCH(QString, card);
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("A1"), 10, 3);
    shop.db().exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号) VALUES ('L9', 'A1')"));
    Tdangejifen window;
    window.show();
    window.Edit1->setText(card);  // typed, never looked up
    window.Edit5->setText(QStringLiteral("5"));
    QVERIFY(!window.save());
    QCOMPARE(shop.prompts().texts().last(), QStringLiteral("卡号不正确！"));
    QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 流水记录")), 0);
    // The sum covers all members, so it would also show points that went to the wrong card. It
    // stays at the 3 that A1 started with.
    QCOMPARE(testing::numberOf(shop.db(), QStringLiteral("SELECT sum(积分) FROM 会员信息")), 3.0);
}

// A gift changes two places together: the member's points, 3 + 5.5 = 8.5, and one ledger row with
// the amount, reason, name and remark. The remark is stored without its outer blanks.
void CardsTest::giftWritesLedgerRow()
{
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("A1"), 10, 3);
    Tdangejifen window;
    window.show();
    window.Edit1->setText(QStringLiteral("A1"));
    window.lookUp();
    QCOMPARE(window.Edit4->text(), QStringLiteral("3"));
    window.Edit5->setText(QStringLiteral("5.5"));
    window.Memo1->setPlainText(QStringLiteral(" 生日 "));
    QVERIFY(window.save());
    const platform::Row row = shop.db().selectOne(QStringLiteral("SELECT * FROM 流水记录"));
    QCOMPARE(row.value(QStringLiteral("增减积分")).toDouble(), 5.5);
    QCOMPARE(row.value(QStringLiteral("增减原因")).toString(), QStringLiteral("赠送积分"));
    QCOMPARE(row.value(QStringLiteral("备注")).toString(), QStringLiteral("生日"));
    QCOMPARE(row.value(QStringLiteral("会员姓名")).toString(), QStringLiteral("王五"));
    QCOMPARE(testing::numberOf(shop.db(), QStringLiteral("SELECT 积分 FROM 会员信息")), 8.5);
    // The box is emptied after a save, so the same gift is not given twice by pressing save again.
    QVERIFY(window.Edit1->text().isEmpty());
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("赠送积分成功！")});
}

// The member has 10 points. Redeeming exactly 10 is allowed and leaves 0, 11 is refused and leaves
// 10, and 4 leaves 6.
void CardsTest::redemption_data()
{
    QTest::addColumn<QString>("points");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<double>("left");
    QTest::newRow("all of them") << "10" << true << 0.0;
    QTest::newRow("one more") << "11" << false << 10.0;
    QTest::newRow("part") << "4" << true << 6.0;
}

void CardsTest::redemption()
{
    QFETCH(QString, points);
    QFETCH(bool, saved);
    QFETCH(double, left);
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("A1"), 10, 10);
    Tduihuan window;
    window.show();
    window.Edit1->setText(QStringLiteral("A1"));
    window.lookUp();
    window.Edit5->setText(points);
    QCOMPARE(window.save(), saved);
    QCOMPARE(testing::numberOf(shop.db(), QStringLiteral("SELECT 积分 FROM 会员信息")), left);
    if (saved) {
        const platform::Row row = shop.db().selectOne(QStringLiteral("SELECT * FROM 流水记录"));
        // The ledger keeps the signed change, so a redemption of 4 is written as -4 while a gift
        // is positive.
        QCOMPARE(row.value(QStringLiteral("增减积分")).toDouble(), -points.toDouble());
        QCOMPARE(row.value(QStringLiteral("增减原因")).toString(), QStringLiteral("兑换积分"));
        QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("积分兑换成功！")});
    } else {
        QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("本次兑换积分大于现有积分，不能保存！")});
        QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 流水记录")), 0);
    }
}

// A gift to everybody changes the balances directly and leaves 流水记录 empty. The amount may be
// negative, and the result may fall below zero: A2 goes from 1 to 1 - 5 = -4.
void CardsTest::giftToAllWritesNoLedger()
{
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("A1"), 10, 10);
    addMember(shop.db(), QStringLiteral("A2"), 10, 1);
    Tsongjifen window;
    window.show();
    window.Edit1->setText(QStringLiteral("-5"));
    QVERIFY(window.save());
    QCOMPARE(testing::numberOf(shop.db(), QStringLiteral("SELECT 积分 FROM 会员信息 WHERE 会员卡号 = 'A1'")), 5.0);
    QCOMPARE(testing::numberOf(shop.db(), QStringLiteral("SELECT 积分 FROM 会员信息 WHERE 会员卡号 = 'A2'")), -4.0);
    QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 流水记录")), 0);
    window.show();
    // A blank amount is refused with a message instead of being taken as 0.
    window.Edit1->setText(QStringLiteral(" "));
    QVERIFY(!window.save());
    QCOMPARE(shop.prompts().texts().last(), QStringLiteral("请输入赠送积分数量！"));
}

// Both ends of the range are included. September 30 has one use of 30, and October 1 has 10 + 1 =
// 11, which together make 41. Going on to October 10 adds 5, giving 46. The 100 on October 11 lies
// outside every range.
void CardsTest::historyAcrossMonthBoundary_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("sum");
    QTest::newRow("last day of September") << QDate(2026, 9, 30) << QDate(2026, 9, 30) << 1 << "30";
    QTest::newRow("first day of October") << QDate(2026, 10, 1) << QDate(2026, 10, 1) << 2 << "11";
    QTest::newRow("both days") << QDate(2026, 9, 30) << QDate(2026, 10, 1) << 3 << "41";
    QTest::newRow("September 9 to October 10") << QDate(2026, 9, 9) << QDate(2026, 10, 10) << 4 << "46";
}

void CardsTest::historyAcrossMonthBoundary()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, rows);
    QFETCH(QString, sum);
    testing::TestShop shop;
    // ISO text sorts 2026-09-30 before 2026-10-01 (as "2026-9-30" would not).
    addCardUse(shop.db(), QStringLiteral("A1"), QDate(2026, 9, 30), 30);
    addCardUse(shop.db(), QStringLiteral("A1"), QDate(2026, 10, 1), 10);
    addCardUse(shop.db(), QStringLiteral("A2"), QDate(2026, 10, 1), 1);
    addCardUse(shop.db(), QStringLiteral("A2"), QDate(2026, 10, 10), 5);
    addCardUse(shop.db(), QStringLiteral("A3"), QDate(2026, 10, 11), 100);
    Tshuakajilu window;
    window.show();
    // When first shown, the window lists all five uses. Edit2 counts different cards rather than
    // rows: A1, A2 and A3 give 3.
    QCOMPARE(window.grid()->rowCount(), 5);
    QCOMPARE(window.Edit2->text(), QStringLiteral("3"));
    // CheckBox2 has to be unticked before the dates take effect.
    window.CheckBox2->setChecked(false);
    window.DateTimePicker1->setDate(from);
    window.DateTimePicker2->setDate(to);
    window.query();
    QCOMPARE(window.grid()->rowCount(), rows);
    QCOMPARE(window.grid()->footerText(QStringLiteral("总金额")), sum);
    // Under the card column the footer shows the number of rows, not a sum.
    QCOMPARE(window.grid()->footerText(QStringLiteral("会员卡号")), QString::number(rows));

    // The card narrows it further; typing a card unticks "显示全部会员".
    QTest::keyClicks(window.Edit1, QStringLiteral("A1"));
    QVERIFY(!window.CheckBox1->isChecked());
    QTest::keyClick(window.Edit1, Qt::Key_Return);
    // A1 has two uses in all, so no range can give more than two rows. Edit2 then shows one card,
    // or none if the range holds no use of A1.
    QVERIFY(window.grid()->rowCount() <= 2);
    QCOMPARE(window.Edit2->text(), window.grid()->rowCount() ? QStringLiteral("1") : QStringLiteral("0"));
}

// The rows are added out of date order, so the February recharge of A2 must come first in the
// grid. The total is 100 + 50 + 200 = 350 for two cards.
void CardsTest::rechargeKindAndFooter()
{
    testing::TestShop shop;
    addRecharge(shop.db(), QStringLiteral("A1"), QDate(2026, 3, 1), 100, true);
    addRecharge(shop.db(), QStringLiteral("A1"), QDate(2026, 4, 1), 50, false);
    addRecharge(shop.db(), QStringLiteral("A2"), QDate(2026, 2, 1), 200, true);
    Tchongzhijilu window;
    window.show();
    QCOMPARE(window.grid()->rowCount(), 3);
    QCOMPARE(window.grid()->textAt(0, QStringLiteral("会员卡号")), QStringLiteral("A2"));  // by date
    QCOMPARE(window.Edit2->text(), QStringLiteral("2"));
    QCOMPARE(window.grid()->footerText(QStringLiteral("充值金额")), QStringLiteral("350"));
    // Button 1 keeps the recharges made with a new card, 100 and 200; button 2 keeps the others,
    // here only the 50.
    window.RadioGroup1->button(1)->setChecked(true);
    window.query();
    QCOMPARE(window.grid()->rowCount(), 2);
    window.RadioGroup1->button(2)->setChecked(true);
    window.query();
    QCOMPARE(window.grid()->rowCount(), 1);
    QCOMPARE(window.grid()->footerText(QStringLiteral("实收金额")), QStringLiteral("50"));
    // An empty card box with "显示全部会员" unticked finds nothing.
    window.RadioGroup1->button(0)->setChecked(true);
    window.CheckBox1->setChecked(false);
    window.query();
    QCOMPARE(window.grid()->rowCount(), 0);
    QCOMPARE(window.Edit2->text(), QStringLiteral("0"));

    // Only the administrator exports.
    window.BitBtn2->click();
    QCOMPARE(shop.prompts().texts(), QStringList{common::kAdminOnly});
}

// A reversal is a row of its own with a negative amount, and the footer adds it like any other: 45
// - 45 + 12.5 = 12.5.
void CardsTest::cardUseHistoryNetsReversals()
{
    testing::TestShop shop;
    addCardUse(shop.db(), QStringLiteral("A1"), QDate(2026, 3, 1), 45);
    addCardUse(shop.db(), QStringLiteral("A1"), QDate(2026, 3, 2), -45);
    addCardUse(shop.db(), QStringLiteral("A1"), QDate(2026, 3, 2), 12.5);
    Tshuakajilu window;
    window.show();
    QCOMPARE(window.grid()->footerText(QStringLiteral("总金额")), QStringLiteral("12.5"));
}

// child tells whether the command opens a frame in the main window or a modal window, since the
// two are observed in different ways. An empty caption means the command is refused and no window
// may open.
void CardsTest::menuCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("caption");  // the window that opens
    QTest::addColumn<bool>("child");
    QTest::newRow("N16 by an operator") << "N16" << false << "" << false;
    QTest::newRow("N16") << "N16" << true << "会员积分比例设置" << false;
    QTest::newRow("N20") << "N20" << false << "会员卡挂失/换卡" << true;
    QTest::newRow("N21 by an operator") << "N21" << false << "" << false;
    QTest::newRow("N21") << "N21" << true << "会员密码验证、卡内金额透支设置" << false;
    QTest::newRow("N22") << "N22" << false << "会员卡密码修改" << true;
    QTest::newRow("N23 by an operator") << "N23" << false << "" << true;
    QTest::newRow("N23") << "N23" << true << "会员密码忘记，重新找回" << true;
    QTest::newRow("N25 by an operator") << "N25" << false << "" << false;
    QTest::newRow("N25") << "N25" << true << "单个会员赠送积分" << false;
    QTest::newRow("N26") << "N26" << true << "全部会员赠送积分" << false;
    QTest::newRow("N27") << "N27" << false << "积分兑换" << false;
    QTest::newRow("N61") << "N61" << false << "会员充值历史记录" << true;
    QTest::newRow("N62") << "N62" << false << "会员卡刷卡记录" << true;
    QTest::newRow("N64") << "N64" << false << "会员卡挂失/换卡历史记录" << true;
}

void CardsTest::menuCommands()
{
    QFETCH(QString, command);
    QFETCH(bool, admin);
    QFETCH(QString, caption);
    QFETCH(bool, child);
    testing::TestShop shop;
    if (admin)
        common::setCurrentOperator(QStringLiteral("0001"), QString());
    CommandTable main;
    installCardCommands(main);
    QString shown;
    if (!child)
        closeNextModal(&shown);
    // This is true for a refused command as well: the handler exists and does the refusing itself.
    QVERIFY(main.InvokeMainCommand(command));
    if (child) {
        const QList<QMdiSubWindow*> frames = main.area.subWindowList();
        QCOMPARE(frames.size(), caption.isEmpty() ? 0 : 1);
        if (!caption.isEmpty()) {
            QCOMPARE(frames.first()->windowTitle(), caption);
            // A second choice brings the open one back.
            QVERIFY(main.InvokeMainCommand(command));
            QCOMPARE(main.area.subWindowList().size(), 1);
        }
    } else {
        // If the command was refused, no modal loop has run the timer yet. It is run here, while
        // shown still exists, and leaves it empty.
        QCoreApplication::processEvents();
        QCOMPARE(shown, caption);
    }
    if (caption.isEmpty()) {
        QCOMPARE(shop.prompts().texts(), QStringList{common::kAdminOnly});
        // N23 reports its refusal under the title 错误, the other commands under 提示.
        QCOMPARE(shop.prompts().shown.first().title, command == QLatin1String("N23") ? QStringLiteral("错误") : QStringLiteral("提示"));
    }
}

void CardsTest::lookOfWindows()
{
    // Every card window in the counter's look fits a 1366 x 768 screen with
    // its captions whole and something drawn; the two card histories show
    // their rows, every column in sight with its whole title, and a yellow
    // footer row.
    testing::CounterLook look;
    testing::TestShop shop;
    addMember(shop.db(), QStringLiteral("A1"), 10, 10);
    addRecharge(shop.db(), QStringLiteral("A1"), QDate(2026, 3, 1), 100, true);
    // Each of the two histories gets exactly one row, which the checks at the end count on.
    addCardUse(shop.db(), QStringLiteral("A1"), QDate(2026, 3, 2), 20);
    std::vector<std::unique_ptr<QWidget>> windows;
    // The order matters: the loop at the end picks the two histories by position, 4 and 5 counted
    // from zero. A window inserted before them shifts these positions, and the static_cast there
    // would not notice.
    for (QWidget* w : std::initializer_list<QWidget*>{new Tguashi, new Tguashilishi, new Tkamimaxiugai, new Tzhaohuimima,
                                                     new Tchongzhijilu, new Tshuakajilu, new Tjifencanshu, new Tdangejifen,
                                                     new Tduihuan, new Tsongjifen, new Tmima, new Thuiyuancanshu})
        windows.emplace_back(w);
    for (const std::unique_ptr<QWidget>& w : windows) {
        const QString name = w->objectName() + QLatin1Char(' ') + w->windowTitle();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // frameGeometry includes the title bar and borders, which are known only once the window
        // is on the screen; hence the wait above.
        QVERIFY2(w->frameGeometry().width() <= 1366 && w->frameGeometry().height() <= 768, qPrintable(name));
        // The picture is taken only after each grid has finished reading, so it shows the rows and
        // not an empty grid.
        for (common::ReportGrid* grid : w->findChildren<common::ReportGrid*>())
            QVERIFY(grid->waitForRead());
        QCoreApplication::processEvents();
        // The picture is kept before the checks, so there is one to look at even when a check
        // fails.
        testing::keepGrab(w.get(), w->objectName());
        const QStringList cut = testing::cutCaptions(w.get());
        QVERIFY2(cut.isEmpty(), qPrintable(name + QStringLiteral(": ") + cut.join(QStringLiteral(", "))));
        QVERIFY2(!testing::looksBlank(w->grab().toImage()), qPrintable(name));
    }
    // Both windows are still shown and have read their rows in the loop above, so their grids can
    // be inspected directly.
    for (CardHistoryForm* history : {static_cast<CardHistoryForm*>(windows.at(4).get()),
                                     static_cast<CardHistoryForm*>(windows.at(5).get())}) {
        common::ReportGrid* grid = history->grid();
        QCOMPARE(grid->view()->model()->rowCount(), 1);
        QCOMPARE(grid->textAt(0, QStringLiteral("会员卡号")), QStringLiteral("A1"));
        const QStringList hidden = testing::hiddenColumns(grid->view());
        QVERIFY2(hidden.isEmpty(), qPrintable(history->windowTitle() + QStringLiteral(": ") + hidden.join(QStringLiteral(", "))));
        QVERIFY2(testing::footerPaintedYellow(grid), qPrintable(history->windowTitle()));
    }
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included at
// the end, after the class definition.
QTEST_MAIN(CardsTest)
#include "tst_cards.moc"
