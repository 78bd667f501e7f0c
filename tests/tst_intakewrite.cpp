// The intake save's write: checks of the lines, totals and points from the
// lines, and the one transaction with the ticket, the items, the tags and
// the ledgers; a failure half-way leaves nothing.

#include "common/session.h"
#include "common/tagoccupancy.h"
#include "orders/intake/garmentphotos.h"
#include "orders/intake/intakesave.h"
#include "orders/intake/ticketlookup.h"
#include "fakecamera.h"
#include "paymentscript.h"
#include "printrecorder.h"
#include "smstestserver.h"
#include "testshop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest>

using namespace orders;

// QTest keeps data columns in QVariants, so SaveTicket is declared to the meta-type system for the
// ticket column of checks_data and the QFETCH that reads it back. The macro has to stand at global
// scope, hence the qualified type name and its place before the unnamed namespace.
Q_DECLARE_METATYPE(orders::SaveTicket)

namespace {

// Builds a filled line of quantity 1 in which one amount serves as total and unit price.
// line("30", "30", "A1") therefore has list price, unit price and total 30 and points 30, so the
// expected sums of the tests follow from the arguments alone.
SaveLine line(const QString& total, const QString& points, const QString& tag = QString(),
                const QString& listPrice = QString())
{
    SaveLine l;
    l.service = QStringLiteral("洗衣服务");
    l.itemName = QStringLiteral("衬衫");
    l.colour = QStringLiteral("白色");
    // Without a list price of its own the line counts as undiscounted in money and takes the
    // total. summaryText passes 15 beside a total of 12 to tell the two prices apart in the text.
    l.listPrice = listPrice.isEmpty() ? total : listPrice;
    l.discount = QStringLiteral("10");
    l.unitPrice = total;
    l.quantity = QStringLiteral("1");
    l.total = total;
    l.tag = tag;
    l.points = points;
    return l;
}

// A member ticket of 30 + 15 = 45 (points 30 and 15) on card 8001.
SaveTicket memberTicket()
{
    SaveTicket t;
    // The two empty lines stand behind the filled ones like unused rows of the sheet. The write
    // has to pass over them: the tests expect two items, the text "2件" and no complaint from
    // CheckIntakeLines.
    t.rows = {line(QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("A1")),
              line(QStringLiteral("15"), QStringLiteral("15"), QStringLiteral("A2")), SaveLine{}, SaveLine{}};
    // The blanks around the number are deliberate. The saved columns are compared with "8001", so
    // a write that stored or looked up the untrimmed text would fail the tests.
    t.cardNumber = QStringLiteral(" 8001 ");
    t.memberName = QStringLiteral("张三");
    t.memberPhone = QStringLiteral("13800001111");
    // The same day as the test shop's clock, which the tests read back as 2026-12-16 9:05:03. Only
    // the midnight test moves the clock away from this date.
    t.intakeDate = QDate(2026, 12, 16);
    t.expectedPickup = QDate(2026, 12, 19);
    return t;
}

// Starts from the member ticket, so the lines, tags, dates and the total of 45 stay the same and
// differences in the result come from the kind of customer. Both member flags have to be switched
// off along with the boxes. The blanks around the name check trimming: the payment row is expected
// to hold "李四".
SaveTicket walkInTicket()
{
    SaveTicket t = memberTicket();
    t.memberCustomer = false;
    t.memberGroupEnabled = false;
    t.cardNumber.clear();
    t.memberName.clear();
    t.memberPhone.clear();
    t.walkInName = QStringLiteral(" 李四 ");
    t.walkInPhone = QStringLiteral("13900002222");
    return t;
}

// A fresh database for one test: member 8001 with balance 100 and 7 points, and three reserved
// tags. A member ticket of 45 paid by card leaves 100 - 45 = 55 and 7 + 45 = 52 points, the
// figures used throughout the tests.
struct Shop : testing::TestShop {
    Shop()
    {
        // The operator has to be set before a ticket is written; "0001" is what the tests expect
        // as the handler of the intake and of an immediate pickup.
        common::setCurrentOperator(QStringLiteral("0001"), QString());
        db().exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 卡内金额, 积分) VALUES ('8001', '张三', 100, 7)"));
        for (const char* tag : {"A1", "A2", "A3"})
            common::TagOccupancy::addFree(db(), QString::fromLatin1(tag));
        // The tags were added free, "00"; reserving turns them to "10". Ticket lines carry A1 and
        // A2 only, so A3 shows what the write does with a reservation that no line uses.
        common::TagOccupancy::reserve(db(), QStringLiteral("A1"));
        common::TagOccupancy::reserve(db(), QStringLiteral("A2"));
        common::TagOccupancy::reserve(db(), QStringLiteral("A3"));  // a line deleted without its tag freed
    }
    // The table name is joined into the statement, because SQL can't bind an identifier. Pass
    // fixed names only.
    qint64 count(const QString& table) { return db().scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong(); }
    // There is no WHERE clause: this and points() rely on the shop having a single member. A test
    // that adds a second one must select by card number instead.
    double balance() { return db().scalar(QStringLiteral("SELECT 卡内金额 FROM 会员信息")).toDouble(); }
    double points() { return db().scalar(QStringLiteral("SELECT 积分 FROM 会员信息")).toDouble(); }
    // Joins the two state columns into one text: "00" is free, "10" reserved by an open sheet,
    // "11" occupied by a saved item. A tag that doesn't exist gives an empty text.
    QString tagState(const QString& tag)
    {
        return db().scalar(QStringLiteral("SELECT 状态1 || 状态2 FROM 鞋牌 WHERE 鞋牌 = ?"), {tag}).toString();
    }
    // Gives one column of the saved items in id order, which is the order of the ticket's lines.
    // NULL and the empty text both come out as "", so an expected {"", ""} doesn't tell them
    // apart.
    QStringList itemColumn(const QString& column)
    {
        QStringList out;
        for (const platform::Row& r : db().select(QStringLiteral("SELECT * FROM 收衣明细 ORDER BY id")))
            out << r.value(column).toString();
        return out;
    }
};

}  // namespace

