// The ledger rows every payment writes, and the relative balance and points
// updates that must hit exactly one member.

#include "common/session.h"
#include "common/windowhelpers.h"
#include "members/memberledger.h"
#include "shoprows.h"
#include "testshop.h"

#include <QtTest>

using namespace members;

namespace {

// Balance and points default to 0, so a test names only the figure it is about to change. Calling
// this twice with one card gives two rows, which duplicateCardRowsRefused depends on.
void addMember(platform::Database& db, const QString& card, const QString& name, double balance = 0, double points = 0)
{
    testing::addMember(db, {.card = card, .name = name, .phone = QStringLiteral("13800000000"), .type = QStringLiteral("普通"),
                            .balance = balance, .points = points});
}

}  // namespace

class MemberLedgerTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function and again before each data row. The operator set
    // here is what LedgerStamp::now() picks up, so a test using now() doesn't depend on an
    // operator left by an earlier one.
    void init() { common::setCurrentOperator(QStringLiteral("0002"), QString()); }
    void stampTakesClockAndOperator();
    void paymentRow_data();
    void paymentRow();
    void unknownPaymentKindRefused();
    void cardMovementRow_data();
    void cardMovementRow();
    void pointsChange_data();
    void pointsChange();
    void topUpDuringPaymentWritesThreeRows();
    void rechargeCreditsMoreThanReceived();
    void firstRechargeMarksNewCard();
    void topUpRolledBackWholeWhenLaterStatementFails();
    void unknownCardRollsBackWithMessage();
    void duplicateCardRowsRefused();
    void balanceStaysInFen();
};

void MemberLedgerTest::stampTakesClockAndOperator()
{
    testing::TestShop shop;
    // The hour has one digit on purpose: the stored time leaves the hour unpadded but pads minutes
    // and seconds, so 7, 8, 9 becomes "7:08:09".
    shop.clock().current = QDateTime(QDate(2026, 3, 4), QTime(7, 8, 9));
    const LedgerStamp now = LedgerStamp::now();
    QCOMPARE(now.date, QDate(2026, 3, 4));
    QCOMPARE(now.time, QStringLiteral("7:08:09"));
    QCOMPARE(now.operatorCode, QStringLiteral("0002"));
    // The window's date box decides the date; the time is still the clock's.
    const LedgerStamp dated = LedgerStamp::now(QDate(2026, 3, 1));
    QCOMPARE(dated.date, QDate(2026, 3, 1));
    QCOMPARE(dated.time, QStringLiteral("7:08:09"));
}

// Card and name are QVariants so that a row can say "no value": an invalid variant means the
// column must be NULL, which an empty string could not express.
void MemberLedgerTest::paymentRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QVariant>("card");
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<double>("reference");
    // Kept apart from amount because the ledger may round. The two differ only in the last row.
    QTest::addColumn<double>("stored");

    const QVariant none;
    QTest::newRow("充值") << payment::kRecharge << 80.0 << QVariant(QStringLiteral("A1")) << QVariant(QStringLiteral("张三")) << 0.0 << 80.0;
    // Deleting a member is booked under the recharge kind with a negative amount. The prefixed
    // card and name are ordinary text to RecordPayment and must be stored unchanged.
    QTest::newRow("删除会员") << payment::kRecharge << -35.5 << QVariant(QStringLiteral("删除：A1"))
                          << QVariant(QStringLiteral("删除：张三")) << 0.0 << -35.5;
    // The reference, 17 here, ends up in the 优惠 column, as the last check of paymentRow shows.
    QTest::newRow("现金") << payment::kCash << 45.0 << none << QVariant(QStringLiteral("李四")) << 17.0 << 45.0;
    QTest::newRow("现金-补收") << payment::kCashArrears << 12.5 << none << QVariant(QStringLiteral("李四")) << 18.0 << 12.5;
    QTest::newRow("现金-统一结账") << payment::kCashSettlement << 60.0 << none << QVariant(QStringLiteral("王五")) << 19.0 << 60.0;
    QTest::newRow("现金-商品销售") << payment::kCashGoodsSale << 9.9 << none << QVariant(QStringLiteral("散客")) << 0.0 << 9.9;
    QTest::newRow("现金-撤单") << payment::kCashCancel << -20.0 << none << none << 0.0 << -20.0;
    QTest::newRow("散客退货") << payment::kWalkInReturn << -9.9 << none << none << 0.0 << -9.9;
    // This kind is built around free text instead of being a fixed constant. RecordPayment must
    // accept it and store the whole text, while unknownPaymentKindRefused shows that other
    // unlisted texts are turned away.
    QTest::newRow("日常收支") << payment::cashBook(QStringLiteral("买洗衣液")) << -30.0 << none << none << 0.0 << -30.0;
    QTest::newRow("收入/支出记录删除") << payment::kCashBookDeleted << 30.0 << none << none << 0.0 << 30.0;
    // Half a fen goes up: 10.005 is stored as 10.01. A double cannot hold 10.005 exactly, so a
    // change to the rounding can easily turn this into 10.00.
    QTest::newRow("amount to fen") << payment::kCash << 10.005 << none << none << 0.0 << 10.01;
}

