/*
 * Writes a small shop history with known amounts: each helper puts down one business event, by a
 * plain insert or through the members' booking functions, and fillLedgerFixture strings them into
 * a script of two days. The order of the script matters: a member row comes before the card's
 * balance is changed, and a cash-book entry must exist before it can be deleted. All of this runs
 * in one transaction. The deletion of a member follows outside it, under a clock and an operator
 * that are swapped in for that call and put back afterwards.
 */
#include "ledgerfixture.h"

#include "common/session.h"
#include "members/memberledger.h"
#include "members/memberlist.h"
#include "platform/helpers/seams.h"
#include "testshop.h"

#include <memory>

namespace testing {

namespace {

using members::LedgerStamp;
namespace pay = members::payment;

// The time text is passed on as typed, with no leading zero before ten. Compared as text,
// "10:00:00" sorts before "9:10:00", so ordering by this string does not give the order of the
// day.
LedgerStamp stamp(const QDate& day, const char* time, const char* op)
{
    return LedgerStamp{day, QString::fromLatin1(time), QString::fromLatin1(op)};
}

// The balance goes in with the row and already holds the first recharge that the script books
// next: A001 gets 200 here and 200 in its recharge. The two amounts must stay equal.
void member(platform::Database& db, const QString& card, const QString& name, const QString& type, double balance,
            const QDate& issued)
{
    db.exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 会员类型, 卡内金额, 起用日期) VALUES (?, ?, ?, ?, ?)"),
            {card, name, type, balance, issued});
}

// Cash put on a card: a new card's first recharge, or a top-up of a card in use.
void recharge(platform::Database& db, bool newCard, const QString& card, const QString& name, double amount,
              const LedgerStamp& s)
{
    // Credited and received are the same amount in every recharge of the fixture, so a report that
    // mixed the two up would still show the right sums on this data.
    members::CardTopUp t;
    t.cardNumber = card;
    t.name = name;
    t.credited = amount;
    t.received = amount;
    if (newCard)
        members::RecordFirstRecharge(db, t, s);
    else
        members::BookCardTopUp(db, t, s);
}

// The sign carries the direction: takings are positive, refunds and expenses negative. The ticket
// stays 0 unless the caller names one.
void money(platform::Database& db, const QString& kind, double amount, const LedgerStamp& s, double ticket = 0)
{
    members::RecordPayment(db, members::Payment{kind, amount, std::nullopt, std::nullopt, ticket}, s);
}

// A cash-book entry as the cash book writes it: the book row and its ledger row.
void cashBook(platform::Database& db, const QString& description, double amount, const LedgerStamp& s)
{
    // Both rows carry the same signed amount, and the ledger row's kind is derived from the
    // description, so the two stay recognisable as one entry.
    db.exec(QStringLiteral("INSERT INTO 日常支出记录 (支出金额, 提款人, 经手人, 支出说明, 日期, 时间) VALUES (?, ?, ?, ?, ?, ?)"),
            {amount, QStringLiteral("老王"), QStringLiteral("小李"), description, s.date, s.time});
    money(db, pay::cashBook(description), amount, s);
}

// The administrator's deletion of a cash-book entry: the compensating row, then the book row.
void deleteCashBook(platform::Database& db, const QString& description, const LedgerStamp& s)
{
    // The entry is found by its description, which must therefore be unique in the book. It is
    // read before the delete because the compensating row needs its amount: an entry of 5 gets a
    // ledger row of -5, and the first ledger row stays.
    const platform::Row entry = db.selectOne(
        QStringLiteral("SELECT rowid AS r, 支出金额 FROM 日常支出记录 WHERE 支出说明 = ?"), {description});
    money(db, pay::kCashBookDeleted, -entry.number(QStringLiteral("支出金额")), s);
    db.exec(QStringLiteral("DELETE FROM 日常支出记录 WHERE rowid = ?"), {entry.integer(QStringLiteral("r"))});
}

// One garment line. The price is the total of the line, not of one piece, and the texts are UTF-8.
struct Item {
    qint64 ticket;
    const char* card;
    const char* name;
    const char* customerType;
    double price;
    double quantity;
    const char* paid;
    bool taken;
    QDate day;
    const char* cancelled;
    const char* tag;
};

// The id is one above the highest so far, or 1 in an empty table. The unit price is derived from
// the total, 66.6 for 2 pieces giving 33.3, so the quantity must not be 0.
void item(platform::Database& db, const Item& i)
{
    db.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 收衣单号, 会员卡号, 顾客姓名, 顾客类型, 服务项目, 服装类型, 价格, 数量, 总价格, "
                           "付款情况, 取走, 收衣日期, 收衣时间, 收衣经手人, 撤单标志, 衣架) "
                           "VALUES ((SELECT coalesce(max(id), 0) + 1 FROM 收衣明细), ?, ?, ?, ?, '干洗', '西服', ?, ?, ?, ?, ?, ?, "
                           "'10:00:00', '0001', ?, ?)"),
            {i.ticket, QString::fromUtf8(i.card), QString::fromUtf8(i.name), QString::fromUtf8(i.customerType),
             i.price / i.quantity, i.quantity, i.price, QString::fromUtf8(i.paid), i.taken ? 1 : 0, i.day,
             QString::fromUtf8(i.cancelled), QString::fromUtf8(i.tag)});
}

}  // namespace