// The slots form three groups. checks and summaryText work on the ticket alone, without a
// database. Those from memberPaidFromCard to photosFoundAgainBySavedItem call WriteIntakeTicket
// directly. The save... slots go through SaveIntakeTicket with its prompts, payment and hooks,
// using FakeScreen in place of the window.
class IntakeWriteTest : public QObject {
    Q_OBJECT
private slots:
    void checks_data();
    void checks();
    void summaryText();
    void memberPaidFromCard();
    void memberUnpaid();
    void shortCardWithTopUp();
    void overdraft();
    void walkInPaysCash();
    void walkInUnpaid();
    void takenAtOnce();
    void failureHalfWayLeavesNothing_data();
    void failureHalfWayLeavesNothing();
    void runningNumberAcrossMidnightAndPast999();
    void pointsAreTheSumOfTheLines();
    void photosFoundAgainBySavedItem();
    void saveMemberByCard_data();
    void saveMemberByCard();
    void saveWalkInCash();
    void saveRefusalsWriteNothing();
    void saveZeroTotalAsks();
    void saveFailureKeepsTheScreen();
    void saveSendsTheSmsAfterTheCommit();
};

// The row column holds the index of the line at fault, from 0. Here -1 means a problem that
// belongs to no line, and -2 is the test's own mark for a ticket that must pass.
void IntakeWriteTest::checks_data()
{
    QTest::addColumn<SaveTicket>("ticket");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("message");
    const QString incomplete = QStringLiteral("请将收件单表格填写完整！");
    const QString empty = QStringLiteral(
        "对不起！收件单表格里没有任何内容，空表不能保存！填写或选择物品详细信息后，请点“添加到收件单”！");

    SaveTicket ok = memberTicket();
    QTest::newRow("complete") << ok << -2 << QString();
    SaveTicket noPoints = memberTicket();
    // One empty cell among filled ones is enough to make the line incomplete, and the problem has
    // to name that line, index 1.
    noPoints.rows[1].points = QString();
    QTest::newRow("points cell emptied") << noPoints << 1 << incomplete;
    SaveTicket blankPrice = memberTicket();
    // Blanks count as an empty cell, so this is reported as incomplete and not as a wrong number.
    blankPrice.rows[0].unitPrice = QStringLiteral("  ");
    QTest::newRow("price of blanks") << blankPrice << 0 << incomplete;
    SaveTicket none;
    none.rows = {SaveLine{}, SaveLine{}};
    QTest::newRow("no line") << none << -1 << empty;
    SaveTicket late;
    // Eleven empty rows put the filled line at index 11. The expected answer is still the message
    // for an empty sheet, so a line in the twelfth row does not count as content.
    for (int i = 0; i < 11; ++i)
        late.rows << SaveLine{};
    late.rows << line(QStringLiteral("10"), QStringLiteral("10"));
    QTest::newRow("only line in the twelfth row") << late << -1 << empty;
    SaveTicket atOnce = memberTicket();
    // The lines are complete here, so the refusal comes from the two flags together: a pickup at
    // once may not leave a debt. It concerns the whole ticket, hence row -1.
    atOnce.takenAtOnce = true;
    atOnce.paid = false;
    QTest::newRow("taken at once unpaid") << atOnce << -1 << QStringLiteral("对不起！即时取件不允许欠款！");
    SaveTicket text = memberTicket();
    // The second character is the letter O. The message counts rows from 1, so index 1 reads 第2行,
    // and it repeats the cell's text for the operator to find.
    text.rows[1].total = QStringLiteral("1O");
    QTest::newRow("total not a number") << text << 1 << QStringLiteral("第2行的“总价”不是正确的数字：1O");
}

void IntakeWriteTest::checks()
{
    QFETCH(SaveTicket, ticket);
    QFETCH(int, row);
    QFETCH(QString, message);
    const std::optional<LineProblem> problem = CheckIntakeLines(ticket);
    // The passing case ends here, since there is no problem to read a row or message from.
    if (row == -2) {
        QVERIFY(!problem);
        return;
    }
    QVERIFY(problem);
    QCOMPARE(problem->row, row);
    QCOMPARE(problem->message, message);
}