void MemberLedgerTest::paymentRow()
{
    QFETCH(QString, kind);
    QFETCH(double, amount);
    QFETCH(QVariant, card);
    QFETCH(QVariant, name);
    QFETCH(double, reference);
    QFETCH(double, stored);
    testing::TestShop shop;
    auto& db = shop.db();

    Payment p{kind, amount, std::nullopt, std::nullopt, reference};
    // Card and name are set only when the row supplies them. Otherwise they stay nullopt, which
    // must reach the table as NULL; the isNull checks below compare exactly that.
    if (card.isValid())
        p.cardNumber = card.toString();
    if (name.isValid())
        p.name = name.toString();
    // The stamp is spelled out rather than taken from now(), so the date, time and operator can be
    // compared with fixed text.
    RecordPayment(db, p, LedgerStamp{QDate(2026, 12, 16), QStringLiteral("9:05:03"), QStringLiteral("0002")});

    const platform::Rows rows = db.select(QStringLiteral("SELECT * FROM 收款记录"));
    QCOMPARE(rows.size(), 1);
    const platform::Row& r = rows.first();
    QCOMPARE(r.text(QStringLiteral("类别")), kind);
    QCOMPARE(r.number(QStringLiteral("金额")), stored);
    QCOMPARE(r.text(QStringLiteral("日期")), QStringLiteral("2026-12-16"));
    QCOMPARE(r.text(QStringLiteral("时间")), QStringLiteral("9:05:03"));
    QCOMPARE(r.text(QStringLiteral("经手人")), QStringLiteral("0002"));
    QCOMPARE(r.value(QStringLiteral("卡号")).isNull(), !card.isValid());
    QCOMPARE(r.value(QStringLiteral("姓名")).isNull(), !name.isValid());
    if (card.isValid())
        QCOMPARE(r.text(QStringLiteral("卡号")), card.toString());
    if (name.isValid())
        QCOMPARE(r.text(QStringLiteral("姓名")), name.toString());
    QCOMPARE(r.number(QStringLiteral("优惠")), reference);
}

// Kinds are matched exactly, with no trimming or tolerance: 现金 with a trailing blank, 充值 with a
// full stop and an empty kind all throw. A slightly different text would otherwise become a
// category of its own in the ledger.
void MemberLedgerTest::unknownPaymentKindRefused()
{
    testing::TestShop shop;
    for (const QString& kind : {QStringLiteral("现金 "), QStringLiteral("充值。"), QString()})
        QVERIFY_THROWS_EXCEPTION(LedgerError, RecordPayment(shop.db(), Payment{kind, 5, std::nullopt, std::nullopt, 0}, LedgerStamp::now()));
    // card::intake(3) gives 刷卡收件:3件。, so the same text without its count is not a valid
    // description and must be refused too.
    QVERIFY_THROWS_EXCEPTION(LedgerError, RecordCardMovement(shop.db(), CardMovement{QStringLiteral("刷卡收件:件。")},
                                                             LedgerStamp::now()));
    // Neither count can be negative, so a sum of 0 proves both tables are empty: the refusals left
    // no row behind.
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("收款记录")) + testing::rowsIn(shop.db(), QStringLiteral("会员刷卡记录")), 0);
}

