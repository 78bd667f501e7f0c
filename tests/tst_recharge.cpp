// Recharge and new member: the checks, the rows each save writes, the
// referrer, a failed commit, and the vouchers on paper.

#include "admin/printreceipt.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "members/chongzhifrm.h"
#include "members/newmember.h"
#include "members/recharge.h"
#include "members/xinkafafangfrm.h"
#include "members/xuankahaofrm.h"
#include "platform/helpers/numbers.h"
#include "printrecorder.h"
#include "smstestserver.h"
#include "shoprows.h"
#include "testshop.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

using namespace members;

namespace {

// Hides testing::addMember behind a shorter call: every member made here is of type 普通 with the
// password pw, and has no money and no points unless a test gives some. The call inside has to be
// qualified, or it would find this function again.
void addMember(platform::Database& db, const QString& card, const QString& name, const QString& phone, double balance = 0,
               double points = 0)
{
    testing::addMember(db, {.card = card, .name = name, .phone = phone, .type = QStringLiteral("普通"), .balance = balance,
                            .points = points, .password = QStringLiteral("pw")});
}

// Walks the recorded prompts from the newest back to the first one of kind "message", so a
// question shown after it does not hide it. With no prompts at all the index starts at -1, the
// loop is skipped and an empty text comes back, which no expected message equals.
QString lastError(testing::TestShop& shop)
{
    for (int i = shop.prompts().shown.size() - 1; i >= 0; --i)
        if (shop.prompts().shown[i].kind == QLatin1String("message"))
            return shop.prompts().shown[i].text;
    return {};
}

// Expected word for word in three cases: an empty card box, a card nobody holds, and a second
// press of save once the box has been emptied.
const QString kCardMessage = QStringLiteral(
    "卡号不正确！请用刷卡机直接刷卡或者用键盘输入正确的卡号后敲一下回车键！或者点“模糊查找会员”后在列表中选择会员！");

}  // namespace

// Each test makes its own shop with its own database, so the counts and single-row selects can
// name exact results. The windows are driven through their boxes and save(), and the outcome is
// read back from the tables and from the prompts the shop recorded.
class RechargeTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before every test function and again before every data row, so the
    // administrator signed in by administratorMayBackDate does not carry over to the tests after
    // it. 0002 is an ordinary operator and is the name expected under 经手人.
    void init() { common::setCurrentOperator(QStringLiteral("0002"), QString()); }
    void rechargeChecks_data();
    void rechargeChecks();
    void rechargeWritesTypeDiscountAndRows();
    void rechargeFailedCommitWritesNothing();
    void administratorMayBackDate();
    void newMemberWithReferrerByCard();
    void newMemberReferrerPickedAmongSharedPhone();
    void newMemberUnknownReferrerRefused();
    void newMemberChecks_data();
    void newMemberChecks();
    void newMemberFailedCommitWritesNothing();
    void noticesAfterTheCommitOnly();
    void vouchersPrintAtEveryWidth_data();
    void vouchersPrintAtEveryWidth();
    void windowsFitTheScreen();
    void newMemberWindowHidesOnEsc();
};

// One recharge per row. The message column decides which half of rechargeChecks runs; credited
// counts only for saved rows, and refused ones carry 0.0 to fill the column.
void RechargeTest::rechargeChecks_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("message");  // empty: saved
    QTest::addColumn<double>("credited");

    QTest::newRow("empty card") << "" << "9" << "100" << "100" << kCardMessage << 0.0;
    // L001 is a member with money on the card, so it would be found by number; its entry in 挂失记录
    // alone is what refuses it.
    QTest::newRow("lost card") << "L001" << "9" << "100" << "100"
                               << QStringLiteral("此卡号已经挂失，不能使用！如果要重新启用该卡号，可以到“统计报表”→“会员卡挂失/换卡历史记录”"
                                                 "里找到该卡号的挂失记录，删除即可重新使用该卡号！")
                               << 0.0;
    QTest::newRow("unknown card") << "X999" << "9" << "100" << "100" << kCardMessage << 0.0;
    QTest::newRow("discount 0") << "A001" << "0" << "100" << "100" << QStringLiteral("折扣必须大于0或者小于等于10！") << 0.0;
    // 10 is still allowed, while 10.5 is over the limit. The row also keeps two sums apart: 100
    // goes onto the card although only 80 was paid, and the discount changes neither.
    QTest::newRow("discount 10") << "A001" << "10" << "100" << "80" << QString() << 100.0;
    QTest::newRow("discount 10.5") << "A001" << "10.5" << "100" << "100" << QStringLiteral("折扣必须大于0或者小于等于10！")
                                   << 0.0;
    // The refusal quotes what was typed, so the text has to reach the check unconverted.
    QTest::newRow("discount abc") << "A001" << "abc" << "100" << "100" << QStringLiteral("“abc”不是有效的数字！") << 0.0;
    QTest::newRow("amount 0") << "A001" << "9" << "0" << "0" << QStringLiteral("充值金额必须大于0！") << 0.0;
    // The amount and the money received are both negative here, and the message expected is the
    // amount's: that check comes before the one on the money received.
    QTest::newRow("amount -5") << "A001" << "9" << "-5" << "-5" << QStringLiteral("充值金额必须大于0！") << 0.0;
    // Half a fen rounds up: 100.005 is credited as 100.01, and a balance of 50 becomes 150.01.
    QTest::newRow("amount 100.005") << "A001" << "9" << "100.005" << "100.005" << QString() << 100.01;
    // This reads as a number, unlike abc, so it gets past the number check and is refused as an
    // amount, with another message.
    QTest::newRow("amount 1E+23") << "A001" << "9" << "1E+23" << "1E+23" << QStringLiteral("“1E+23”不是正确的金额！") << 0.0;
    QTest::newRow("received -1") << "A001" << "9" << "100" << "-1" << QStringLiteral("实收金额不能小于0！") << 0.0;
    // Nothing received is a valid recharge: 100 is credited and a takings row of 0 is still
    // written. Only the amount has to be above 0.
    QTest::newRow("received 0") << "A001" << "9" << "100" << "0" << QString() << 100.0;
}