// Uses different values for list price (15), discount (8) and price after discount (12), so that
// swapped fields would show. The flaw is left empty and keeps its label with nothing behind it,
// and the empty second row adds no text.
void IntakeWriteTest::summaryText()
{
    SaveTicket t;
    SaveLine l = line(QStringLiteral("12"), QStringLiteral("12"), QString(), QStringLiteral("15"));
    l.discount = QStringLiteral("8");
    t.rows = {l, SaveLine{}};
    QCOMPARE(IntakeSummaryText(25, t),
             QStringLiteral("单号:25，服务项目：洗衣服务，瑕疵：，折前价：15，折扣：8，折后价：12，数量：1，价格：12"));
}

// The full path of a card payment, checked in every table it touches: the ticket, its two items,
// the card record, the member and the tags. The payment argument is empty because 100 covers the
// 45 without a top-up.
void IntakeWriteTest::memberPaidFromCard()
{
    Shop shop;
    const SavedIntake saved = WriteIntakeTicket(shop.db(), memberTicket(), {});
    QCOMPARE(saved.ticketNumber, qint64(1));
    // Two-digit year, month and day from the clock, then a count within the day padded to three
    // digits: 2026-12-16 and the first ticket give 261216001. Both items share this number, while
    // the ticket number counts on across days.
    QCOMPARE(saved.runningNumber, QStringLiteral("261216001"));
    QCOMPARE(shop.balance(), 55.0);
    QCOMPARE(shop.points(), 52.0);
    const platform::Row cardRow = shop.db().selectOne(QStringLiteral("SELECT * FROM 会员刷卡记录"));
    QCOMPARE(shop.count(QStringLiteral("会员刷卡记录")), 1);
    QCOMPARE(cardRow.text(QStringLiteral("说明")), QStringLiteral("刷卡收件:2件。"));
    QCOMPARE(cardRow.number(QStringLiteral("总金额")), 45.0);
    QCOMPARE(cardRow.integer(QStringLiteral("收衣单号")), qint64(1));
    // 备注4 repeats the ticket's total on both items and 备注5 the card balance after the payment, 100
    // - 45 = 55. Neither is an amount of the single line, which would be 30 and 15.
    QCOMPARE(shop.itemColumn(QStringLiteral("备注4")), (QStringList{"45", "45"}));
    QCOMPARE(shop.itemColumn(QStringLiteral("备注5")), (QStringList{"55", "55"}));
    QCOMPARE(shop.itemColumn(QStringLiteral("付款卡号")), (QStringList{"8001", "8001"}));
    QCOMPARE(shop.itemColumn(QStringLiteral("会员卡号")), (QStringList{"8001", "8001"}));
    QCOMPARE(shop.itemColumn(QStringLiteral("打印序号")), (QStringList{"1", "2"}));
    QCOMPARE(shop.itemColumn(QStringLiteral("id")), (QStringList{"1", "2"}));
    // The text is built per line with its place on the ticket in front, so the two differ in the
    // number and the tag only.
    QCOMPARE(shop.itemColumn(QStringLiteral("打印")),
             (QStringList{"1：服务：洗衣服务；颜色：白色；牌号：A1；折扣：10。", "2：服务：洗衣服务；颜色：白色；牌号：A2；折扣：10。"}));
    QCOMPARE(shop.itemColumn(QStringLiteral("收衣日期")), (QStringList{"2026-12-16", "2026-12-16"}));
    QCOMPARE(shop.itemColumn(QStringLiteral("预计取衣时间")), (QStringList{"2026-12-19", "2026-12-19"}));
    // This column has hour, minute and second without padding, 9:5:3, while takenAtOnce expects
    // 9:05:03 in 取衣时间. The two formats belong to different columns and must not be unified by
    // accident.
    QCOMPARE(shop.itemColumn(QStringLiteral("备注1")).first(), QStringLiteral("2026-12-16 9:5:3"));
    QCOMPARE(shop.itemColumn(QStringLiteral("取走")).first(), QStringLiteral("0"));
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 收衣经手人 FROM 收衣单")).toString(), QStringLiteral("0001"));
    // The lines' tags are occupied; the leftover reservation is freed.
    QCOMPARE(shop.tagState(QStringLiteral("A1")), QStringLiteral("11"));
    QCOMPARE(shop.tagState(QStringLiteral("A2")), QStringLiteral("11"));
    QCOMPARE(shop.tagState(QStringLiteral("A3")), QStringLiteral("00"));
    // Money taken from the card was received when the card was charged up, so a card payment must
    // not appear among the receipts again.
    QCOMPARE(shop.count(QStringLiteral("收款记录")), 0);
    QCOMPARE(saved.summary.left(5), QStringLiteral("单号:1，"));
}

