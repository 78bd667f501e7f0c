// Paying by member card and in cash: the card checks, the password, the cash
// top-up, the writes in one transaction, and the two switch windows.

#include "common/session.h"
#include "common/windowhelpers.h"
#include "members/huiyuancanshufrm.h"
#include "members/mimafrm.h"
#include "members/payment.h"
#include "members/paymentdialogs.h"
#include "members/buxianjinfrm.h"
#include "members/zhaolingfrm.h"
#include "paymentscript.h"
#include "platform/helpers/numbers.h"
#include "shoprows.h"
#include "testshop.h"

#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace members;

namespace {

const QString kCard = QStringLiteral("A001");

// The name set here is compared again on the card row in cardPayment, so the two must change
// together. Leaving out the password passes an invalid QVariant, which the data rows keep apart
// from a QVariant holding an empty string.
void addMember(platform::Database& db, const QString& card, double balance, const QVariant& password = {})
{
    testing::addMember(db, {.card = card, .name = QStringLiteral("张三"), .phone = QStringLiteral("13800000000"),
                            .type = QStringLiteral("普通"), .balance = balance, .password = password});
}

// These texts are compared whole against the list of prompts shown, so a change of one character
// in the wording the operator sees must be repeated here.
const QString kWrong = QStringLiteral("密码不正确，无法使用！请重新点“保存”，输入正确的密码！");
const QString kNotEntered =
    QStringLiteral("对不起！输入密码界面您直接点了“退出”或者直接关闭了，因此本操作中止，请重新操作点“保存”，输入密码后点“确定”或者直接回车！");
const QString kTopUpRefused = QStringLiteral("对不起！补现金界面您直接点了“退出”或者直接关闭了，因此本操作中止，请重新操作点“保存”！");

}  // namespace

// Qt Test runs the private slots one by one and feeds a slot from its twin ending in _data, once
// per row. The tests build their own shop, so rows written or settings changed in one do not reach
// the next.
class PaymentTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and before every data row. onlyAdministratorCancelsCheck changes the
    // operator to "0001", and without this reset that choice would carry over into the tests after
    // it.
    void init() { common::setCurrentOperator(QStringLiteral("0002"), QString()); }
    void cardPayment_data();
    void cardPayment();
    void failureMidSaveWritesNothing();
    void refusedCards_data();
    void refusedCards();
    void intakeAnnouncesShortfall();
    void cashPayment();
    void cashKindChecked();
    void realPasswordWindowIsAsked();
    void realTopUpAndChangeWindows();
    void passwordPromptTrimsAndResets();
    void onlyAdministratorCancelsCheck();
    void switchesWindowReadsDefaults_data();
    void switchesWindowReadsDefaults();
    void switchesWindowSaves();
    void switchesWindowUnwritableFile();
};