// The expected texts are written out instead of reusing the constants, so an edit to a constant
// shows up as a failure. Some end in a full stop and some do not, and that difference is part of
// the stored text.
void MemberLedgerTest::cardMovementRow_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QVariant>("ticket");
    QTest::addColumn<double>("amount");

    QTest::newRow("刷卡收件") << card::intake(3) << QStringLiteral("刷卡收件:3件。") << QVariant(qint64(17)) << 45.0;
    QTest::newRow("付件补收欠款") << card::kArrears << QStringLiteral("付件补收欠款。") << QVariant() << 12.5;
    QTest::newRow("统一补收欠款") << card::kSettlement << QStringLiteral("统一补收欠款") << QVariant() << 60.0;
    QTest::newRow("刷卡销售商品") << card::goodsSale(2) << QStringLiteral("刷卡销售商品:2种。") << QVariant() << 19.8;
    QTest::newRow("撤单操作") << card::kCancel << QStringLiteral("撤单操作") << QVariant(qint64(17)) << -15.0;
    QTest::newRow("商品销售删除操作") << card::kGoodsSaleDeleted << QStringLiteral("商品销售删除操作") << QVariant() << -9.9;
}

void MemberLedgerTest::cardMovementRow()
{
    QFETCH(QString, description);
    QFETCH(QString, expected);
    QFETCH(QVariant, ticket);
    QFETCH(double, amount);
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), 100);

    CardMovement m{description, std::nullopt, QStringLiteral("A1"), QStringLiteral("张三"), amount};
    // Only intake and cancelling name a ticket in these rows. Without one the number stays
    // nullopt, and the ticket column is then expected to read as 0.
    if (ticket.isValid())
        m.ticketNumber = ticket.toLongLong();
    // A reversal carries the date, time and operator of what it reverses.
    RecordCardMovement(db, m, LedgerStamp{QDate(2026, 1, 2), QStringLiteral("18:30:00"), QStringLiteral("0003")});

    const platform::Row r = db.selectOne(QStringLiteral("SELECT * FROM 会员刷卡记录"));
    QCOMPARE(r.text(QStringLiteral("说明")), expected);
    QCOMPARE(r.integer(QStringLiteral("收衣单号")), ticket.isValid() ? ticket.toLongLong() : 0);
    QCOMPARE(r.text(QStringLiteral("会员卡号")), QStringLiteral("A1"));
    QCOMPARE(r.text(QStringLiteral("会员姓名")), QStringLiteral("张三"));
    QCOMPARE(r.number(QStringLiteral("总金额")), amount);
    QCOMPARE(r.text(QStringLiteral("收衣日期")), QStringLiteral("2026-01-02"));
    QCOMPARE(r.text(QStringLiteral("收衣时间")), QStringLiteral("18:30:00"));
    QCOMPARE(r.text(QStringLiteral("收衣经手人")), QStringLiteral("0003"));
    // The balance is the paying window's own update.
    QCOMPARE(testing::balanceOf(db, QStringLiteral("A1")), 100.0);
}

// Reason and remark are separate columns. For intake, sales, cancelling and returns the remark
// repeats the reason; a referral names the other card, here B7, and gifts and redemptions carry
// free text.
void MemberLedgerTest::pointsChange_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("remark");

    QTest::newRow("收件积分") << points::kIntake << 5.0 << points::kIntake;
    QTest::newRow("商品销售积分") << points::kGoodsSale << 2.0 << points::kGoodsSale;
    QTest::newRow("介绍会员") << points::kReferral << 10.0 << points::referralRemark(QStringLiteral("B7"));
    // A change of 0 points must still write its ledger row, so an early return for zero would
    // break this case: the balance stays 50 but one row is expected.
    QTest::newRow("介绍会员 0 points") << points::kReferral << 0.0 << points::referralRemark(QStringLiteral("B7"));
    QTest::newRow("赠送积分") << points::kGift << 30.0 << QStringLiteral("店庆");
    QTest::newRow("兑换积分") << points::kRedeem << -40.0 << QStringLiteral("换毛巾");
    QTest::newRow("撤单") << points::kCancel << -3.0 << points::kCancel;
    QTest::newRow("商品退货") << points::kGoodsReturn << -2.0 << points::kGoodsReturn;
}