// An unpaid member ticket still earns its points: 7 + 45 = 52. With no card record to carry them,
// they are logged in 流水记录 with the reason 收件积分. The balance stays at 100, and that is what 备注5
// shows.
void IntakeWriteTest::memberUnpaid()
{
    Shop shop;
    SaveTicket t = memberTicket();
    t.paid = false;
    WriteIntakeTicket(shop.db(), t, {});
    QCOMPARE(shop.balance(), 100.0);
    QCOMPARE(shop.points(), 52.0);
    QCOMPARE(shop.count(QStringLiteral("会员刷卡记录")), 0);
    const platform::Row pts = shop.db().selectOne(QStringLiteral("SELECT * FROM 流水记录"));
    QCOMPARE(pts.text(QStringLiteral("增减原因")), QStringLiteral("收件积分"));
    QCOMPARE(pts.number(QStringLiteral("增减积分")), 45.0);
    QCOMPARE(shop.itemColumn(QStringLiteral("付款情况")), (QStringList{"未付款", "未付款"}));
    QCOMPARE(shop.itemColumn(QStringLiteral("付款卡号")), (QStringList{"", ""}));
    QCOMPARE(shop.itemColumn(QStringLiteral("备注5")), (QStringList{"100", "100"}));
}

// The top-up and the ticket go through one write: 40 + 20 - 45 = 15. The 20 is booked twice on
// purpose, as a recharge of the card and as money received under 充值; the 45 itself is not a
// receipt.
void IntakeWriteTest::shortCardWithTopUp()
{
    Shop shop;
    shop.db().exec(QStringLiteral("UPDATE 会员信息 SET 卡内金额 = 40"));
    WriteIntakeTicket(shop.db(), memberTicket(), IntakePayment{20.0});
    QCOMPARE(shop.balance(), 15.0);
    const platform::Row recharge = shop.db().selectOne(QStringLiteral("SELECT * FROM 充值记录"));
    QCOMPARE(recharge.number(QStringLiteral("充值金额")), 20.0);
    QCOMPARE(recharge.number(QStringLiteral("实收金额")), 20.0);
    const platform::Row money = shop.db().selectOne(QStringLiteral("SELECT * FROM 收款记录"));
    QCOMPARE(money.text(QStringLiteral("类别")), QStringLiteral("充值"));
    QCOMPARE(money.number(QStringLiteral("金额")), 20.0);
    // The items carry the balance after the ticket, the top-up included.
    QCOMPARE(shop.itemColumn(QStringLiteral("备注5")), (QStringList{"15", "15"}));
}

// WriteIntakeTicket does not refuse a short card: with 40 on it and no top-up the balance becomes
// 40 - 45 = -5. Whether that is allowed is settled earlier, in SaveIntakeTicket, as the cases of
// saveMemberByCard show.
void IntakeWriteTest::overdraft()
{
    Shop shop;
    shop.db().exec(QStringLiteral("UPDATE 会员信息 SET 卡内金额 = 40"));
    WriteIntakeTicket(shop.db(), memberTicket(), {});
    QCOMPARE(shop.balance(), -5.0);
    QCOMPARE(shop.count(QStringLiteral("充值记录")), 0);
    QCOMPARE(shop.itemColumn(QStringLiteral("备注5")), (QStringList{"-5", "-5"}));
}

void IntakeWriteTest::walkInPaysCash()
{
    Shop shop;
    // An existing ticket 24 makes the next number 25, which shows that numbering goes on from the
    // stored tickets. It also gives a number that can't be mistaken for an amount of this ticket.
    shop.db().exec(QStringLiteral("INSERT INTO 收衣单 (收衣单号) VALUES (24)"));
    const SavedIntake saved = WriteIntakeTicket(shop.db(), walkInTicket(), {});
    QCOMPARE(saved.ticketNumber, qint64(25));
    const platform::Row money = shop.db().selectOne(QStringLiteral("SELECT * FROM 收款记录"));
    QCOMPARE(shop.count(QStringLiteral("收款记录")), 1);
    QCOMPARE(money.text(QStringLiteral("类别")), QStringLiteral("现金"));
    QCOMPARE(money.number(QStringLiteral("金额")), 45.0);
    // The 25 expected in this column equals the ticket number set up above; no amount on the
    // ticket (30, 15 or 45) matches it.
    QCOMPARE(money.number(QStringLiteral("优惠")), 25.0);
    QCOMPARE(money.text(QStringLiteral("姓名")), QStringLiteral("李四"));
    // The receipt has NULL for the card. The items' card column is read through itemColumn, where
    // NULL and empty look alike.
    QVERIFY(money.value(QStringLiteral("卡号")).isNull());
    QCOMPARE(shop.itemColumn(QStringLiteral("付款卡号")), (QStringList{"现金", "现金"}));
    QCOMPARE(shop.itemColumn(QStringLiteral("付款姓名")), (QStringList{"李四", "李四"}));
    QCOMPARE(shop.itemColumn(QStringLiteral("顾客类型")), (QStringList{"散客", "散客"}));
    QCOMPARE(shop.itemColumn(QStringLiteral("会员卡号")), (QStringList{"", ""}));
    QCOMPARE(shop.itemColumn(QStringLiteral("备注5")), (QStringList{"0", "0"}));
    // The member in the database has nothing to do with this ticket, so the 7 points stay and no
    // points row is logged.
    QCOMPARE(shop.points(), 7.0);
    QCOMPARE(shop.count(QStringLiteral("流水记录")), 0);
}

// A walk-in who owes leaves no trace of money: no receipt, and 付款卡号 stays empty where a paid
// ticket says 现金.
void IntakeWriteTest::walkInUnpaid()
{
    Shop shop;
    SaveTicket t = walkInTicket();
    t.paid = false;
    WriteIntakeTicket(shop.db(), t, {});
    QCOMPARE(shop.count(QStringLiteral("收款记录")), 0);
    QCOMPARE(shop.itemColumn(QStringLiteral("付款卡号")), (QStringList{"", ""}));
}