// Values in a row must follow the column order and match the column type exactly: Qt Test rejects
// an int in a double column, so amounts are written 45.0 and not 45. Expected balances of 0.0 are
// strict, because the fuzzy comparison of doubles accepts nothing but an exact zero there.
void PaymentTest::cardPayment_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("needPassword");
    QTest::addColumn<QString>("overdraft");
    QTest::addColumn<QVariant>("stored");  // the card's password
    // An empty prompt scripts no answer and goes with rows where no password is needed. "type:"
    // with nothing behind it is different: the prompt appears and is confirmed with an empty
    // entry.
    QTest::addColumn<QString>("prompt");   // "", "type:<text>", "exit", "admin"
    QTest::addColumn<QString>("topUp");    // "" leaves the top-up dialog
    QTest::addColumn<bool>("paid");
    QTest::addColumn<double>("balanceAfter");
    QTest::addColumn<QString>("minimumShown");  // "" when no top-up was asked
    QTest::addColumn<QString>("message");

    const QString no = QStringLiteral("否"), yes = QStringLiteral("是");
    const QVariant none;
    QTest::newRow("enough balance") << 100.0 << 45.0 << no << no << none << "" << "" << true << 55.0 << "" << "";
    QTest::newRow("equal balance, no top-up") << 45.0 << 45.0 << no << no << none << "" << "" << true << 0.0 << "" << "";
    // 44.99 against 45.00 leaves 0.01 to cover; paying in exactly that gives 44.99 + 0.01 - 45 =
    // 0.
    QTest::newRow("one cent short, exact top-up") << 44.99 << 45.0 << no << no << none << "" << "0.01" << true << 0.0 << "0.01" << "";
    // The minimum offered stays 0.01, but the operator may take more, and the rest remains on the
    // card: 44.99 + 20 - 45 = 19.99.
    QTest::newRow("one cent short, larger top-up") << 44.99 << 45.0 << no << no << none << "" << "20" << true << 19.99 << "0.01" << "";
    QTest::newRow("one cent short, refused") << 44.99 << 45.0 << no << no << none << "" << "" << false << 44.99 << "0.01" << kTopUpRefused;
    // In doubles 0.1 + 0.2 comes out slightly above 0.3, so a plain comparison would ask for a
    // top-up. In fen both sides are 30, no top-up is asked and the balance ends at exactly 0.
    QTest::newRow("fractions compared in fen") << 0.3 << 0.1 + 0.2 << no << no << none << "" << "" << true << 0.0 << "" << "";
    // With overdraft on, the shortfall is not asked for at all and the balance goes below zero: 10
    // - 45 = -35.
    QTest::newRow("overdraft allowed") << 10.0 << 45.0 << no << yes << none << "" << "" << true << -35.0 << "" << "";
    QTest::newRow("password right") << 100.0 << 45.0 << yes << no << QVariant(QStringLiteral("Ab1")) << "type:Ab1" << "" << true << 55.0 << "" << "";
    QTest::newRow("password differs in case") << 100.0 << 45.0 << yes << no << QVariant(QStringLiteral("Ab1")) << "type:ab1" << "" << false << 100.0 << "" << kWrong;
    // The stored password is compared as it stands, leading blank included, so the entry "Ab1"
    // does not match it.
    QTest::newRow("stored password with blanks") << 100.0 << 45.0 << yes << no << QVariant(QStringLiteral(" Ab1")) << "type:Ab1" << "" << false << 100.0 << "" << kWrong;
    QTest::newRow("prompt left by the operator") << 100.0 << 45.0 << yes << no << QVariant(QStringLiteral("Ab1")) << "exit" << "" << false << 100.0 << "" << kNotEntered;
    // Switching the check off does not let the current payment through. It is refused with a text
    // naming the operation, and the card keeps its 100.
    QTest::newRow("check switched off by the administrator") << 100.0 << 45.0 << yes << no << QVariant(QStringLiteral("Ab1")) << "admin" << "" << false << 100.0 << "" << passwordSwitchOffText(QStringLiteral("补收款"));
    // An empty stored password and a missing one both match an empty entry. The prompt is still
    // shown in both rows, since the setting alone decides whether it is asked.
    QTest::newRow("empty stored password, empty entry") << 100.0 << 45.0 << yes << no << QVariant(QString()) << "type:" << "" << true << 55.0 << "" << "";
    QTest::newRow("no stored password, empty entry") << 100.0 << 45.0 << yes << no << none << "type:" << "" << true << 55.0 << "" << "";
    // Both questions in one payment: the password passes, then 45 - 40 = 5 is asked for and paid
    // in, leaving 0.
    QTest::newRow("password and top-up") << 40.0 << 45.0 << yes << no << QVariant(QStringLiteral("9")) << "type:9" << "5" << true << 0.0 << "5" << "";
    // Overdraft waives the top-up and not the password. This row and the next three repeat the
    // password outcomes with a balance too small for the amount.
    QTest::newRow("overdraft allowed, wrong password") << 10.0 << 45.0 << yes << yes << QVariant(QStringLiteral("9")) << "type:8" << "" << false << 10.0 << "" << kWrong;
    QTest::newRow("overdraft allowed, prompt left") << 10.0 << 45.0 << yes << yes << QVariant(QStringLiteral("9")) << "exit" << "" << false << 10.0 << "" << kNotEntered;
    QTest::newRow("overdraft allowed, check switched off") << 10.0 << 45.0 << yes << yes << QVariant(QStringLiteral("9")) << "admin" << "" << false << 10.0 << "" << passwordSwitchOffText(QStringLiteral("补收款"));
    QTest::newRow("overdraft allowed, password asked") << 10.0 << 45.0 << yes << yes << QVariant(QStringLiteral("9")) << "type:9" << "" << true << -35.0 << "" << "";
}