void MemberLedgerTest::pointsChange()
{
    QFETCH(QString, reason);
    QFETCH(double, points);
    QFETCH(QString, remark);
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), 0, 50);
    // A second member with the same 50 points shows that the update is limited to one card.
    // Without that limit A2 would change as well.
    addMember(db, QStringLiteral("A2"), QStringLiteral("李四"), 0, 50);

    RecordPointsChange(db, PointsChange{QStringLiteral("A1"), QStringLiteral("张三"), points, reason, remark},
                       LedgerStamp{QDate(2026, 12, 16), QStringLiteral("9:05:03"), QStringLiteral("0002")});

    // The change is relative and signed: redeeming takes 50 + (-40) = 10, and a referral of 10
    // gives 60.
    QCOMPARE(testing::pointsOf(db, QStringLiteral("A1")), 50 + points);
    QCOMPARE(testing::pointsOf(db, QStringLiteral("A2")), 50.0);
    const platform::Rows rows = db.select(QStringLiteral("SELECT * FROM 流水记录"));
    QCOMPARE(rows.size(), 1);
    const platform::Row& r = rows.first();
    QCOMPARE(r.text(QStringLiteral("会员卡号")), QStringLiteral("A1"));
    QCOMPARE(r.text(QStringLiteral("会员姓名")), QStringLiteral("张三"));
    QCOMPARE(r.number(QStringLiteral("增减积分")), points);
    QCOMPARE(r.text(QStringLiteral("增减原因")), reason);
    QCOMPARE(r.text(QStringLiteral("备注")), remark);
    QCOMPARE(r.text(QStringLiteral("日期")), QStringLiteral("2026-12-16"));
    QCOMPARE(r.text(QStringLiteral("时间")), QStringLiteral("9:05:03"));
    QCOMPARE(r.text(QStringLiteral("经手人")), QStringLiteral("0002"));
}

void MemberLedgerTest::topUpDuringPaymentWritesThreeRows()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), 12.3);

    // Here BookCardTopUp runs inside a transaction opened by the caller, as it would during a
    // payment; rechargeCreditsMoreThanReceived calls it without one. It has to work both ways.
    db.runInTransaction([&] {
        BookCardTopUp(db, CardTopUp{QStringLiteral("A1"), QStringLiteral("张三"), 20, 20},
                      LedgerStamp{QDate(2026, 12, 15), QStringLiteral("9:05:03"), QStringLiteral("0002")});
    });

    // The top-up is added to what the card holds, 12.3 + 20 = 32.3, and does not replace it.
    QCOMPARE(testing::balanceOf(db, QStringLiteral("A1")), 32.3);
    const platform::Row recharge = db.selectOne(QStringLiteral("SELECT * FROM 充值记录"));
    QCOMPARE(recharge.text(QStringLiteral("会员卡号")), QStringLiteral("A1"));
    QCOMPARE(recharge.text(QStringLiteral("姓名")), QStringLiteral("张三"));
    QCOMPARE(recharge.text(QStringLiteral("日期")), QStringLiteral("2026-12-15"));
    QCOMPARE(recharge.text(QStringLiteral("时间")), QStringLiteral("9:05:03"));
    QCOMPARE(recharge.number(QStringLiteral("充值金额")), 20.0);
    QCOMPARE(recharge.number(QStringLiteral("实收金额")), 20.0);
    QCOMPARE(recharge.text(QStringLiteral("经手人")), QStringLiteral("0002"));
    // Salesperson and remark were not set on the top-up, so they must be stored as NULL and not as
    // empty text.
    QVERIFY(recharge.value(QStringLiteral("业务员")).isNull());
    QVERIFY(recharge.value(QStringLiteral("备注")).isNull());
    // An ordinary top-up leaves this flag off; only RecordFirstRecharge is expected to set it.
    QVERIFY(!recharge.flag(QStringLiteral("新卡")));
    const platform::Row money = db.selectOne(QStringLiteral("SELECT * FROM 收款记录"));
    QCOMPARE(money.text(QStringLiteral("类别")), QStringLiteral("充值"));
    QCOMPARE(money.number(QStringLiteral("金额")), 20.0);
    QCOMPARE(money.number(QStringLiteral("优惠")), 0.0);
    QCOMPARE(money.text(QStringLiteral("卡号")), QStringLiteral("A1"));
    QCOMPARE(money.text(QStringLiteral("姓名")), QStringLiteral("张三"));
    QCOMPARE(money.text(QStringLiteral("日期")), QStringLiteral("2026-12-15"));
    QCOMPARE(money.text(QStringLiteral("经手人")), QStringLiteral("0002"));
    QCOMPARE(testing::rowsIn(db, QStringLiteral("充值记录")), 1);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 1);
}