// Sets up one ordinary and one lost card, types the row's values and saves once. A refused row
// must leave balance and both record tables untouched; a saved one must show the same sums in all
// three places.
void RechargeTest::rechargeChecks()
{
    QFETCH(QString, card);
    QFETCH(QString, discount);
    QFETCH(QString, amount);
    QFETCH(QString, received);
    QFETCH(QString, message);
    QFETCH(double, credited);

    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("13800000001"), 50);
    addMember(db, QStringLiteral("L001"), QStringLiteral("李四"), QStringLiteral("13800000002"), 20);
    // This entry is what makes L001 a lost card; the member row itself is left as it was.
    db.exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号) VALUES ('L001', 'N001')"));

    Tchongzhi window;
    window.show();
    window.cardBox()->setText(card);
    window.discountBox()->setEditText(discount);
    window.amountBox()->setText(amount);
    window.receivedBox()->setText(received);
    // The answer is queued before save() because the voucher question is asked inside it; queued
    // afterwards it would come too late.
    shop.prompts().answers.enqueue(seams::Answer::No);  // no voucher
    const bool saved = window.save();

    QCOMPARE(saved, message.isEmpty());
    // Read for A001 whatever card was typed, so a refused row also shows that no other member was
    // credited in its place.
    const double balance = testing::numberOf(db, QStringLiteral("SELECT 卡内金额 FROM 会员信息 WHERE 会员卡号 = 'A001'"));
    if (!message.isEmpty()) {
        QCOMPARE(lastError(shop), message);
        QCOMPARE(balance, 50.0);
        QCOMPARE(testing::rowsIn(db, QStringLiteral("充值记录")), 0);
        QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 0);
        return;
    }
    QCOMPARE(balance, 50 + credited);
    const platform::Row row = db.selectOne(QStringLiteral("SELECT * FROM 充值记录"));
    QCOMPARE(row.number(QStringLiteral("充值金额")), credited);
    // Expected through the same rounding the program uses, because the received text may hold part
    // of a fen: 100.005 is typed in one row. The credited sum is compared with a written-out
    // number instead.
    QCOMPARE(row.number(QStringLiteral("实收金额")), platform::roundToFen(received.toDouble()));
    // The first recharge of a new member goes into this same table with 新卡 set; the flag is what
    // tells the two apart.
    QCOMPARE(row.flag(QStringLiteral("新卡")), false);
    // 收款记录 holds the money taken in, not the money credited: for the row with discount 10 that is
    // 80 here against 100 in 充值记录.
    const platform::Row money = db.selectOne(QStringLiteral("SELECT * FROM 收款记录"));
    QCOMPARE(money.text(QStringLiteral("类别")), QStringLiteral("充值"));
    QCOMPARE(money.number(QStringLiteral("金额")), platform::roundToFen(received.toDouble()));
    QCOMPARE(money.text(QStringLiteral("卡号")), QStringLiteral("A001"));
    // The window is empty again for the next card.
    QVERIFY(window.cardBox()->text().isEmpty());
    QVERIFY(window.amountBox()->text().isEmpty());
}