// Items handed back at once are saved as already taken, with pickup date, time and handler filled,
// and their tags become free again instead of occupied. The exception is a tag that another item
// in the shop still uses.
void IntakeWriteTest::takenAtOnce()
{
    Shop shop;
    // A1 is also on a saved item still in the shop: it stays occupied.
    shop.db().exec(QStringLiteral("INSERT INTO 收衣明细 (id, 衣架, 取走, 撤单标志) VALUES (99, 'A1', 0, '否')"));
    // Brings A1 from "10" to "11", the state that fits the item inserted above. After the write A1
    // must still be "11", while A2, used by this ticket alone, must be "00".
    shop.db().exec(QStringLiteral("UPDATE 鞋牌 SET 状态2 = 1 WHERE 鞋牌 = 'A1'"));
    SaveTicket t = memberTicket();
    t.takenAtOnce = true;
    WriteIntakeTicket(shop.db(), t, {});
    // Selects by the place on the ticket, since the item inserted by hand has no such number and
    // would otherwise come into the result.
    const platform::Row item = shop.db().selectOne(QStringLiteral("SELECT * FROM 收衣明细 WHERE 打印序号 = 2"));
    QCOMPARE(item.integer(QStringLiteral("取走")), qint64(1));
    QCOMPARE(item.text(QStringLiteral("取衣日期")), QStringLiteral("2026-12-16"));
    QCOMPARE(item.text(QStringLiteral("取衣时间")), QStringLiteral("9:05:03"));
    QCOMPARE(item.text(QStringLiteral("取衣经手人")), QStringLiteral("0001"));
    // The ticket asked for 2026-12-19; an item taken at once gets the intake day instead.
    QCOMPARE(item.text(QStringLiteral("预计取衣时间")), QStringLiteral("2026-12-16"));
    QCOMPARE(shop.tagState(QStringLiteral("A1")), QStringLiteral("11"));
    QCOMPARE(shop.tagState(QStringLiteral("A2")), QStringLiteral("00"));
}

// Each trigger stops the write at a different depth: after the first item is in, at the card
// record, and at the cash receipt of a walk-in. The message boom lets the test recognise its own
// failure.
void IntakeWriteTest::failureHalfWayLeavesNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("walkIn");
    QTest::newRow("second item") << "CREATE TRIGGER boom BEFORE INSERT ON 收衣明细 WHEN NEW.打印序号 = 2 "
                                    "BEGIN SELECT RAISE(ABORT, 'boom'); END"
                                 << false;
    QTest::newRow("card row after the debit") << "CREATE TRIGGER boom BEFORE INSERT ON 会员刷卡记录 "
                                                 "BEGIN SELECT RAISE(ABORT, 'boom'); END"
                                              << false;
    QTest::newRow("cash row") << "CREATE TRIGGER boom BEFORE INSERT ON 收款记录 WHEN NEW.类别 = '现金' "
                                 "BEGIN SELECT RAISE(ABORT, 'boom'); END"
                              << true;
}

void IntakeWriteTest::failureHalfWayLeavesNothing()
{
    QFETCH(QString, trigger);
    QFETCH(bool, walkIn);
    Shop shop;
    // With 40 on the card the member cases include a top-up of 20, so the rollback has to cover
    // the recharge as well. A balance of 60 or 15 afterwards would mean that a part of the write
    // survived.
    shop.db().exec(QStringLiteral("UPDATE 会员信息 SET 卡内金额 = 40"));
    shop.db().exec(trigger);
    const SaveTicket t = walkIn ? walkInTicket() : memberTicket();
    bool threw = false;
    try {
        WriteIntakeTicket(shop.db(), t, IntakePayment{walkIn ? std::nullopt : std::optional<double>(20.0)});
    } catch (const std::exception& e) {
        // The text is checked too, so that an exception with another cause, such as a wrong column
        // name, doesn't pass for the injected failure.
        threw = QString::fromUtf8(e.what()).contains(QStringLiteral("boom"));
    }
    QVERIFY(threw);
    for (const char* table : {"收衣单", "收衣明细", "会员刷卡记录", "收款记录", "充值记录", "流水记录"})
        QCOMPARE(shop.count(QString::fromUtf8(table)), 0);
    QCOMPARE(shop.balance(), 40.0);
    QCOMPARE(shop.points(), 7.0);
    // The tags go back to reserved, "10", and not to free. The lines are still on the screen and
    // the operator can save again; A3 must not have been released either.
    for (const char* tag : {"A1", "A2", "A3"})
        QCOMPARE(shop.tagState(QString::fromLatin1(tag)), QStringLiteral("10"));
}