// Scripts the operator's answers, runs one whole payment, then checks the return value, the
// balance, the dialogs asked and the rows written. A refused row must leave the balance and all
// three tables as they were.
void PaymentTest::cardPayment()
{
    QFETCH(double, balance);
    QFETCH(double, amount);
    QFETCH(QString, needPassword);
    QFETCH(QString, overdraft);
    QFETCH(QVariant, stored);
    QFETCH(QString, prompt);
    QFETCH(QString, topUp);
    QFETCH(bool, paid);
    QFETCH(double, balanceAfter);
    QFETCH(QString, minimumShown);
    QFETCH(QString, message);

    // PayByMemberCard is given no database, yet its result is read back through this shop, so the
    // shop, its settings and the member must be in place before the call.
    testing::TestShop shop;
    shop.setSetting(QStringLiteral("需要密码"), needPassword);
    shop.setSetting(QStringLiteral("透支"), overdraft);
    addMember(shop.db(), kCard, balance, stored);
    testing::ScriptedPaymentDialogs& dialogs = shop.payments();
    // mid(5) cuts off the five characters of "type:", so "type:Ab1" types "Ab1" and a bare "type:"
    // types nothing.
    if (prompt.startsWith(QLatin1String("type:")))
        dialogs.typePassword(prompt.mid(5));
    else if (prompt == QLatin1String("exit"))
        dialogs.leavePasswordPrompt();
    else if (prompt == QLatin1String("admin"))
        dialogs.switchPasswordOff();
    // With nothing queued, a top-up question counts as the operator leaving the dialog, which is
    // how the refused row is played.
    if (!topUp.isEmpty())
        dialogs.topUps.enqueue(topUp);

    // Blanks around the number stand for untidy typing; the lookup has to succeed and the box has
    // to be left with the trimmed number.
    QLineEdit cardBox(QStringLiteral("  ") + kCard + QStringLiteral(" "));
    bool ownRowWritten = false;
    // The empty second field means there is no callback for clearing boxes, and nullopt means no
    // ticket number. The date is fixed so that the date on the card row can be compared. The
    // lambda is the caller's own write, which must run when the payment goes through and stay out
    // when it is refused.
    const std::optional<double> after = PayByMemberCard(
        {&cardBox, {}, amount, arrearsPaymentTexts()}, {card::kArrears, std::nullopt},
        LedgerStamp::now(QDate(2026, 10, 1)), [&](platform::Database&, const CardPayment& p) {
            // Set before the comparison, because a failing QCOMPARE returns from the lambda alone
            // and the test body carries on after it.
            ownRowWritten = true;
            QCOMPARE(p.member.cardNumber, kCard);
        });

    QCOMPARE(cardBox.text(), kCard);  // trimmed in place
    QCOMPARE(after.has_value(), paid);
    QCOMPARE(ownRowWritten, paid);
    QCOMPARE(testing::balanceOf(shop.db(), kCard), balanceAfter);
    // Reading the optional is valid here: the comparison of has_value() with paid has already
    // ended the test if they disagreed.
    if (paid)
        QCOMPARE(*after, balanceAfter);
    // One prompt per payment even after a wrong entry: the operator has to start again with "保存"
    // and is not asked a second time.
    QCOMPARE(dialogs.passwordPrompts, needPassword == QStringLiteral("是") ? 1 : 0);
    // The dialog receives the exact shortfall as text, for example "0.01", and is asked once at
    // most.
    QCOMPARE(dialogs.topUpMinimums, minimumShown.isEmpty() ? QStringList() : QStringList{minimumShown});
    QCOMPARE(dialogs.switchesShown, prompt == QLatin1String("admin") ? 1 : 0);
    if (message.isEmpty())
        QVERIFY2(shop.prompts().shown.isEmpty(), qPrintable(shop.prompts().texts().join('|')));
    else
        QCOMPARE(shop.prompts().texts(), QStringList{message});

    // The card row, and the top-up's two rows when one was taken.
    const bool toppedUp = paid && !minimumShown.isEmpty();
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("会员刷卡记录")), paid ? 1 : 0);
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("充值记录")), toppedUp ? 1 : 0);
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("收款记录")), toppedUp ? 1 : 0);
    if (paid) {
        const platform::Row row = shop.db().selectOne(QStringLiteral("SELECT * FROM 会员刷卡记录"));
        QCOMPARE(row.value(QStringLiteral("说明")).toString(), card::kArrears);
        QCOMPARE(row.value(QStringLiteral("会员卡号")).toString(), kCard);
        QCOMPARE(row.value(QStringLiteral("会员姓名")).toString(), QStringLiteral("张三"));
        // The row holds the rounded amount, so 0.1 + 0.2 is stored as 0.3.
        QCOMPARE(row.value(QStringLiteral("总金额")).toDouble(), platform::roundToFen(amount));
        QCOMPARE(row.value(QStringLiteral("收衣日期")).toString(), QStringLiteral("2026-10-01"));
        // The payment carried no ticket number. The comparison holds for a stored 0 as well as for
        // a null, which toLongLong turns into 0.
        QCOMPARE(row.value(QStringLiteral("收衣单号")).toLongLong(), 0);
    }
    if (toppedUp) {
        QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 充值金额 FROM 充值记录")).toDouble(), topUp.toDouble());
        QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 类别 FROM 收款记录")).toString(), payment::kRecharge);
    }
}