// Follows one recharge from the card lookup through a change of type to every column it writes,
// then presses save once more.
void RechargeTest::rechargeWritesTypeDiscountAndRows()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("13800000001"), 50);
    db.exec(QStringLiteral("INSERT INTO 会员类型 (会员类型, 折扣) VALUES ('金卡', 8.5)"));
    // Nobody is picked as 业务员 further down, yet the saved row names 小王: with a single entry in the
    // table the window fills it in by itself.
    db.exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('小王')"));

    Tchongzhi window;
    window.show();
    QVERIFY(!window.dateBox()->isEnabled());  // only the administrator back-dates
    window.cardBox()->setText(QStringLiteral("A001"));
    // Looking up fills the name and the balance shown. Saving does not depend on it:
    // rechargeChecks saves without this call.
    window.lookUp();
    QCOMPARE(window.nameBox()->text(), QStringLiteral("张三"));
    QCOMPARE(window.balanceBox()->text(), QStringLiteral("50"));
    // The list is filled before a type is set, since a combo box that cannot be typed in ignores a
    // text it does not hold. chooseMemberType is then called directly and brings the type's own
    // discount, 8.5.
    window.fillMemberTypes();
    window.memberTypeBox()->setCurrentText(QStringLiteral("金卡"));
    window.chooseMemberType(QStringLiteral("金卡"));
    QCOMPARE(window.discountBox()->currentText(), QStringLiteral("8.5"));
    // Typed after the type was chosen, because choosing it would put 8.5 back. The member ends up
    // as 金卡 with 8.8: the typed discount wins over the type's.
    window.discountBox()->setEditText(QStringLiteral("8.8"));
    window.amountBox()->setText(QStringLiteral("100"));
    window.receivedBox()->setText(QStringLiteral("80"));
    window.remarkBox()->setText(QStringLiteral("活动"));
    shop.prompts().answers.enqueue(seams::Answer::No);
    QVERIFY(window.save());
    QVERIFY(shop.prompts().sawText(QStringLiteral("会员充值保存成功！打印小票吗？点“是”打印；点“否”不打印！")));
    // 50 on the card plus the 100 recharged; the 80 received plays no part in the balance.
    QCOMPARE(window.newBalanceText(), QStringLiteral("150"));

    const platform::Row member = db.selectOne(QStringLiteral("SELECT * FROM 会员信息 WHERE 会员卡号 = 'A001'"));
    QCOMPARE(member.number(QStringLiteral("卡内金额")), 150.0);
    QCOMPARE(member.text(QStringLiteral("会员类型")), QStringLiteral("金卡"));
    QCOMPARE(member.number(QStringLiteral("折扣")), 8.8);
    const platform::Row row = db.selectOne(QStringLiteral("SELECT * FROM 充值记录"));
    QCOMPARE(row.text(QStringLiteral("姓名")), QStringLiteral("张三"));
    // A written-out date and time can be expected because the shop under test runs on a fixed
    // clock. The date is padded with zeros, the hour is not: 9:05:03.
    QCOMPARE(row.text(QStringLiteral("日期")), QStringLiteral("2026-12-16"));
    QCOMPARE(row.text(QStringLiteral("时间")), QStringLiteral("9:05:03"));
    QCOMPARE(row.text(QStringLiteral("经手人")), QStringLiteral("0002"));
    QCOMPARE(row.text(QStringLiteral("业务员")), QStringLiteral("小王"));
    QCOMPARE(row.text(QStringLiteral("备注")), QStringLiteral("活动"));

    // A second press finds the card box empty.
    shop.prompts().clear();
    QVERIFY(!window.save());
    QCOMPARE(lastError(shop), kCardMessage);
}

// Makes one of the writes of a recharge fail and checks that the others are undone with it, so a
// card is never credited without its takings row.
void RechargeTest::rechargeFailedCommitWritesNothing()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("13800000001"), 50);
    // SQLite aborts any insert into the takings table with the text boom. The window passes that
    // text on to the operator, so seeing it proves that the save got as far as the database.
    db.exec(QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON 收款记录 BEGIN SELECT RAISE(ABORT, 'boom'); END"));

    Tchongzhi window;
    window.show();
    window.cardBox()->setText(QStringLiteral("A001"));
    window.discountBox()->setEditText(QStringLiteral("9"));
    window.amountBox()->setText(QStringLiteral("100"));
    window.receivedBox()->setText(QStringLiteral("100"));
    QVERIFY(!window.save());
    QVERIFY(shop.prompts().sawText(QStringLiteral("boom")));
    QVERIFY(!shop.prompts().sawText(QStringLiteral("会员充值保存成功！打印小票吗？点“是”打印；点“否”不打印！")));
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 卡内金额 FROM 会员信息")), 50.0);
    // addMember gives no discount, so 10 is what the member had before. The 9 typed above would
    // show here if the member's row had been kept after the failure.
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 折扣 FROM 会员信息")), 10.0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("充值记录")), 0);
    // What was typed stays for another try.
    QCOMPARE(window.cardBox()->text(), QStringLiteral("A001"));
    QCOMPARE(window.amountBox()->text(), QStringLiteral("100"));
}