// Covers the two places where the running number could go wrong: the change of day and the step
// from three digits to four. The count restarts at 001 on the new day, but the ticket number
// continues with 2.
void IntakeWriteTest::runningNumberAcrossMidnightAndPast999()
{
    Shop shop;
    shop.clock().current = QDateTime(QDate(2026, 12, 16), QTime(23, 59, 59));
    QCOMPARE(WriteIntakeTicket(shop.db(), walkInTicket(), {}).runningNumber, QStringLiteral("261216001"));
    shop.clock().current = QDateTime(QDate(2026, 12, 17), QTime(0, 0, 1));
    // The intake date on screen is still yesterday's; the prefix is the clock's day.
    const SavedIntake next = WriteIntakeTicket(shop.db(), walkInTicket(), {});
    QCOMPARE(next.runningNumber, QStringLiteral("261217001"));
    QCOMPARE(next.ticketNumber, qint64(2));
    // The next number has four digits: 2612171000. As text it sorts before 261217999, so a search
    // for the highest text would find 999 again and give out 1000 twice. The ticket after it,
    // expected as 1001, catches that.
    shop.db().exec(QStringLiteral("INSERT INTO 收衣明细 (id, 流水号) VALUES (500, '261217999')"));
    QCOMPARE(WriteIntakeTicket(shop.db(), walkInTicket(), {}).runningNumber, QStringLiteral("2612171000"));
    const SavedIntake after = WriteIntakeTicket(shop.db(), walkInTicket(), {});
    QCOMPARE(after.runningNumber, QStringLiteral("2612171001"));
    // Found again by its exact text.
    QCOMPARE(FindTicketItems(shop.db(), QStringLiteral("2612171001")).size(), 2);
    // Item ids follow the highest one stored: after the row with id 500 the two tickets take 501
    // to 502 and 503 to 504.
    QCOMPARE(FindTicketItems(shop.db(), QStringLiteral("2612171001")).first().integer(QStringLiteral("id")), qint64(503));
}

// The points are summed from the cells and not derived from the price: 5 + 1 = 6, although the
// total is still 45. The member goes from 7 to 13, and the same 6 must appear in the items and in
// the points log.
void IntakeWriteTest::pointsAreTheSumOfTheLines()
{
    Shop shop;
    SaveTicket t = memberTicket();
    // A cell edited by hand after the line was added: the lines decide.
    t.rows[0].points = QStringLiteral(" 5 ");
    t.rows[1].points = QStringLiteral("1");
    // A row with blanks only is not a line and adds nothing.
    t.rows[2].points = QStringLiteral("   ");
    const SavedIntake saved = WriteIntakeTicket(shop.db(), t, {});
    QCOMPARE(saved.totals.pointsText(), QStringLiteral("6"));
    QCOMPARE(shop.points(), 13.0);
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT sum(优惠) FROM 收衣明细")).toDouble(), 6.0);
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 增减积分 FROM 流水记录")).toDouble(), 6.0);
}

// Follows a photo from the camera to the saved item and back to the viewer. The second call is
// given the first photo's name, and the two must differ, or both garments would show the same
// picture.
void IntakeWriteTest::photosFoundAgainBySavedItem()
{
    Shop shop;
    testing::CameraFake camera;
    camera->frame = testing::FakeCamera::testCard();
    SaveTicket t = memberTicket();
    t.rows[0].photo = PhotoForNewLine();
    t.rows[1].photo = PhotoForNewLine({t.rows[0].photo});
    QVERIFY(t.rows[0].photo != t.rows[1].photo);
    const SavedIntake saved = WriteIntakeTicket(shop.db(), t, {});
    // As the reprint and the pickup find the items: by running number.
    const platform::Rows items = FindTicketItems(shop.db(), saved.runningNumber, true);
    QCOMPARE(items.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(items[i].text(QStringLiteral("照片")), t.rows[i].photo);
        QVERIFY(ShowGarmentPhoto(items[i].text(QStringLiteral("照片"))));
    }
    // The shop's shell records what would have been opened, so the test can tell that two
    // different photos were shown without starting a viewer.
    QCOMPARE(shop.shell().opened.size(), 2);
    QVERIFY(shop.shell().opened[0] != shop.shell().opened[1]);
}

namespace {

// The screen's side of a save, with what each hook saw.
struct FakeScreen {
    QLineEdit cardBox;
    IntakeSaveScreen screen;
    bool confirmAnswer = true;
    QStringList confirmTexts;
    // -2 is no valid row and shows that selectRow was not called.
    int selected = -2;
    int cleared = 0;
    int resets = 0;
    int notices = 0;

    explicit FakeScreen(const SaveTicket& ticket)
    {
        cardBox.setText(ticket.cardNumber);
        screen.ticket = ticket;
        screen.cardBox = &cardBox;
        screen.selectRow = [this](int row) { selected = row; };
        screen.clearMemberBoxes = [this] { ++cleared; };
        screen.confirm = [this](const QString& a, const QString& b, const QString& c, const QString& d) {
            confirmTexts = {a, b, c, d};
            return confirmAnswer;
        };
        screen.sendNotice = [this](const SavedIntake&) { ++notices; };
        screen.reset = [this](const SavedIntake&) { ++resets; };
    }
};

}  // namespace

