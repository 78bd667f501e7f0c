// Money exact to the fen: the one fen conversion, lines that add up to what
// was charged, reversals that give back exactly what each line stored, and
// amounts beyond the fen refused before any payment check.

#include "common/session.h"
#include "members/chongzhifrm.h"
#include "members/membercard.h"
#include "members/xinleibiefrm.h"
#include "orders/intake/shouyifrm.h"
#include "retail/peijianxiaoshoufrm.h"
#include "members/payment.h"
#include "orders/intake/intakesave.h"
#include "orders/pickup/arrears.h"
#include "orders/pickup/pickup.h"
#include "paymentscript.h"
#include "platform/helpers/numbers.h"
#include "retail/goods.h"
#include "retail/goodsrecords.h"
#include "retail/goodssale.h"
#include "shoprows.h"
#include "testshop.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include <limits>

namespace {

const QString kCard = QStringLiteral("K1");
const QDate kDay(2026, 12, 16);

// Holds one member, card K1 with 100 yuan and 7 points, set up before a test body runs. The
// expected balances and points in the tests are worked out from these two numbers.
struct Shop : testing::TestShop {
    Shop()
    {
        common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x"));
        db().exec(QStringLiteral("UPDATE 会员参数 SET 积分比例 = 1, 方式 = 1"));
        testing::addMember(db(), {.card = kCard, .name = QStringLiteral("王芳"), .phone = QStringLiteral("13900000000"),
                                  .type = QStringLiteral("金卡"), .balance = 100, .points = 7, .password = QStringLiteral("Pw1")});
    }
    // A NULL or non-numeric result reads as 0 here, and counts come back as doubles, which is why
    // the tests compare them with values such as 3.0.
    double number(const QString& sql) { return db().scalar(sql).toDouble(); }
    // There is no WHERE clause, so this reads the right card just as long as the shop holds a
    // single member. A test that adds a second one has to select by card number.
    double balance() { return number(QStringLiteral("SELECT 卡内金额 FROM 会员信息")); }
    double points() { return number(QStringLiteral("SELECT 积分 FROM 会员信息")); }
    /// The cash book's total, in fen.
    qint64 cashFen() { return *platform::toFen(number(QStringLiteral("SELECT total(金额) FROM 收款记录"))); }
    // Looks the card up again at each call, so the result is a snapshot of the balance at that
    // moment. It dereferences the lookup, so the member must exist.
    members::MemberCard member() { return *members::findMember(db(), kCard); }
};

// Every stored amount is whole fen, and together they are what was charged.
void checkLinesInFen(Shop& shop, const QString& sql, double charged)
{
    // The sum is kept in integer fen, so adding many lines brings in no floating-point drift of
    // its own.
    qint64 sum = 0;
    for (const platform::Row& r : shop.db().select(sql)) {
        // The caller's SQL must name its money column "amount", which lets one helper check
        // different tables and columns.
        const double amount = r.number(QStringLiteral("amount"));
        // Going to fen and back must give the same amount. A stored 0.475 would come back as 0.48
        // and fail here, even if the lines happened to add up.
        QCOMPARE(platform::fromFen(*platform::toFen(amount)), amount);
        sum += *platform::toFen(amount);
    }
    QCOMPARE(sum, *platform::toFen(charged));
}

// Each entry of totals becomes one line of quantity 1 at discount 10, which takes nothing off. An
// entry is therefore the already discounted amount, such as 11.7325 for 12.35 at 9.5, and may
// carry fractions of a fen.
orders::SaveTicket intakeTicket(const QStringList& totals, bool member, bool paid)
{
    orders::SaveTicket t;
    for (const QString& total : totals) {
        orders::SaveLine l;
        l.service = QStringLiteral("洗衣服务");
        l.itemName = QStringLiteral("衬衫");
        l.listPrice = total;
        l.discount = QStringLiteral("10");
        l.unitPrice = total;
        l.quantity = QStringLiteral("1");
        l.total = total;
        l.points = QStringLiteral("1");
        t.rows << l;
    }
    // The member flags, the card number and the member name go together, while a walk-in customer
    // gets just a name. The later payment goes to the card or to the cash book accordingly.
    t.memberCustomer = member;
    t.memberGroupEnabled = member;
    // With paid false the ticket is stored without taking money, which leaves its lines to be
    // settled as arrears.
    t.paid = paid;
    t.cardNumber = member ? kCard : QString();
    t.memberName = member ? QStringLiteral("王芳") : QString();
    t.walkInName = member ? QString() : QStringLiteral("李四");
    t.intakeDate = kDay;
    t.expectedPickup = kDay.addDays(3);
    return t;
}

// Returns the items of all tickets in the shop, lowest id first, so a caller that wants one
// ticket's items must have saved just that one.
QList<qint64> itemIds(Shop& shop)
{
    QList<qint64> ids;
    for (const platform::Row& r : shop.db().select(QStringLiteral("SELECT id FROM 收衣明细 ORDER BY id")))
        ids << r.integer(QStringLiteral("id"));
    return ids;
}

}  // namespace