// A payment of 45 from 40 with a top-up of 20 touches the balance, both top-up tables, the card
// table and the caller's own table. The trigger stops it at the end, and all five have to look as
// if nothing had been started.
void PaymentTest::failureMidSaveWritesNothing()
{
    testing::TestShop shop;
    shop.setSetting(QStringLiteral("需要密码"), QStringLiteral("否"));
    addMember(shop.db(), kCard, 40);
    shop.payments().topUps.enqueue(QStringLiteral("20"));
    // The card row is the last write: the top-up and the debit have run.
    shop.db().execScript(QStringLiteral(
        "CREATE TRIGGER boom BEFORE INSERT ON 会员刷卡记录 BEGIN SELECT RAISE(ABORT, '磁盘已满'); END;"));

    QLineEdit cardBox(kCard);
    const std::optional<double> after =
        PayByMemberCard({&cardBox, {}, 45, arrearsPaymentTexts()}, {card::kArrears, std::nullopt}, LedgerStamp::now(),
                        [](platform::Database& db, const CardPayment&) {
                            // The caller's own insert belongs to the same transaction, so the
                            // ticket row must vanish together with the payment.
                            db.exec(QStringLiteral("INSERT INTO 收衣单 (收衣单号, 收衣经手人) VALUES (1, '0002')"));
                        });

    // The database error does not reach the caller as an exception. It comes back as an empty
    // result, and the operator sees a message containing the trigger's text.
    QVERIFY(!after);
    QCOMPARE(testing::balanceOf(shop.db(), kCard), 40.0);
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("充值记录")), 0);
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("收款记录")), 0);
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("会员刷卡记录")), 0);
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("收衣单")), 0);
    QVERIFY(shop.prompts().texts().join('|').contains(QStringLiteral("磁盘已满")));
}