void RechargeTest::administratorMayBackDate()
{
    testing::TestShop shop;
    auto& db = shop.db();
    // Takes the place of the 0002 set by init, and does so before the window is made, so the
    // window opens for the administrator with its date box enabled.
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    addMember(db, QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("13800000001"), 0);
    Tchongzhi window;
    window.show();
    QVERIFY(window.dateBox()->isEnabled());
    window.dateBox()->setDate(QDate(2026, 12, 1));
    window.cardBox()->setText(QStringLiteral("A001"));
    window.discountBox()->setEditText(QStringLiteral("10"));
    window.amountBox()->setText(QStringLiteral("30"));
    window.receivedBox()->setText(QStringLiteral("30"));
    QVERIFY(window.save());
    // The chosen day goes into both record tables, so the recharge and its money fall on the same
    // date. The time is still the clock's and not part of what is back-dated.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 日期 FROM 充值记录")).toString(), QStringLiteral("2026-12-01"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT 日期 FROM 收款记录")).toString(), QStringLiteral("2026-12-01"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT 时间 FROM 收款记录")).toString(), QStringLiteral("9:05:03"));
}

namespace {

// Types a form that passes every check, for tests to spoil one box at a time. The password has
// spaces around it and the confirmation has none: they match only because the spaces are cut off
// before comparing. The member type is left as the window shows it.
void fillNewMember(Txinkafafang& window, const QString& card, const QString& referrer = QString())
{
    window.cardBox()->setText(card);
    window.nameBox()->setText(QStringLiteral("王五"));
    window.phoneBox()->setText(QStringLiteral("13900000009"));
    window.discountBox()->setText(QStringLiteral("9"));
    window.firstRechargeBox()->setText(QStringLiteral("100"));
    window.receivedBox()->setText(QStringLiteral("80"));
    window.passwordBox()->setText(QStringLiteral(" 123 "));
    window.confirmationBox()->setText(QStringLiteral("123"));
    window.referrerBox()->setText(referrer);
}

}  // namespace

// Saves a new member named by a referrer's card and checks all that one save writes: the member,
// the first recharge, the money taken, and the referrer's points with their history row.
void RechargeTest::newMemberWithReferrerByCard()
{
    testing::TestShop shop;
    auto& db = shop.db();
    // Starts with 5 points, so that the reward shows as an addition, 5 + 10 = 15, and not as a
    // plain overwrite.
    addMember(db, QStringLiteral("R001"), QStringLiteral("老会员"), QStringLiteral("13700000000"), 0, 5);
    db.exec(QStringLiteral("INSERT INTO 会员类型 (会员类型, 折扣) VALUES ('银卡', 9)"));

    Txinkafafang window;
    window.show();
    // This window shows the only type and its discount as soon as it opens; the recharge window
    // was asked to fill its list.
    QCOMPARE(window.memberTypeBox()->currentText(), QStringLiteral("银卡"));
    QCOMPARE(window.discountBox()->text(), QStringLiteral("9"));
    fillNewMember(window, QStringLiteral("N100"), QStringLiteral("R001"));
    QVERIFY(window.save());
    QVERIFY(shop.prompts().sawText(QStringLiteral("新增会员保存成功！打印小票吗？点“是”打印；点“否”不打印！")));

    const platform::Row member = db.selectOne(QStringLiteral("SELECT * FROM 会员信息 WHERE 会员卡号 = 'N100'"));
    QCOMPARE(member.number(QStringLiteral("卡内金额")), 100.0);
    QCOMPARE(member.number(QStringLiteral("积分")), 0.0);
    // Typed with a space on either side; stored without them.
    QCOMPARE(member.text(QStringLiteral("密码")), QStringLiteral("123"));
    QCOMPARE(member.text(QStringLiteral("介绍人")), QStringLiteral("R001"));
    QCOMPARE(member.text(QStringLiteral("会员类型")), QStringLiteral("银卡"));
    QCOMPARE(member.text(QStringLiteral("起用日期")), QStringLiteral("2026-12-16"));
    // The referrer gets 贡献积分 (10 in a new shop) with its history row.
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 积分 FROM 会员信息 WHERE 会员卡号 = 'R001'")), 15.0);
    const platform::Row points = db.selectOne(QStringLiteral("SELECT * FROM 流水记录"));
    QCOMPARE(points.text(QStringLiteral("会员卡号")), QStringLiteral("R001"));
    QCOMPARE(points.text(QStringLiteral("会员姓名")), QStringLiteral("老会员"));
    QCOMPARE(points.number(QStringLiteral("增减积分")), 10.0);
    QCOMPARE(points.text(QStringLiteral("增减原因")), QStringLiteral("介绍会员"));
    QCOMPARE(points.text(QStringLiteral("备注")), QStringLiteral("介绍会员N100，奖励积分。"));
    const platform::Row recharge = db.selectOne(QStringLiteral("SELECT * FROM 充值记录"));
    QCOMPARE(recharge.flag(QStringLiteral("新卡")), true);
    QCOMPARE(recharge.number(QStringLiteral("充值金额")), 100.0);
    QCOMPARE(recharge.number(QStringLiteral("实收金额")), 80.0);
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 金额 FROM 收款记录 WHERE 类别 = '充值'")), 80.0);

    // The boxes are empty again; the same number is refused on leaving the box.
    QVERIFY(window.cardBox()->text().isEmpty());
    shop.prompts().clear();
    // Lower case on purpose: N100 was saved above, and n100 counts as the same card. checkCard()
    // is called directly, since setting the text from code does not move the focus out of the box.
    window.cardBox()->setText(QStringLiteral("n100"));
    QVERIFY(!window.checkCard());
    QCOMPARE(lastError(shop), QStringLiteral("该卡号已经存在！"));
    QVERIFY(window.cardBox()->text().isEmpty());
}