// The slots that need a database build their own Shop, so no balance or stored row passes from one
// test, or one data row, to the next. The conversion tests call the number helpers directly.
class FenExactTest : public QObject {
    Q_OBJECT
private slots:
    void toFen_data();
    void toFen();
    void spreadFen_data();
    void spreadFen();
    void roundTrips_data();
    void roundTrips();
    void reversalFailureWritesNothing();
    void amountsBeyondTheFenRefused();
    void staleBalanceRefusedInsideTheSave();
    void typedDiscountStaysAsTyped_data();
    void typedDiscountStaysAsTyped();
    void rechargeSearchEmptiesTheBoxesFirst();
};

void FenExactTest::toFen_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("fen");  // -1: does not fit
    // As a double, 2.675 is slightly less than 2.675, so rounding its exact binary value would
    // give 267. The expected 268 follows the decimal number a person typed.
    QTest::newRow("half up") << 2.675 << qint64(268);
    QTest::newRow("negative half away") << -2.675 << qint64(-268);
    // In doubles 1.005 × 100 is 100.49999999999999, so multiplying and rounding plainly would lose
    // a fen and give 100.
    QTest::newRow("1.005") << 1.005 << qint64(101);
    // The sum is 0.30000000000000004 as a double, and the tiny excess must not reach the fen.
    QTest::newRow("drift") << 0.1 + 0.2 << qint64(30);
    // This is fifteen digits of fen, and a double keeps fifteen decimal digits reliably, so the
    // amount still survives the way to fen and back.
    QTest::newRow("largest") << 9999999999999.99 << qint64(999999999999999);
    QTest::newRow("largest negative") << -9999999999999.99 << qint64(-999999999999999);
    // 1E13 yuan is 1E15 fen, sixteen digits, and is the first amount past the limit.
    QTest::newRow("one fen beyond") << 1e13 << qint64(-1);
    // The yuan amount would fit a 64-bit integer but its 5E19 fen would not, so the range has to
    // be tested before the conversion to an integer.
    QTest::newRow("5E17") << 5e17 << qint64(-1);
    QTest::newRow("beyond 64 bits") << 1e30 << qint64(-1);
    // Comparisons with NaN are false, so a check that merely asks whether the value is too large
    // would let it through.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << qint64(-1);
    QTest::newRow("inf") << -std::numeric_limits<double>::infinity() << qint64(-1);
}

void FenExactTest::toFen()
{
    QFETCH(double, value);
    QFETCH(qint64, fen);
    const std::optional<qint64> got = platform::toFen(value);
    // An empty result is mapped to -1 to match the table. Since -1 is also the fen value of -0.01,
    // that amount cannot be used as a data row.
    QCOMPARE(got.value_or(-1), fen);
    // fitsInFen must give the same verdict as toFen for the same value, because callers may ask
    // one and then rely on the other.
    QCOMPARE(platform::fitsInFen(value), fen != -1);
    // Rounding is compared just for values that fit. For the others fen is the marker -1, and
    // fromFen would turn it into a real amount of -0.01.
    if (fen != -1)
        QCOMPARE(platform::roundToFen(value), platform::fromFen(fen));
}