void fillLedgerFixture(platform::Database& db)
{
    const QDate d1 = kLedgerDay1;
    const QDate d2 = kLedgerDay2;
    const QDate before(2026, 11, 1);
    const QString a = QStringLiteral("A001"), b = QStringLiteral("B002"), c = QStringLiteral("C003"), x = QStringLiteral("X009");

    db.runInTransaction([&] {
        // Before both days: C003 issued.
        member(db, c, QStringLiteral("陈三"), QStringLiteral("普通卡"), 500, before);
        recharge(db, true, c, QStringLiteral("陈三"), 500, stamp(before, "9:00:00", "0001"));

        // Day one.
        money(db, pay::kCash, 87.5, stamp(d1, "9:10:00", "0001"), 1001);
        member(db, a, QStringLiteral("安一"), QStringLiteral("普通卡"), 200, d1);
        recharge(db, true, a, QStringLiteral("安一"), 200, stamp(d1, "9:20:00", "0001"));
        recharge(db, false, c, QStringLiteral("陈三"), 100.1, stamp(d1, "9:30:00", "0002"));
        money(db, pay::kCashGoodsSale, 35.2, stamp(d1, "10:00:00", "0002"));
        cashBook(db, QStringLiteral("买洗衣液"), -20.2, stamp(d1, "10:10:00", "0001"));
        member(db, x, QStringLiteral("萧九"), QStringLiteral("普通卡"), 50, d1);
        recharge(db, true, x, QStringLiteral("萧九"), 50, stamp(d1, "10:20:00", "0001"));
        money(db, pay::kCashArrears, 30, stamp(d1, "10:30:00", "0002"));
        cashBook(db, QStringLiteral("收废品"), 10.1, stamp(d1, "11:00:00", "0002"));
        // Booked so that day two can delete it; the text must match the one given to
        // deleteCashBook.
        cashBook(db, QStringLiteral("打错金额"), 5, stamp(d1, "11:10:00", "0002"));
        // A card payment: the card ledger and the balance, no money row.
        members::RecordCardMovement(db, {members::card::intake(1), 1003, a, QStringLiteral("安一"), 60},
                                    stamp(d1, "11:20:00", "0001"));
        // The same 60 as in the card movement above; the two must change together or ledger and
        // balance disagree.
        members::addToCardBalance(db, a, -60);

        item(db, {1001, "", "张三", "散客", 87.5, 1, "已付款", true, d1, "否", "1"});
        item(db, {1003, "A001", "安一", "会员", 60, 1, "已付款", false, d1, "否", "2"});
        item(db, {1004, "", "李四", "散客", 45.3, 1, "未付款", true, d1, "否", "3"});
        // Cancelled, but dated by its intake on day one, while its refund of -40.4 is booked on
        // day two. Reports by intake date and by payment date thus place it on different days.
        item(db, {1005, "C003", "陈三", "会员", 40.4, 1, "已付款", false, d1, "是", "4"});
        item(db, {1006, "", "王五", "散客", 25, 1, "未付款", false, d1, "是", "5"});
        // Taken in before both days, so its 18.6 belongs in unpaid sums over every day but not in
        // those of the two days.
        item(db, {1000, "C003", "陈三", "会员", 18.6, 1, "未付款", false, QDate(2026, 12, 10), "否", "6"});

        // Day two.
        money(db, pay::kCash, 120, stamp(d2, "9:10:00", "0002"), 1002);
        money(db, pay::kCashCancel, -40.4, stamp(d2, "9:20:00", "0002"));
        member(db, b, QStringLiteral("白二"), QStringLiteral("金卡"), 300, d2);
        recharge(db, true, b, QStringLiteral("白二"), 300, stamp(d2, "9:30:00", "0001"));
        cashBook(db, QStringLiteral("买衣架"), -30.3, stamp(d2, "10:00:00", "0001"));
        deleteCashBook(db, QStringLiteral("打错金额"), stamp(d2, "10:10:00", "0001"));
        recharge(db, false, c, QStringLiteral("陈三"), 20, stamp(d2, "10:20:00", "0002"));

        item(db, {1002, "", "赵六", "散客", 120, 1, "已付款", false, d2, "否", "7"});
        item(db, {1008, "B002", "白二", "会员", 33.3, 1, "未付款", false, d2, "否", "8"});
        // A second line on ticket 1008: one ticket, two lines, three pieces, which tells these
        // counts apart.
        item(db, {1008, "B002", "白二", "会员", 66.6, 2, "未付款", false, d2, "否", "9"});
    });

    // X009 deleted on day two by the administrator, as the member list does it.
    auto clock = std::make_unique<FixedClock>();
    // deleteMember takes no stamp, so the day, the time and the operator have to come from the
    // clock and the session.
    clock->current = QDateTime(d2, QTime(11, 0, 0));
    std::unique_ptr<seams::Clock> previousClock = seams::setClock(std::move(clock));
    const QString previousOperator = common::currentOperator();
    const QString previousPassword = common::currentOperatorPassword();
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    const qint64 row = db.scalar(QStringLiteral("SELECT rowid FROM 会员信息 WHERE 会员卡号 = ?"), {x}).toLongLong();
    members::deleteMember(db, row);
    common::setCurrentOperator(previousOperator, previousPassword);
    // setClock hands over ownership of the clock it replaces, which is why the earlier one was
    // kept until now.
    seams::setClock(std::move(previousClock));
}

}  // namespace testing