// Two members share the phone typed as the referrer, so save() cannot decide alone and asks with a
// list; the one picked there is stored by card number, not by phone.
void RechargeTest::newMemberReferrerPickedAmongSharedPhone()
{
    testing::TestShop shop;
    auto& db = shop.db();
    db.exec(QStringLiteral("UPDATE 会员参数 SET 贡献积分 = 0"));
    addMember(db, QStringLiteral("R001"), QStringLiteral("父亲"), QStringLiteral("13700000000"));
    addMember(db, QStringLiteral("R002"), QStringLiteral("母亲"), QStringLiteral("13700000000"));

    Txinkafafang window;
    window.show();
    fillNewMember(window, QStringLiteral("N200"), QStringLiteral("13700000000"));
    QStringList offered;
    // save() does not return while the picker is open, so the picking has to be scheduled
    // beforehand; the timer fires inside the picker's own event loop. A failed QVERIFY in here
    // leaves only the lambda, though the test is still marked as failed.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<Txuankahao*>(QApplication::activeModalWidget());
        QVERIFY(picker);
        for (int r = 0; r < picker->grid()->rowCount(); ++r)
            offered << picker->grid()->textAt(r, QStringLiteral("会员卡号"));
        // Rows count from 0, so this is the second one, R002. Taking the second shows that the
        // choice is used and not simply the first match.
        picker->grid()->setCurrentRow(1);
        picker->accept();
    });
    QVERIFY(window.save());
    QCOMPARE(offered, (QStringList{QStringLiteral("R001"), QStringLiteral("R002")}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT 介绍人 FROM 会员信息 WHERE 会员卡号 = 'N200'")).toString(), QStringLiteral("R002"));
    // Points switched off: the referrer still gets its row, with 0 points.
    const platform::Row points = db.selectOne(QStringLiteral("SELECT * FROM 流水记录"));
    QCOMPARE(points.text(QStringLiteral("会员卡号")), QStringLiteral("R002"));
    QCOMPARE(points.number(QStringLiteral("增减积分")), 0.0);
}

// A referrer who matches no card and no phone stops the whole save: the box is emptied for another
// try and no member is stored. Leaving the referrer empty is allowed, as noticesAfterTheCommitOnly
// does.
void RechargeTest::newMemberUnknownReferrerRefused()
{
    testing::TestShop shop;
    auto& db = shop.db();
    Txinkafafang window;
    window.show();
    fillNewMember(window, QStringLiteral("N300"), QStringLiteral("13012345678"));
    QVERIFY(!window.save());
    QCOMPARE(lastError(shop), kNoReferrer);
    QVERIFY(window.referrerBox()->text().isEmpty());
    QCOMPARE(testing::rowsIn(db, QStringLiteral("会员信息")), 0);
}

// Every row here is refused, so there is no column for a credited sum. Each starts from the valid
// form of fillNewMember and replaces the boxes named by the columns.
void RechargeTest::newMemberChecks_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");

    QTest::newRow("no card") << "" << "9" << "100" << "80" << "123" << QStringLiteral("卡号不能为空！");
    QTest::newRow("no discount") << "N1" << "" << "100" << "80" << "123"
                                 << QStringLiteral("折扣不能为空！如果没有折扣，请把折扣写“10”。");
    QTest::newRow("discount 0") << "N1" << "0" << "100" << "80" << "123" << QStringLiteral("折扣必须大于0或者小于等于10！");
    QTest::newRow("discount 10.5") << "N1" << "10.5" << "100" << "80" << "123"
                                   << QStringLiteral("折扣必须大于0或者小于等于10！");
    // An empty amount has a message of its own; a 0 that was typed is told that it must be above
    // 0.
    QTest::newRow("no amount") << "N1" << "9" << "" << "80" << "123" << QStringLiteral("请填写正确的充值金额和实际收款金额！");
    QTest::newRow("first 0") << "N1" << "9" << "0" << "0" << "123" << QStringLiteral("充值金额必须大于0！");
    QTest::newRow("received -5") << "N1" << "9" << "100" << "-5" << "123" << QStringLiteral("实收金额不能小于0！");
    QTest::newRow("passwords differ") << "N1" << "9" << "100" << "80" << "124" << QStringLiteral("两次密码不一致！");
    QTest::newRow("lost card") << "LOST" << "9" << "100" << "80" << "123" << QStringLiteral("此卡号已经挂失，不能使用！");
    // Lost cards are matched without regard to case, as existing ones are; otherwise typing lost
    // would bring the card LOST back into use.
    QTest::newRow("lost card other case") << "lost" << "9" << "100" << "80" << "123"
                                          << QStringLiteral("此卡号已经挂失，不能使用！");
    QTest::newRow("existing card") << "A001" << "9" << "100" << "80" << "123" << QStringLiteral("该卡号已经存在！");
}