// The text set passed in decides how a blank box is treated. For arrears it brings a hint to swipe
// the card and leaves the other boxes alone; for a goods sale it counts as an unknown card and the
// boxes are cleared.
void PaymentTest::refusedCards_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("goodsSale");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("boxAfter");
    QTest::addColumn<bool>("cleared");

    const QString unknown = QStringLiteral("卡号不正确！请用刷卡机直接刷卡或者用键盘输入正确的卡号后敲一下回车键！");
    QTest::newRow("blank, arrears") << "  " << false
                                    << "会员卡支付请用刷卡机直接刷卡或者用键盘输入正确的卡号后敲一下回车键！" << "" << false;
    QTest::newRow("blank, goods sale") << "" << true << unknown << "" << true;
    QTest::newRow("unknown") << "B999" << false << unknown << "" << true;
    // This card exists and holds 100, so the loss record is the only ground for refusing it.
    QTest::newRow("lost") << "L001" << false << counterCardMessages().lost << "" << true;
}

void PaymentTest::refusedCards()
{
    QFETCH(QString, typed);
    QFETCH(bool, goodsSale);
    QFETCH(QString, message);
    QFETCH(QString, boxAfter);
    QFETCH(bool, cleared);

    testing::TestShop shop;
    // The password is switched on so that the final count of zero prompts means something: a bad
    // card is turned away before any password is asked.
    shop.setSetting(QStringLiteral("需要密码"), QStringLiteral("是"));
    addMember(shop.db(), QStringLiteral("L001"), 100);
    shop.db().exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号) VALUES ('L001', 'A001')"));
    bool boxesCleared = false;
    QLineEdit cardBox(typed);
    // The callback only records that clearing was requested. The amount of 10 is well within the
    // balance of L001, so a shortfall cannot be the cause of a refusal.
    const auto plan = CheckCardPayment({&cardBox, [&] { boxesCleared = true; }, 10,
                                        goodsSale ? goodsSalePaymentTexts() : arrearsPaymentTexts()});
    QVERIFY(!plan);
    QCOMPARE(shop.prompts().texts(), QStringList{message});
    QCOMPARE(cardBox.text(), boxAfter);
    QCOMPARE(boxesCleared, cleared);
    QCOMPARE(shop.payments().passwordPrompts, 0);
}

// Uses the two halves of a card payment separately: the checks build a plan, and the intake writes
// that plan later within its own transaction. Unlike arrears, the intake texts also announce the
// shortfall before the top-up is asked.
void PaymentTest::intakeAnnouncesShortfall()
{
    testing::TestShop shop;
    shop.setSetting(QStringLiteral("需要密码"), QStringLiteral("否"));
    addMember(shop.db(), kCard, 40);
    shop.payments().topUps.enqueue(QStringLiteral("20"));
    QLineEdit cardBox(kCard);
    const auto plan = CheckCardPayment({&cardBox, {}, 45, intakePaymentTexts()});
    QVERIFY(plan);
    // The shortfall is 45 - 40 = 5, the operator pays in 20, and the plan foresees 40 + 20 - 45 =
    // 15. Writing it below must return the same 15.
    QCOMPARE(plan->topUp, 20.0);
    QCOMPARE(plan->balanceAfter(), 15.0);
    QCOMPARE(shop.prompts().texts(), QStringList{intakePaymentTexts().shortfallNotice});
    QCOMPARE(shop.payments().topUpMinimums, QStringList{QStringLiteral("5")});
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("充值记录")), 0);  // the checks write nothing

    // Inside the intake's own transaction, with the ticket number on the card row.
    double after = 0;
    // The new balance leaves the lambda through the captured variable, because RunInTransaction
    // itself reports only whether the work went through.
    QVERIFY(common::RunInTransaction([&] {
        after = WriteCardPayment(shop.db(), *plan, {card::intake(2), 7}, LedgerStamp::now());
    }));
    QCOMPARE(after, 15.0);
    const platform::Row row = shop.db().selectOne(QStringLiteral("SELECT 说明, 收衣单号 FROM 会员刷卡记录"));
    // The count 2 given to card::intake appears in the description, and the 7 beside it becomes
    // the ticket number of the row.
    QCOMPARE(row.value(QStringLiteral("说明")).toString(), QStringLiteral("刷卡收件:2件。"));
    QCOMPARE(row.value(QStringLiteral("收衣单号")).toLongLong(), 7);
}