// The third field of CardTopUp is the credit and the fourth the money received. With 100 and 80,
// the member's balance and 充值金额 take 100, while 实收金额 and the payment row take 80. Swapping them
// would put the bonus into the cash takings.
void MemberLedgerTest::rechargeCreditsMoreThanReceived()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), 0);
    CardTopUp t{QStringLiteral("A1"), QStringLiteral("张三"), 100, 80};
    t.salesperson = QStringLiteral("小王");
    t.remark = QStringLiteral("充100送20");
    // When type and discount are given, the top-up also updates them on the member row, here from
    // 普通 to 金卡 with discount 8.5.
    t.memberType = QStringLiteral("金卡");
    t.discount = 8.5;
    BookCardTopUp(db, t, LedgerStamp::now());

    const platform::Row member = db.selectOne(QStringLiteral("SELECT * FROM 会员信息"));
    QCOMPARE(member.number(QStringLiteral("卡内金额")), 100.0);
    QCOMPARE(member.text(QStringLiteral("会员类型")), QStringLiteral("金卡"));
    QCOMPARE(member.number(QStringLiteral("折扣")), 8.5);
    const platform::Row recharge = db.selectOne(QStringLiteral("SELECT * FROM 充值记录"));
    QCOMPARE(recharge.number(QStringLiteral("充值金额")), 100.0);
    QCOMPARE(recharge.number(QStringLiteral("实收金额")), 80.0);
    QCOMPARE(recharge.text(QStringLiteral("业务员")), QStringLiteral("小王"));
    QCOMPARE(recharge.text(QStringLiteral("备注")), QStringLiteral("充100送20"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT 金额 FROM 收款记录 WHERE 类别 = '充值'")).toDouble(), 80.0);
}

void MemberLedgerTest::firstRechargeMarksNewCard()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), 200);
    // The member was created with the 200 already on the card, so RecordFirstRecharge writes only
    // the recharge and payment rows. Crediting the balance again would make it 400.
    RecordFirstRecharge(db, CardTopUp{QStringLiteral("A1"), QStringLiteral("张三"), 200, 200}, LedgerStamp::now());
    QCOMPARE(testing::balanceOf(db, QStringLiteral("A1")), 200.0);
    QVERIFY(db.selectOne(QStringLiteral("SELECT * FROM 充值记录")).flag(QStringLiteral("新卡")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT 金额 FROM 收款记录")).toDouble(), 200.0);
}

void MemberLedgerTest::topUpRolledBackWholeWhenLaterStatementFails()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), 10);

    // RunInTransaction does not let the failure escape as an exception: it returns false and shows
    // one prompt. A caller therefore has to look at the result to know whether anything was saved.
    const bool ok = common::RunInTransaction([&] {
        BookCardTopUp(db, CardTopUp{QStringLiteral("A1"), QStringLiteral("张三"), 50, 50}, LedgerStamp::now());
        // The column does not exist, so this statement fails after the top-up has written its
        // balance and both rows. The rollback must undo all three, not just the failing insert.
        db.exec(QStringLiteral("INSERT INTO 收衣单 (收衣单号, 没有的列) VALUES (1, 2)"));
    });
    QVERIFY(!ok);
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(testing::balanceOf(db, QStringLiteral("A1")), 10.0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("充值记录")), 0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 0);
}