void RechargeTest::newMemberChecks()
{
    QFETCH(QString, card);
    QFETCH(QString, discount);
    QFETCH(QString, first);
    QFETCH(QString, received);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);

    testing::TestShop shop;
    auto& db = shop.db();
    // This member is the one row expected to remain at the end, and the card of the "existing
    // card" row.
    addMember(db, QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("13800000001"));
    db.exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号) VALUES ('LOST', 'A001')"));
    Txinkafafang window;
    window.show();
    // Filled first and overwritten after, as filling sets these same boxes and would wipe out the
    // row's values.
    fillNewMember(window, card);
    window.discountBox()->setText(discount);
    window.firstRechargeBox()->setText(first);
    window.receivedBox()->setText(received);
    window.confirmationBox()->setText(confirmation);
    QVERIFY(!window.save());
    QCOMPARE(lastError(shop), message);
    // Just A001: the refused member was not added.
    QCOMPARE(testing::rowsIn(db, QStringLiteral("会员信息")), 1);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("充值记录")), 0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 0);
}

void RechargeTest::newMemberFailedCommitWritesNothing()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("R001"), QStringLiteral("老会员"), QStringLiteral("13700000000"), 0, 5);
    // Blocks the row of the first recharge, where the recharge test blocks the takings. The
    // member, the referrer's points and their history belong to the same save and have to be
    // undone with it.
    db.exec(QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON 充值记录 BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    Txinkafafang window;
    window.show();
    fillNewMember(window, QStringLiteral("N400"), QStringLiteral("R001"));
    QVERIFY(!window.save());
    QVERIFY(shop.prompts().sawText(QStringLiteral("boom")));
    QCOMPARE(testing::rowsIn(db, QStringLiteral("会员信息")), 1);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("流水记录")), 0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 0);
    // Still the 5 it started with: the reward of 10 was not kept.
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 积分 FROM 会员信息 WHERE 会员卡号 = 'R001'")), 5.0);
    QCOMPARE(window.cardBox()->text(), QStringLiteral("N400"));
    QCOMPARE(window.nameBox()->text(), QStringLiteral("王五"));
}