// Each row gives the state of the card, what the cashier will do, and the balance expected
// afterwards. An empty topUp stands for a refused top-up. The refused cases must leave the balance
// as it was, 40 or 100.
void IntakeWriteTest::saveMemberByCard_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("topUp");
    QTest::addColumn<bool>("overdraft");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<double>("after");
    QTest::newRow("enough balance") << 100.0 << "123" << QString() << false << true << 55.0;
    QTest::newRow("short, top-up accepted") << 40.0 << "123" << "20" << false << true << 15.0;
    QTest::newRow("short, top-up refused") << 40.0 << "123" << QString() << false << false << 40.0;
    QTest::newRow("wrong password") << 100.0 << "999" << QString() << false << false << 100.0;
    QTest::newRow("overdraft allowed") << 40.0 << "123" << QString() << true << true << -5.0;
}

void IntakeWriteTest::saveMemberByCard()
{
    QFETCH(double, balance);
    QFETCH(QString, password);
    QFETCH(QString, topUp);
    QFETCH(bool, overdraft);
    QFETCH(bool, saved);
    QFETCH(double, after);
    Shop shop;
    testing::PrintRecorder printer;
    shop.db().exec(QStringLiteral("UPDATE 会员信息 SET 卡内金额 = ?, 密码 = '123', 联系电话 = '13800001111'"), {balance});
    shop.setSetting(QStringLiteral("透支"), overdraft ? QStringLiteral("是") : QStringLiteral("否"));
    shop.payments().typePassword(password);
    // Nothing is queued for an empty text, and the scripted payment then acts as a refusal.
    if (!topUp.isEmpty())
        shop.payments().topUps.enqueue(topUp);
    shop.prompts().answers.enqueue(seams::Answer::Yes);  // print the receipt
    FakeScreen screen(memberTicket());
    const std::optional<SavedIntake> result = SaveIntakeTicket(screen.screen);
    QCOMPARE(result.has_value(), saved);
    QCOMPARE(shop.balance(), after);
    QCOMPARE(shop.count(QStringLiteral("收衣明细")), saved ? 2 : 0);
    QCOMPARE(shop.points(), saved ? 52.0 : 7.0);
    QCOMPARE(screen.resets, saved ? 1 : 0);
    QCOMPARE(printer->count(QStringLiteral("print")), saved ? 1 : 0);
    // Compared in the refused cases too: the confirmation comes before the password and the
    // top-up, so its four texts are there whether or not the ticket is saved.
    QCOMPARE(screen.confirmTexts, (QStringList{"45 元", "会员(会员卡支付)", "已付款", "正常取件"}));
    if (saved) {
        QCOMPARE(QGuiApplication::clipboard()->text().left(5), QStringLiteral("单号:1，"));
        QCOMPARE(shop.prompts().texts().last(), QStringLiteral("收件保存成功！打印小票吗？点“是”打印；点“否”不打印！"));
    }
    // The smallest top-up offered is the amount missing, 45 - 40 = 5. The cases with a balance of
    // 100 and the one with overdraft allowed are left out, as they have no shortfall to ask for.
    if (balance < 45 && !overdraft)
        QCOMPARE(shop.payments().topUpMinimums, QStringList{QStringLiteral("5")});
}

// A cash ticket is asked for the change on 45 and for no password. The answer No belongs to the
// receipt question: nothing is printed, yet the notice and the reset still happen once.
void IntakeWriteTest::saveWalkInCash()
{
    Shop shop;
    testing::PrintRecorder printer;
    shop.prompts().answers.enqueue(seams::Answer::No);
    FakeScreen screen(walkInTicket());
    QVERIFY(SaveIntakeTicket(screen.screen));
    QCOMPARE(shop.payments().changeDue, QStringList{QStringLiteral("45")});
    QCOMPARE(shop.payments().passwordPrompts, 0);
    QCOMPARE(shop.count(QStringLiteral("收款记录")), 1);
    QCOMPARE(printer->copies.size(), 0);
    QCOMPARE(screen.resets, 1);
    QCOMPARE(screen.notices, 1);
}

// Four refusals in a row on one shop, with the tables checked once at the end, so a row written by
// any of them would show. They also fix the order of the checks: incomplete lines stop the save
// before the confirmation, and a refused confirmation before the password.
void IntakeWriteTest::saveRefusalsWriteNothing()
{
    Shop shop;
    // A partly filled row becomes the current row.
    SaveTicket partial = memberTicket();
    partial.rows[1].points.clear();
    FakeScreen one(partial);
    QVERIFY(!SaveIntakeTicket(one.screen));
    QCOMPARE(one.selected, 1);
    QVERIFY(shop.prompts().sawText(QStringLiteral("请将收件单表格填写完整！")));
    QVERIFY(one.confirmTexts.isEmpty());
    // The confirmation answered "有错误，重新修改".
    FakeScreen two(memberTicket());
    two.confirmAnswer = false;
    QVERIFY(!SaveIntakeTicket(two.screen));
    QCOMPARE(shop.payments().passwordPrompts, 0);
    // A lost card, for a walk-in ticket too.
    shop.db().exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号) VALUES ('8001')"));
    FakeScreen three(memberTicket());
    QVERIFY(!SaveIntakeTicket(three.screen));
    // A card reported lost is taken off the screen: the box is emptied and the member's boxes are
    // cleared, so the next attempt can't go on with it.
    QCOMPARE(three.cardBox.text(), QString());
    QCOMPARE(three.cleared, 1);
    // The member group enabled with an empty card box.
    SaveTicket noCard = memberTicket();
    noCard.cardNumber = QStringLiteral("  ");
    FakeScreen four(noCard);
    QVERIFY(!SaveIntakeTicket(four.screen));
    QVERIFY(shop.prompts().sawText(QStringLiteral("会员卡消费请用刷卡机直接刷卡或者用键盘输入正确的卡号后敲一下回车键！")));
    for (const char* table : {"收衣单", "收衣明细", "会员刷卡记录", "收款记录", "流水记录"})
        QCOMPARE(shop.count(QString::fromUtf8(table)), 0);
    // A refusal keeps the reservation, because the sheet still holds the line with this tag.
    QCOMPARE(shop.tagState(QStringLiteral("A1")), QStringLiteral("10"));
}