// The expected shares follow from rounding the running total to fen and giving each line the
// difference from the previous running total. The shares then add up to the total, and a line may
// differ by a fen from its own rounding.
void FenExactTest::spreadFen_data()
{
    QTest::addColumn<QList<double>>("lines");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QList<qint64>>("spread");
    // The running totals are 47.5, 95 and 142.5 fen, which round to 48, 95 and 143, so the shares
    // are 48, 47 and 48. Rounding each line alone would give 48 three times, 144 in all.
    QTest::newRow("three at 0.475") << QList<double>{0.475, 0.475, 0.475} << qint64(143)
                                    << QList<qint64>{48, 47, 48};
    // The running totals 1173.25 and 2346.5 round to 1173 and 2347. Two equal lines therefore
    // differ by one fen, and the second carries it.
    QTest::newRow("two at 11.7325") << QList<double>{11.7325, 11.7325} << qint64(2347) << QList<qint64>{1173, 1174};
    QTest::newRow("thirds") << QList<double>{0.333, 0.333, 0.334} << qint64(100) << QList<qint64>{33, 34, 33};
    // The running totals 0.33 and 0.66 fen round to 0 and 1, so the middle line takes the single
    // fen and nothing is left for the last.
    QTest::newRow("last takes the rest") << QList<double>{0.0033, 0.0033, 0.0033} << qint64(1)
                                         << QList<qint64>{0, 1, 0};
    // 1000.5 fen rounds to 1001, and the remaining 751 - 1001 gives -250, so a negative line needs
    // no separate treatment.
    QTest::newRow("negative line") << QList<double>{10.005, -2.5} << qint64(751) << QList<qint64>{1001, -250};
    QTest::newRow("one line") << QList<double>{1.234} << qint64(123) << QList<qint64>{123};
}

void FenExactTest::spreadFen()
{
    QFETCH(QList<double>, lines);
    QFETCH(qint64, total);
    QFETCH(QList<qint64>, spread);
    const auto got = platform::spreadFen(lines, total);
    // The result is optional, so it has to be tested before it is dereferenced in the next
    // comparison.
    QVERIFY(got);
    QCOMPARE(*got, spread);
    // One line that cannot be held in fen makes the whole spread fail, even though the requested
    // total of 0 is itself in range.
    QVERIFY(!platform::spreadFen({5e17, 1}, 0));
}

// In most rows the charge differs from the sum of the separately rounded lines, so storing each
// line with its own rounding would show up as a missing or surplus fen.
void FenExactTest::roundTrips_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("member");
    QTest::addColumn<QStringList>("amounts");  // goods: sale prices (one each); otherwise the lines' totals
    QTest::addColumn<QString>("discount");     // goods only
    QTest::addColumn<double>("charged");
    const QStringList halves{"0.5", "0.5", "0.5"};
    // Three times 0.475 is 1.425, charged as 1.43. Three lines rounded on their own would store
    // 0.48 each, 1.44 in all.
    QTest::newRow("goods, card, three of 0.5 at 9.5") << "goods" << true << halves << "9.5" << 1.43;
    QTest::newRow("goods, cash, three of 0.5 at 9.5") << "goods" << false << halves << "9.5" << 1.43;
    QTest::newRow("goods, card, thirds at 8.8") << "goods" << true << QStringList{"0.333", "0.333", "0.334"} << "8.8"
                                                << 0.88;
    // Twice 11.7325 is 23.465, charged as 23.47, while two lines rounded to 11.73 would add up to
    // 23.46.
    QTest::newRow("goods, card, two of 12.35 at 9.5") << "goods" << true << QStringList{"12.35", "12.35"} << "9.5"
                                                      << 23.47;
    // Each line comes to 0.0033 and alone rounds to nothing, yet their sum of 0.0099 is charged as
    // one fen. The reversal must therefore cope with lines that stored 0.
    QTest::newRow("goods, card, fen at 3.3") << "goods" << true << QStringList{"0.01", "0.01", "0.01"} << "3.3" << 0.01;
    QTest::newRow("intake, card, two of 12.35 at 9.5") << "intake" << true << QStringList{"11.7325", "11.7325"} << ""
                                                       << 23.47;
    QTest::newRow("intake, cash, two of 12.35 at 9.5") << "intake" << false << QStringList{"11.7325", "11.7325"} << ""
                                                       << 23.47;
    // Three times 0.333 is 0.999, charged as a full 1.00, where separately rounded lines would
    // give 0.99.
    QTest::newRow("intake, card, thirds") << "intake" << true << QStringList{"0.333", "0.333", "0.333"} << "" << 1.0;
    QTest::newRow("arrears, card") << "arrears" << true << QStringList{"11.7325", "11.7325"} << "" << 23.47;
    // Here the error would go the other way: 0.015 is charged as 0.02, but three lines each
    // rounded up to 0.01 would make 0.03.
    QTest::newRow("arrears, cash") << "arrears" << false << QStringList{"0.005", "0.005", "0.005"} << "" << 0.02;
}