// Counts the messages a local gateway receives. The count runs on through the whole test: 1 after
// the recharge, 2 after the new member with a phone, and still 2 after the one without and after
// the recharge that failed.
void RechargeTest::noticesAfterTheCommitOnly()
{
    testing::TestShop shop;
    testing::SmsTestServer gateway;
    gateway.useIn(shop);
    auto& db = shop.db();
    // The account and the signature are set together with 充值发, the switch for notices on
    // recharges.
    db.exec(QStringLiteral("UPDATE 短信设置 SET 用户帐户 = 'shop', 用户密码 = 'pw', 签名 = '洁净', 充值发 = 1"));
    addMember(db, QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("13800000001"), 50, 7);

    Tchongzhi recharge;
    recharge.show();
    recharge.cardBox()->setText(QStringLiteral("A001"));
    recharge.lookUp();
    recharge.discountBox()->setEditText(QStringLiteral("10"));
    recharge.amountBox()->setText(QStringLiteral("100"));
    recharge.receivedBox()->setText(QStringLiteral("80"));
    QVERIFY(recharge.save());
    QList<testing::SmsTestServer::Request> calls = gateway.calls(QStringLiteral("sendSMS"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].arguments.value(2), QStringLiteral("13800000001"));
    const QString body = calls[0].arguments.value(3);
    // The notice has to name both the sum recharged, 100, and the new balance, 50 + 100 = 150.
    QVERIFY2(body.contains(QStringLiteral("100")) && body.contains(QStringLiteral("150")), qPrintable(body));

    // A new member with a phone gets the notice; one without does not.
    Txinkafafang newMember;
    newMember.show();
    fillNewMember(newMember, QStringLiteral("N600"));
    QVERIFY(newMember.save());
    calls = gateway.calls(QStringLiteral("sendSMS"));
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[1].arguments.value(2), QStringLiteral("13900000009"));
    fillNewMember(newMember, QStringLiteral("N601"));
    // Cleared after the filling, which puts in a phone each time.
    newMember.phoneBox()->clear();
    QVERIFY(newMember.save());
    QCOMPARE(gateway.calls(QStringLiteral("sendSMS")).size(), 2);

    // A rolled-back recharge sends nothing.
    db.exec(QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON 收款记录 BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    // The same member whose notice went out at the start, with phone and settings unchanged, so
    // the missing message can only come from the failed save. The trigger is made this late
    // because the earlier saves had to succeed.
    recharge.cardBox()->setText(QStringLiteral("A001"));
    recharge.lookUp();
    recharge.discountBox()->setEditText(QStringLiteral("10"));
    recharge.amountBox()->setText(QStringLiteral("10"));
    recharge.receivedBox()->setText(QStringLiteral("10"));
    QVERIFY(!recharge.save());
    QCOMPARE(gateway.calls(QStringLiteral("sendSMS")).size(), 2);
}

// Width and margin are the settings as stored text; layout and paper are the millimetres expected
// from them.
void RechargeTest::vouchersPrintAtEveryWidth_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("paper");
    QTest::newRow("58/4") << "58" << "4" << 58 << 58;
    QTest::newRow("58/2") << "58" << "2" << 58 << 58;
    QTest::newRow("76/4") << "76" << "4" << 76 << 76;
    // Paper of 80 is printed with the layout for 76: the two widths differ in this row only.
    QTest::newRow("80 as 76") << "80" << "2" << 76 << 80;
    QTest::newRow("120/4") << "120" << "4" << 120 << 120;
}