void PaymentTest::cashPayment()
{
    testing::TestShop shop;
    ShowChangeCalculator(45.5);
    QCOMPARE(shop.payments().changeDue, QStringList{QStringLiteral("45.5")});
    QVERIFY(common::RunInTransaction([&] {
        // The odd values are chosen for what happens to them: 12.345 is stored as 12.35, the
        // blanks around the name are dropped, and the last number ends up in the 优惠 column.
        PayCash(shop.db(), {payment::kCashArrears, 12.345, QStringLiteral(" 李四 "), 260101001}, LedgerStamp::now());
    }));
    const platform::Row row = shop.db().selectOne(QStringLiteral("SELECT * FROM 收款记录"));
    QCOMPARE(row.value(QStringLiteral("类别")).toString(), QStringLiteral("现金-补收"));
    QCOMPARE(row.value(QStringLiteral("金额")).toDouble(), 12.35);
    QCOMPARE(row.value(QStringLiteral("姓名")).toString(), QStringLiteral("李四"));
    QCOMPARE(row.value(QStringLiteral("优惠")).toDouble(), 260101001.0);
    QVERIFY(row.value(QStringLiteral("卡号")).toString().isEmpty());
}

void PaymentTest::cashKindChecked()
{
    testing::TestShop shop;
    // kRecharge is the kind a card top-up records, and PayCash does not take it. The call stands
    // outside RunInTransaction, so the zero count is not the result of a rollback made by this
    // test.
    QVERIFY_THROWS_EXCEPTION(LedgerError, PayCash(shop.db(), {payment::kRecharge, 5, {}, 0}, LedgerStamp::now()));
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("收款记录")), 0);
}

void PaymentTest::realPasswordWindowIsAsked()
{
    testing::TestShop shop;
    addMember(shop.db(), kCard, 100, QStringLiteral("77"));
    // Setting nullptr brings in the real windows and hands back the scripted dialogs, which have
    // to be kept for putting back afterwards.
    auto scripted = setPaymentDialogs(nullptr);  // the real windows
    // Must be set before the call below, which blocks while the modal window is open. The timer
    // then fires inside the window's own event loop and acts as the operator.
    QTimer::singleShot(0, [] {
        auto* prompt = qobject_cast<Tmima*>(QApplication::activeModalWidget());
        QVERIFY(prompt);
        QCOMPARE(prompt->windowTitle(), QStringLiteral("请输入会员卡密码"));
        // The stored password is "77", so the check passes only if the window trims the entry.
        prompt->Edit1->setText(QStringLiteral(" 77 "));
        prompt->BitBtn1->click();
    });
    const PasswordCheck check = VerifyCardPassword(shop.db(), kCard, passwordSwitchOffText(QStringLiteral("收件单")));
    // Put back before the comparison, because a failing QCOMPARE leaves the function and would
    // skip this step.
    setPaymentDialogs(std::move(scripted));
    QCOMPARE(check, PasswordCheck::Passed);
}