void FenExactTest::roundTrips()
{
    QFETCH(QString, road);
    QFETCH(bool, member);
    QFETCH(QStringList, amounts);
    QFETCH(QString, discount);
    QFETCH(double, charged);
    Shop shop;
    platform::Database& db = shop.db();
    // Taken before the charge, so the last checks can prove that points earned by the sale are
    // given back too.
    const double points = shop.points();

    // The charge: the lines stored in fen add up to it, and the card or the cash book took exactly it.
    if (road == QStringLiteral("goods")) {
        retail::GoodsSale sale;
        sale.member = member;
        sale.cardNumber = member ? kCard : QString();
        sale.name = QStringLiteral("王芳");
        sale.discount = discount;
        sale.date = kDay;
        for (int i = 0; i < amounts.size(); ++i) {
            // Each line sells a product of its own, so its price can differ and its later reversal
            // concerns one stock row.
            const QString code = QStringLiteral("P%1").arg(i);
            retail::AddNewProduct(db, {code, QStringLiteral("鞋油"), QStringLiteral("个"), QStringLiteral("0.1"),
                                       amounts.at(i), QStringLiteral("10"), kDay, QString()});
            sale.lines << retail::SaleLine{code, QStringLiteral("鞋油"), QStringLiteral("个"), QStringLiteral("10"),
                                           amounts.at(i), QStringLiteral("1"), amounts.at(i), QString()};
        }
        // A cash sale leaves cardPayment unset. For a member the card is read just before the
        // save, while its balance is still the untouched 100.
        if (member)
            sale.cardPayment = members::CardPayment{shop.member(), 0, 0};
        const retail::SavedSale saved = retail::SaveGoodsSale(db, sale);
        QCOMPARE(saved.priced.discounted, charged);
        checkLinesInFen(shop, QStringLiteral("SELECT 折后金额 AS amount FROM 商品销售记录"), charged);
        // The undiscounted amounts are held to the same rule: 0.333, 0.333 and 0.334 must be
        // stored as whole fen that add up to the sale's total.
        checkLinesInFen(shop, QStringLiteral("SELECT 总售价 AS amount FROM 商品销售记录"), saved.priced.total);
    } else {
        // On the arrears road the same ticket is saved unpaid and then settled in a second step,
        // so the fen are fixed at intake and the payment has to match them.
        const bool arrears = road == QStringLiteral("arrears");
        const orders::SavedIntake saved =
            orders::WriteIntakeTicket(db, intakeTicket(amounts, member, !arrears), orders::IntakePayment{});
        QCOMPARE(saved.totals.total, charged);
        checkLinesInFen(shop, QStringLiteral("SELECT 总价格 AS amount FROM 收衣明细"), charged);
        if (arrears) {
            // Saving an unpaid ticket must leave the card alone, otherwise the settlement below
            // would charge it twice.
            QCOMPARE(shop.balance(), 100.0);
            // The debt is compared with the charge of the whole ticket. Adding up the raw 11.7325
            // amounts without rounding would give 23.465 instead of 23.47.
            QCOMPARE(orders::unpaidTotal(db, itemIds(shop)), charged);
            orders::ArrearsPayment p;
            p.ids = itemIds(shop);
            if (member)
                p.card = members::CardPayment{shop.member(), 0, 0};
            p.date = kDay;
            orders::ArrearsResult r;
            // settleArrears is called inside a transaction opened here by the caller, unlike the
            // goods and intake saves above, which are called directly.
            db.runInTransaction([&] { r = orders::settleArrears(db, p); });
            QCOMPARE(r.amount, charged);
        }
    }
    if (member) {
        // The expected balance is worked out in integer fen: 10000 - 143 = 9857, so 98.57 for a
        // charge of 1.43. Subtracting the doubles could differ in the last digits.
        QCOMPARE(shop.balance(), platform::fromFen(10000 - *platform::toFen(charged)));
    } else {
        QCOMPARE(shop.cashFen(), *platform::toFen(charged));
    }

    // Taken back line by line: everything ends where it started, to the fen.
    if (road == QStringLiteral("goods")) {
        for (const platform::Row& r : db.select(QStringLiteral("SELECT rowid AS id FROM 商品销售记录 ORDER BY rowid")))
            QVERIFY(retail::DeleteSaleLine(db, r.integer(QStringLiteral("id"))).deleted);
    } else {
        // The ids are collected before the first cancellation, so the loop does not depend on what
        // cancelling does to the rows.
        for (const qint64 id : itemIds(shop))
            QVERIFY(orders::cancelItem(db, id, kDay));
    }
    QCOMPARE(shop.balance(), 100.0);
    // For cash rows this shows the money was taken out again, and for card rows that the refund
    // did not go through the cash book.
    QCOMPARE(shop.cashFen(), qint64(0));
    QCOMPARE(shop.points(), points);
    // A reversal adds its own card row, so the charge and the refunds must cancel out in the
    // total. SQLite's total() gives 0 when there are no rows, so the cash cases pass as well.
    QCOMPARE(*platform::toFen(shop.number(QStringLiteral("SELECT total(总金额) FROM 会员刷卡记录"))), qint64(0));
}