// Prints one voucher from each window and checks the page measures, the lines and, for some
// widths, the text in the PDF itself.
void RechargeTest::vouchersPrintAtEveryWidth()
{
    QFETCH(QString, width);
    QFETCH(QString, margin);
    QFETCH(int, layout);
    QFETCH(int, paper);

    testing::TestShop shop;
    testing::PrintRecorder printer;
    // A PDF is made for the widths 58 and 76 only, that is for three of the five rows; the other
    // two are checked through the recorded document.
    printer->renderPdf = width == QLatin1String("58") || width == QLatin1String("76");
    auto& db = shop.db();
    shop.setSetting(QStringLiteral("宽度"), width);
    shop.setSetting(QStringLiteral("左边距"), margin);
    shop.setSetting(QStringLiteral("店铺名称"), QStringLiteral("洁净洗衣"));
    db.exec(QStringLiteral("UPDATE 小票 SET 票尾 = '谢谢惠顾'"));
    addMember(db, QStringLiteral("A001"), QStringLiteral("张三"), QStringLiteral("13800000001"), 50);

    Tchongzhi recharge;
    recharge.show();
    recharge.cardBox()->setText(QStringLiteral("A001"));
    recharge.discountBox()->setEditText(QStringLiteral("10"));
    recharge.amountBox()->setText(QStringLiteral("100"));
    recharge.receivedBox()->setText(QStringLiteral("80"));
    // One answer for one save: each window asks its own question, and Yes is what sends the
    // voucher to the printer. The copies are therefore recorded in this order, recharge first.
    shop.prompts().answers.enqueue(seams::Answer::Yes);
    QVERIFY(recharge.save());

    Txinkafafang newMember;
    newMember.show();
    fillNewMember(newMember, QStringLiteral("N500"));
    shop.prompts().answers.enqueue(seams::Answer::Yes);
    QVERIFY(newMember.save());

    QCOMPARE(printer->copies.size(), 2);
    for (const testing::PrintedCopy& copy : printer->copies) {
        QCOMPARE(copy.paper.layoutWidthMm, layout);
        QCOMPARE(copy.paper.paperWidthMm, paper);
        QCOMPARE(copy.paper.leftMarginMm, qreal(margin == QLatin1String("4") ? 4 : 2));
        // No margins of their own: the receipt printer's usual ones.
        QCOMPARE(copy.paper.topMarginMm, 2.0);
        QCOMPARE(copy.paper.bottomMarginMm, 4.0);
        // The same 10 mm come off whichever left margin is set: 58 leaves 48, 76 leaves 66 and 120
        // leaves 110. For the 80 paper the layout counts, so it is 66 again.
        QCOMPARE(copy.paper.contentWidthMm(), layout - 10.0);
    }
    const QStringList first = printer->copies[0].document.plainLines();
    // Each text must be a whole line of the voucher; their order is not checked. The balances tie
    // together: 50 before, 100 added, 150 after.
    for (const QString& line : {QStringLiteral("会员卡充值凭证"), QStringLiteral("洁净洗衣"), QStringLiteral("卡号：A001"),
                                QStringLiteral("姓名：张三"), QStringLiteral("原有金额：50"), QStringLiteral("本次充值：100"),
                                QStringLiteral("实收金额：80"), QStringLiteral("卡内余额：150"), QStringLiteral("日期：2026-12-16"),
                                QStringLiteral("谢谢惠顾")})
        QVERIFY2(first.contains(line), qPrintable(line));
    const QStringList second = printer->copies[1].document.plainLines();
    for (const QString& line : {QStringLiteral("新增会员凭证"), QStringLiteral("卡号：N500"), QStringLiteral("姓名：王五"),
                                QStringLiteral("电话：13900000009"), QStringLiteral("折扣：9"), QStringLiteral("充值：100"),
                                QStringLiteral("实收：80"), QStringLiteral("日期：2026-12-16")})
        QVERIFY2(second.contains(line), qPrintable(line));

    if (printer->renderPdf) {
        // Reads the text back out of the finished PDF, to show that the Chinese characters survive
        // the rendering. Parts are searched for here, not whole lines.
        const QString text = testing::pdfText(printer->copies[0].pdf);
        for (const QString& part : {QStringLiteral("会员卡充值凭证"), QStringLiteral("卡内余额：150"), QStringLiteral("谢谢惠顾")})
            QVERIFY2(text.contains(part), qPrintable(text));
        const QString other = testing::pdfText(printer->copies[1].pdf);
        QVERIFY2(other.contains(QStringLiteral("新增会员凭证")), qPrintable(other));
        QVERIFY2(other.contains(QStringLiteral("电话：13900000009")), qPrintable(other));
    }
}

// Both windows are shown before they are measured, because a widget gets its final layout size
// only when it is shown.
void RechargeTest::windowsFitTheScreen()
{
    testing::TestShop shop;
    Tchongzhi recharge;
    recharge.show();
    Txinkafafang newMember;
    newMember.show();
    // The list type is spelled out since the two windows are of different classes and no common
    // type could be deduced from their addresses.
    for (QWidget* w : std::initializer_list<QWidget*>{&recharge, &newMember}) {
        QVERIFY(w->width() <= 1366);
        QVERIFY(w->height() <= 740);
    }
    testing::keepGrab(&recharge, QStringLiteral("chongzhi"));
    testing::keepGrab(&newMember, QStringLiteral("xinkafafang"));
}

void RechargeTest::newMemberWindowHidesOnEsc()
{
    // Esc from any box hides the window as 退出 does; it opens empty again.
    testing::TestShop shop;
    Txinkafafang window;
    window.show();
    // A widget holds the keyboard focus only in an active window; without the wait focusWidget()
    // could be null when the key is sent.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (QWidget* box : std::initializer_list<QWidget*>{window.cardBox(), window.addressBox(), window.dateBox()}) {
        // The round before hid the window, so each one shows it again and types a card number for
        // the hiding to discard.
        window.show();
        window.cardBox()->setText(QStringLiteral("N300"));
        box->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY2(!window.isVisible(), qPrintable(box->objectName()));
    }
    window.show();
    QVERIFY(window.cardBox()->text().isEmpty());
    // Hiding is not saving: the number typed in each round never became a member.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 会员信息 WHERE 会员卡号 = 'N300'")).toInt(), 0);
}

// Makes a full QApplication, which the windows under test need.
QTEST_MAIN(RechargeTest)
#include "tst_recharge.moc"