// A total of 0 is allowed but has to be confirmed. Cancel ends the save. The second attempt needs
// two answers in the order they are asked: Ok for the zero total, then No for the receipt.
void IntakeWriteTest::saveZeroTotalAsks()
{
    Shop shop;
    SaveTicket t = walkInTicket();
    t.rows = {line(QStringLiteral("0"), QStringLiteral("0"))};
    shop.prompts().answers.enqueue(seams::Answer::Cancel);
    FakeScreen cancelled(t);
    QVERIFY(!SaveIntakeTicket(cancelled.screen));
    QVERIFY(shop.prompts().texts().first().startsWith(QStringLiteral("请您认真核对，本次消费：0元！")));
    shop.prompts().answers.enqueue(seams::Answer::Ok);
    shop.prompts().answers.enqueue(seams::Answer::No);
    FakeScreen ok(t);
    QVERIFY(SaveIntakeTicket(ok.screen));
    QCOMPARE(shop.itemColumn(QStringLiteral("备注4")), QStringList{QStringLiteral("0")});
}

// The password is empty in the database and typed empty, so the save gets past the payment and
// fails inside the write. The operator must see the database's message, and the hooks for notice
// and reset must not run.
void IntakeWriteTest::saveFailureKeepsTheScreen()
{
    Shop shop;
    shop.db().exec(QStringLiteral("UPDATE 会员信息 SET 密码 = ''"));
    shop.db().exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON 会员刷卡记录 BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    shop.payments().typePassword(QString());
    FakeScreen screen(memberTicket());
    QVERIFY(!SaveIntakeTicket(screen.screen));
    QCOMPARE(shop.prompts().shown.last().kind, QStringLiteral("message"));
    QVERIFY(shop.prompts().shown.last().text.contains(QStringLiteral("boom")));
    QCOMPARE(screen.resets, 0);
    QCOMPARE(screen.notices, 0);
    // FakeScreen put " 8001 " with blanks into the box, and QLineEdit doesn't trim. The number is
    // therefore still there for another attempt, in its trimmed form.
    QCOMPARE(screen.cardBox.text(), QStringLiteral("8001"));
    QCOMPARE(shop.count(QStringLiteral("收衣明细")), 0);
    QCOMPARE(shop.balance(), 100.0);
}

// The hook sendNotice only counts in FakeScreen, so the message seen by the test gateway comes
// from SaveIntakeTicket itself. The member's phone is stored with blanks and must arrive without
// them.
void IntakeWriteTest::saveSendsTheSmsAfterTheCommit()
{
    Shop shop;
    testing::SmsTestServer gateway;
    gateway.useIn(shop);
    shop.db().exec(QStringLiteral("UPDATE 短信设置 SET 用户帐户 = 'a', 用户密码 = 'p', 签名 = '洁净', 消费发 = 1, 散客消费发 = 1"));
    shop.db().exec(QStringLiteral("UPDATE 会员信息 SET 密码 = '', 联系电话 = ' 13800001111 '"));
    shop.payments().typePassword(QString());
    shop.prompts().answers.enqueue(seams::Answer::No);
    FakeScreen member(memberTicket());
    QVERIFY(SaveIntakeTicket(member.screen));
    QCOMPARE(gateway.calls(QStringLiteral("sendSMS")).size(), 1);
    QCOMPARE(gateway.calls(QStringLiteral("sendSMS")).first().arguments.value(2), QStringLiteral("13800001111"));
    // A rolled-back ticket sends nothing; an unpaid one neither.
    shop.db().exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON 收款记录 BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    FakeScreen walkIn(walkInTicket());
    QVERIFY(!SaveIntakeTicket(walkIn.screen));
    // The trigger on 收款记录 is still in place, but an unpaid ticket writes no receipt and is saved.
    // The count stays at the 1 of the member's ticket.
    SaveTicket unpaid = walkInTicket();
    unpaid.paid = false;
    shop.prompts().answers.enqueue(seams::Answer::No);
    FakeScreen later(unpaid);
    QVERIFY(SaveIntakeTicket(later.screen));
    QCOMPARE(gateway.calls(QStringLiteral("sendSMS")).size(), 1);
}

// FakeScreen has a QLineEdit and one test reads the clipboard, so the tests need a GUI application
// object, which this macro creates before running the slots.
QTEST_MAIN(IntakeWriteTest)
#include "tst_intakewrite.moc"