void FenExactTest::reversalFailureWritesNothing()
{
    Shop shop;
    platform::Database& db = shop.db();
    // A goods line and an intake item, each 0.475 of a charged 1.43.
    retail::GoodsSale sale;
    sale.cardNumber = kCard;
    sale.discount = QStringLiteral("9.5");
    sale.date = kDay;
    for (int i = 0; i < 3; ++i) {
        const QString code = QStringLiteral("P%1").arg(i);
        retail::AddNewProduct(db, {code, QStringLiteral("鞋油"), QStringLiteral("个"), QStringLiteral("0.1"),
                                   QStringLiteral("0.5"), QStringLiteral("10"), kDay, QString()});
        sale.lines << retail::SaleLine{code, QStringLiteral("鞋油"), QStringLiteral("个"), QStringLiteral("10"),
                                       QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("0.5"), QString()};
    }
    sale.cardPayment = members::CardPayment{shop.member(), 0, 0};
    retail::SaveGoodsSale(db, sale);
    orders::WriteIntakeTicket(db, intakeTicket({QStringLiteral("11.7325"), QStringLiteral("11.7325")}, true, true), {});
    // Both values are read after the two charges and before the failing reversals, so they are the
    // state that must survive.
    const double balance = shop.balance();
    const double points = shop.points();
    QCOMPARE(balance, 100 - 1.43 - 23.47);

    // The card row is the last write of both reversals.
    db.execScript(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON 会员刷卡记录 BEGIN SELECT RAISE(ABORT, '写入失败'); END;"));
    // RAISE(ABORT) undoes just the statement that hit the trigger. What the reversal wrote before
    // it disappears only if the whole transaction is rolled back, and the checks below look for
    // such leftovers.
    QVERIFY_THROWS_EXCEPTION(std::exception, retail::DeleteSaleLine(db, 1));
    QVERIFY_THROWS_EXCEPTION(std::exception, orders::cancelItem(db, itemIds(shop).first(), kDay));
    QCOMPARE(shop.balance(), balance);
    QCOMPARE(shop.points(), points);
    QCOMPARE(shop.number(QStringLiteral("SELECT count(*) FROM 商品销售记录")), 3.0);
    // The cancelled item must still be marked as not cancelled, so both garments of the ticket are
    // counted.
    QCOMPARE(shop.number(QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE 撤单标志 = '否'")), 2.0);
    QCOMPARE(shop.number(QStringLiteral("SELECT count(*) FROM 流水记录")), 2.0);
    // Three products started with 10 pieces and sold one each. Had the failed reversal kept its
    // stock change, the sum would be 28.
    QCOMPARE(shop.number(QStringLiteral("SELECT sum(数量) FROM 商品管理")), 27.0);
}

void FenExactTest::amountsBeyondTheFenRefused()
{
    Shop shop;
    platform::Database& db = shop.db();
    // 1000000000 × 500000000 = 5E17: each within the input caps, the product beyond the fen.
    const QList<retail::SaleLine> huge{{QStringLiteral("P"), QStringLiteral("鞋油"), QStringLiteral("个"),
                                        QStringLiteral("10"), QStringLiteral("1000000000"), QStringLiteral("500000000"),
                                        QStringLiteral("5E17"), QString()}};
    // The exception is caught by hand because its text is compared as well: it must name the line
    // and the amount, which a bare check for a throw would not show.
    try {
        retail::priceSale(db, huge, QStringLiteral("10"));
        QFAIL("priced");
    } catch (const retail::RetailError& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("第1行的总售价5E17元超出了可以计算到分的范围，无法保存！请核对单价、数量和金额！"));
    }
    // Two lines that fit, whose sum does not.
    QList<retail::SaleLine> two = huge;
    two[0].price = QStringLiteral("9000000000");
    two[0].quantity = QStringLiteral("1000");
    two << two[0];
    QVERIFY_THROWS_EXCEPTION(retail::RetailError, retail::priceSale(db, two, QStringLiteral("10")));

    // Intake: a line beyond the fen, and lines whose total is.
    orders::SaveTicket ticket = intakeTicket({QStringLiteral("500000000000000000")}, true, true);
    std::optional<orders::LineProblem> problem = orders::CheckIntakeLines(ticket);
    QVERIFY(problem);
    // The row is counted from 0 in the result but from 1 in the message, where the same line is
    // 第1行.
    QCOMPARE(problem->row, 0);
    QCOMPARE(problem->message,
             QStringLiteral("第1行的总价5E17元超出了可以计算到分的范围，无法保存！请核对单价、数量和金额！"));
    // Each line of 9E12 is below the 1E13 limit, but together they make 1.8E13, so the problem
    // lies in the total and not in a line.
    ticket = intakeTicket({QStringLiteral("9000000000000"), QStringLiteral("9000000000000")}, true, true);
    problem = orders::CheckIntakeLines(ticket);
    QVERIFY(problem);
    // Row -1 means that no single line is to blame, so a caller must not use it as a grid index.
    QCOMPARE(problem->row, -1);
    // The save refuses the same ticket by itself, so it does not depend on CheckIntakeLines having
    // been called before.
    QVERIFY_THROWS_EXCEPTION(std::exception, orders::WriteIntakeTicket(db, ticket, {}));

    // The payment core refuses it before the card is looked at or a password asked.
    shop.setSetting(QStringLiteral("透支"), QStringLiteral("否"));
    QLineEdit cardBox(kCard);
    QVERIFY(!members::CheckCardPayment({&cardBox, {}, 5e17, members::goodsSalePaymentTexts()}));
    // The member has a password, so a prompt count of 0 shows that the refusal came before that
    // step.
    QCOMPARE(shop.payments().passwordPrompts, 0);
    QVERIFY(shop.prompts().sawText(
        QStringLiteral("本次消费5E17元超出了可以计算到分的范围，无法保存！请核对单价、数量和金额！")));
    QCOMPARE(shop.balance(), 100.0);
    QCOMPARE(shop.number(QStringLiteral("SELECT count(*) FROM 收衣明细")), 0.0);
}

void FenExactTest::staleBalanceRefusedInsideTheSave()
{
    Shop shop;
    platform::Database& db = shop.db();
    retail::AddNewProduct(db, {QStringLiteral("P"), QStringLiteral("鞋油"), QStringLiteral("个"), QStringLiteral("1"),
                               QStringLiteral("50"), QStringLiteral("10"), kDay, QString()});
    // Both checks read 100; another window then pays 80 from the same card.
    const members::CardPayment checked{shop.member(), 0, 0, false};
    // The snapshot in checked still says 100 while the row now holds 20. A save that trusted the
    // snapshot would let a payment of 50 through.
    db.exec(QStringLiteral("UPDATE 会员信息 SET 卡内金额 = 20"));

    retail::GoodsSale sale;
    sale.cardNumber = kCard;
    sale.date = kDay;
    sale.lines << retail::SaleLine{QStringLiteral("P"), QStringLiteral("鞋油"), QStringLiteral("个"), QStringLiteral("10"),
                                   QStringLiteral("50"), QStringLiteral("1"), QStringLiteral("50"), QString()};
    sale.cardPayment = checked;
    QVERIFY_THROWS_EXCEPTION(std::exception, retail::SaveGoodsSale(db, sale));
    orders::IntakePayment payment;
    // The intake gets its payment terms through this struct instead of a card snapshot, so the
    // refusal has to come from the balance read during the save.
    payment.overdraftAllowed = false;
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             orders::WriteIntakeTicket(db, intakeTicket({QStringLiteral("50")}, true, true), payment));
    QCOMPARE(shop.balance(), 20.0);
    QCOMPARE(shop.points(), 7.0);
    // None of the tables a sale writes to may keep a row, which shows that both refusals left no
    // half-written record.
    for (const char* table : {"商品销售记录", "收衣明细", "会员刷卡记录", "流水记录"})
        QCOMPARE(shop.number(QStringLiteral("SELECT count(*) FROM ") + QString::fromUtf8(table)), 0.0);
    QCOMPARE(shop.number(QStringLiteral("SELECT 数量 FROM 商品管理")), 10.0);

    // With the accepted top-up, or with overdraft, the balance read now pays.
    sale.cardPayment->topUp = 30;
    // 20 + 30 - 50 leaves exactly 0. The snapshot is still the old one, so counting from its 100
    // would have left 80.
    retail::SaveGoodsSale(db, sale);
    QCOMPARE(shop.balance(), 0.0);
    payment.overdraftAllowed = true;
    orders::WriteIntakeTicket(db, intakeTicket({QStringLiteral("50")}, true, true), payment);
    // The card was at 0 after the goods sale, so the allowed overdraft takes it to -50.
    QCOMPARE(shop.balance(), -50.0);
}

void FenExactTest::typedDiscountStaysAsTyped_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("typed");
    for (const char* window : {"收件", "商品销售", "会员充值", "新增会员类型"}) {
        // An editable combo box normally completes inline, so typing 8 could turn into 8.5 with
        // the tail selected. The digits 8, 1 and 0 each begin an entry of the kind the lists hold.
        for (const char* typed : {"8", "1", "0", "9"})
            QTest::newRow(qPrintable(QString::fromUtf8(window) + QStringLiteral(" ") + QString::fromUtf8(typed)))
                << QString::fromUtf8(window) << QString::fromUtf8(typed);
    }
}