void MemberLedgerTest::unknownCardRollsBackWithMessage()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), 10, 5);

    // A payment row first, then a top-up of a card nobody has: nothing stays.
    const bool ok = common::RunInTransaction([&] {
        // This row is valid and written first. It has to disappear with the rest, because a
        // payment must not stay in the ledger when a later step of the same transaction fails.
        RecordPayment(db, Payment{payment::kCash, 45, std::nullopt, QStringLiteral("张三"), 3}, LedgerStamp::now());
        // Within the transaction A1 drops from 10 to 5. The later check for 10 therefore proves a
        // rollback, not merely that the failing call left A1 alone.
        addToCardBalance(db, QStringLiteral("A1"), -5);
        BookCardTopUp(db, CardTopUp{QStringLiteral("A9"), QStringLiteral("无此人"), 5, 5}, LedgerStamp::now());
    });
    QVERIFY(!ok);
    QCOMPARE(shop.prompts().shown.size(), 1);
    // The message names the card, so the operator can see which number was wrong.
    QVERIFY(shop.prompts().shown.first().text.contains(QStringLiteral("会员卡号“A9”不存在")));
    QCOMPARE(testing::balanceOf(db, QStringLiteral("A1")), 10.0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("充值记录")), 0);

    // The same for points: no ledger row for a card nobody has.
    QVERIFY_THROWS_EXCEPTION(LedgerError, RecordPointsChange(db, PointsChange{QStringLiteral("A9"), QString(), 5, points::kGift},
                                                             LedgerStamp::now()));
    // The test opens no transaction around this call, so RecordPointsChange itself must leave no
    // row behind when the card is missing.
    QCOMPARE(testing::rowsIn(db, QStringLiteral("流水记录")), 0);
    QCOMPARE(testing::pointsOf(db, QStringLiteral("A1")), 5.0);
}

// A balance update by card number would hit both rows here. The ledger requires exactly one match,
// so two are refused just like none.
void MemberLedgerTest::duplicateCardRowsRefused()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), 10);
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), 10);
    QVERIFY_THROWS_EXCEPTION(LedgerError, BookCardTopUp(db, CardTopUp{QStringLiteral("A1"), QString(), 5, 5}, LedgerStamp::now()));
    // The sum tells the cases apart: 20 means neither row was credited, 25 would mean one was, and
    // 30 both.
    QCOMPARE(db.scalar(QStringLiteral("SELECT sum(卡内金额) FROM 会员信息")).toDouble(), 20.0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("充值记录")), 0);
}

void MemberLedgerTest::balanceStaysInFen()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("A1"), QStringLiteral("张三"), 0.1);
    // In binary floating point 0.1 + 0.2 is slightly more than 0.3, so the balance has to be
    // rounded to fen on each update or the error would build up.
    addToCardBalance(db, QStringLiteral("A1"), 0.2);
    QCOMPARE(testing::balanceOf(db, QStringLiteral("A1")), 0.3);
    addToCardBalance(db, QStringLiteral("A1"), -0.3);
    // Compared as text because QCOMPARE allows a small tolerance on doubles. An unrounded balance
    // would leave a tiny remainder here, which would not print as "0".
    QCOMPARE(db.scalar(QStringLiteral("SELECT 卡内金额 FROM 会员信息")).toString(), QStringLiteral("0"));
    // Starting from 0, half a fen goes up as in paymentRow: 7.105 becomes 7.11.
    addToCardBalance(db, QStringLiteral("A1"), 7.105);
    QCOMPARE(testing::balanceOf(db, QStringLiteral("A1")), 7.11);
}

// No widgets are created in these tests, so an application object without a GUI is enough. Code
// that builds a widget here would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(MemberLedgerTest)
#include "tst_memberledger.moc"