void PaymentTest::realTopUpAndChangeWindows()
{
    testing::TestShop shop;
    auto scripted = setPaymentDialogs(nullptr);  // the real windows
    QTimer::singleShot(0, [] {
        auto* topUp = qobject_cast<members::Tbuxianjin*>(QApplication::activeModalWidget());
        QVERIFY(topUp);
        // 45.01 - 40 is offered as a clean "5.01", without the stray digits a difference of
        // doubles can carry.
        QCOMPARE(topUp->Edit1->text(), QStringLiteral("5.01"));  // the shortfall
        topUp->Edit1->setText(QStringLiteral("20"));
        topUp->BitBtn1->click();
    });
    const std::optional<double> taken = CoverShortfallWithCash(45.01, 40);
    QString due, change;
    // Set only after the first window has closed; started earlier, it could fire while the top-up
    // window was still the active one. Capturing by reference is fine since ShowChangeCalculator
    // returns after the window closes.
    QTimer::singleShot(0, [&] {
        auto* calculator = qobject_cast<members::Tzhaoling*>(QApplication::activeModalWidget());
        QVERIFY(calculator);
        due = calculator->Label4->text();
        calculator->Edit1->setText(QStringLiteral("100"));
        // Read before the button is clicked: the change follows the typed sum at once, 100 - 45 =
        // 55.
        change = calculator->Label5->text();
        calculator->BitBtn1->click();
    });
    ShowChangeCalculator(45);
    setPaymentDialogs(std::move(scripted));
    QCOMPARE(taken, std::optional<double>(20));
    QCOMPARE(due, QStringLiteral("45"));
    QCOMPARE(change, QStringLiteral("55"));
}

void PaymentTest::passwordPromptTrimsAndResets()
{
    testing::TestShop shop;
    Tmima prompt;
    prompt.show();
    prompt.Edit1->setText(QStringLiteral("  a b  "));
    // Return in the box confirms like the button. Only the outer blanks go, so "  a b  " becomes
    // "a b" with its inner blank kept.
    QTest::keyClick(prompt.Edit1, Qt::Key_Return);
    QVERIFY(prompt.PasswordConfirmed);
    QCOMPARE(prompt.EnteredPassword, QStringLiteral("a b"));
    QVERIFY(prompt.isHidden());

    // The window object can be shown again, so showing it must wipe the text and the result of the
    // previous card.
    prompt.show();  // a second use starts empty
    QVERIFY(prompt.Edit1->text().isEmpty());
    QVERIFY(!prompt.PasswordConfirmed);
    QVERIFY(prompt.EnteredPassword.isEmpty());
    QCOMPARE(prompt.Edit1->echoMode(), QLineEdit::Password);
    // Leaving sets neither flag. That is what tells it apart from an administrator switching the
    // check off, which sets VerificationCancelled.
    prompt.BitBtn2->click();
    QVERIFY(!prompt.PasswordConfirmed);
    QVERIFY(!prompt.VerificationCancelled);
}

void PaymentTest::onlyAdministratorCancelsCheck()
{
    testing::TestShop shop;
    Tmima prompt;
    prompt.show();
    // init has set operator "0002", so the button brings an error and the window stays open for
    // the password to be entered after all.
    prompt.SpeedButton1->click();
    QVERIFY(!prompt.VerificationCancelled);
    QVERIFY(!prompt.PasswordConfirmed);
    QVERIFY(prompt.isVisible());
    QCOMPARE(shop.prompts().texts(), QStringList{common::kAdminOnly});
    QCOMPARE(shop.prompts().shown.first().icon, seams::Icon::Error);

    // The same window is used again, which shows that the operator is looked up at the click and
    // not when the window is opened.
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    prompt.SpeedButton1->click();
    QVERIFY(prompt.VerificationCancelled);
    QVERIFY(!prompt.PasswordConfirmed);
    QVERIFY(prompt.isHidden());
    // The button itself changes no setting.
    QCOMPARE(readPaymentSwitches().passwordRequired, true);
}