void FenExactTest::typedDiscountStaysAsTyped()
{
    QFETCH(QString, window);
    QFETCH(QString, typed);
    Shop shop;
    // owner deletes the window, and box points into it without owning anything. Declared after
    // shop, the window is destroyed before the shop it works on.
    std::unique_ptr<QWidget> owner;
    QComboBox* box = nullptr;
    if (window == QStringLiteral("收件")) {
        auto* w = new orders::Tshouyi;
        owner.reset(w);
        box = w->ComboBox2;
    } else if (window == QStringLiteral("商品销售")) {
        auto* w = new retail::Tpeijianxiaoshou;
        owner.reset(w);
        box = w->ComboBox2;
    } else if (window == QStringLiteral("会员充值")) {
        auto* w = new members::Tchongzhi;
        owner.reset(w);
        box = w->discountBox();
    } else {
        auto* w = new members::Txinleibie;
        owner.reset(w);
        box = w->discountBox();
    }
    owner->show();
    // Focus and key events need a window that is really on screen, so the typing waits for it.
    QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
    // The list holds "8.5", "10" and "0.5" (or their like); what is typed stays as typed.
    box->setFocus();
    // A box may start with a discount already in it. Clearing the text makes the typed digit the
    // whole content.
    box->setEditText(QString());
    QTest::keyClicks(box, typed);
    QCOMPARE(box->currentText(), typed);
    // Inline completion leaves the part it added selected, so an empty selection confirms that
    // nothing was appended.
    QCOMPARE(box->lineEdit()->selectedText(), QString());
}

void FenExactTest::rechargeSearchEmptiesTheBoxesFirst()
{
    Shop shop;
    members::Tchongzhi window;
    window.show();
    // The boxes are found by object name, so renaming one in the window makes the first loop fail
    // with that name in the message.
    const QStringList boxes{"Edit2", "Edit4", "Edit8", "Edit3", "Edit5", "Edit6", "Edit11"};
    for (const QString& name : boxes) {
        auto* box = window.findChild<QLineEdit*>(name);
        QVERIFY2(box, qPrintable(name));
        // Each box gets a leftover value, so one that the search does not clear still shows 88
        // afterwards.
        box->setText(QStringLiteral("88"));
    }
    window.findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();
    // The lookup needs no null test here because the first loop has already proved that each box
    // exists.
    for (const QString& name : boxes)
        QVERIFY2(window.findChild<QLineEdit*>(name)->text().isEmpty(), qPrintable(name));
}

QTEST_MAIN(FenExactTest)
#include "tst_fenexact.moc"