// Item 0 stands for "是" and item 1 for "否". A missing key gives password on and overdraft off.
void PaymentTest::switchesWindowReadsDefaults_data()
{
    QTest::addColumn<QString>("password");  // "-" for a missing key
    QTest::addColumn<QString>("overdraft");
    QTest::addColumn<int>("passwordItem");
    QTest::addColumn<int>("overdraftItem");
    QTest::newRow("missing keys") << "-" << "-" << 0 << 1;
    QTest::newRow("both off") << "否" << "否" << 1 << 1;
    QTest::newRow("both on") << "是" << "是" << 0 << 0;
    // An empty value is not the same as a missing key: for overdraft, the missing key selects item
    // 1 while the empty value selects item 0.
    QTest::newRow("other values show the first item") << "x" << "" << 0 << 0;
}

void PaymentTest::switchesWindowReadsDefaults()
{
    QFETCH(QString, password);
    QFETCH(QString, overdraft);
    QFETCH(int, passwordItem);
    QFETCH(int, overdraftItem);
    testing::TestShop shop;
    if (password != QLatin1String("-"))
        shop.setSetting(QStringLiteral("需要密码"), password);
    if (overdraft != QLatin1String("-"))
        shop.setSetting(QStringLiteral("透支"), overdraft);
    // Built after the settings are written, so that the window finds the values of this row.
    Thuiyuancanshu window;
    window.show();
    QCOMPARE(window.RadioGroup1->checkedId(), passwordItem);
    QCOMPARE(window.RadioGroup2->checkedId(), overdraftItem);
    // Saving writes "是" for a first item that an odd value selected.
    QVERIFY(window.save());
    QCOMPARE(shop.setting(QStringLiteral("需要密码")), passwordItem == 0 ? QStringLiteral("是") : QStringLiteral("否"));
    QCOMPARE(shop.setting(QStringLiteral("透支")), overdraftItem == 0 ? QStringLiteral("是") : QStringLiteral("否"));
}

void PaymentTest::switchesWindowSaves()
{
    testing::TestShop shop;
    Thuiyuancanshu window;
    window.show();
    // Missing keys select items 0 and 1, so both choices here are the opposite of the defaults and
    // the saved values can only come from these clicks.
    window.RadioGroup1->button(1)->setChecked(true);
    window.RadioGroup2->button(0)->setChecked(true);
    window.BitBtn1->click();
    QVERIFY(window.isHidden());
    QCOMPARE(shop.setting(QStringLiteral("需要密码")), QStringLiteral("否"));
    QCOMPARE(shop.setting(QStringLiteral("透支")), QStringLiteral("是"));
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(shop.prompts().shown.first().kind, QStringLiteral("selfclosing"));
    QCOMPARE(shop.prompts().shown.first().text, QStringLiteral("保存成功！"));
    // Reads the switches the way a payment does, which ties the window's item order to the meaning
    // used by the card checks.
    const PaymentSwitches s = readPaymentSwitches();
    QVERIFY(!s.passwordRequired);
    QVERIFY(s.overdraftAllowed);

    // "退出" writes nothing.
    window.show();
    window.RadioGroup1->button(0)->setChecked(true);
    window.BitBtn2->click();
    // The first item was selected before leaving, so a write would have turned this back to "是".
    QCOMPARE(shop.setting(QStringLiteral("需要密码")), QStringLiteral("否"));
}

void PaymentTest::switchesWindowUnwritableFile()
{
    testing::TestShop shop;
    // A folder where the settings file should be: nothing can be written.
    QFile::remove(shop.path(QStringLiteral("myini.ini")));
    // The file has to be removed first, since mkpath cannot make a folder where a file of that
    // name exists.
    QVERIFY(QDir().mkpath(shop.path(QStringLiteral("myini.ini"))));
    Thuiyuancanshu window;
    window.show();
    QVERIFY(!window.save());
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("保存失败！")});
    // The window closes after a failed save too; the message is what tells the operator that the
    // switches were not stored.
    QVERIFY(window.isHidden());
}

// Supplies main() with the application object that the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(PaymentTest)
#include "tst_payment.moc"
