/*
 * Turns payments, card uses, recharges and points changes into ledger rows and in-place updates of
 * 会员信息. Money amounts pass through checkedAmount, and kinds, descriptions and reasons are matched
 * against the fixed texts before their row is written. Both recharge functions share
 * insertRechargeRows, which ends in RecordPayment, so a recharge also shows up in 收款记录. A refusal
 * is thrown as LedgerError; RecordPayment, RecordCardMovement and the two addTo functions open no
 * transaction, so a caller combining them must hold one.
 */
#include "members/memberledger.h"

#include "common/session.h"
#include "platform/database/database.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"

#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace members {

namespace {

// A missing value is passed as an invalid QVariant, which keeps "not given" apart from a text that
// was given.
QVariant optionalText(const std::optional<QString>& value) { return value ? QVariant(*value) : QVariant(); }

// The range is tested before rounding. The sign is not tested, because payouts and reversals are
// negative.
double checkedAmount(double value)
{
    if (!platform::fitsInFen(value))
        throw LedgerError(QStringLiteral("金额不正确，操作已取消！"));
    return platform::roundToFen(value);
}

// A relative update of one member row; anything but exactly one row changed
// is refused so the caller's transaction rolls back.
void updateOneMember(platform::Database& db, const QString& sql, const platform::Params& params, const QString& cardNumber)
{
    // The update has already run when the count is known: with two rows for one card both are
    // changed, and throwing alone does not undo that. addToCardBalance and addToPoints therefore
    // need a transaction around them.
    const int changed = db.exec(sql, params);
    if (changed == 1)
        return;
    if (changed == 0)
        throw LedgerError(QStringLiteral("会员卡号“%1”不存在，操作已取消！").arg(cardNumber));
    throw LedgerError(QStringLiteral("会员卡号“%1”有%2条会员记录，操作已取消！请先核对会员档案。").arg(cardNumber).arg(changed));
}

// Both amounts are checked before the first insert. The credited amount goes to 充值记录 only, the
// received one to both tables: 120 credited for 100 in cash gives 120 and 100 there, and 100 in
// 收款记录.
void insertRechargeRows(platform::Database& db, const CardTopUp& topUp, const LedgerStamp& stamp, bool newCard)
{
    const double credited = checkedAmount(topUp.credited);
    const double received = checkedAmount(topUp.received);
    db.exec(QStringLiteral("INSERT INTO 充值记录 (会员卡号, 姓名, 日期, 时间, 充值金额, 实收金额, 经手人, 业务员, 备注, 新卡) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {topUp.cardNumber, topUp.name, stamp.date, stamp.time, credited, received, stamp.operatorCode,
             optionalText(topUp.salesperson), optionalText(topUp.remark), newCard ? 1 : 0});
    RecordPayment(db, Payment{payment::kRecharge, received, topUp.cardNumber, topUp.name, 0}, stamp);
}

}  // namespace

LedgerError::LedgerError(const QString& message) : std::runtime_error(message.toUtf8().toStdString()) {}

QString payment::cashBook(const QString& description) { return QStringLiteral("日常收支-") + description; }

QString card::intake(int itemCount) { return QStringLiteral("刷卡收件:%1件。").arg(itemCount); }

QString card::goodsSale(int lineCount) { return QStringLiteral("刷卡销售商品:%1种。").arg(lineCount); }

QString points::referralRemark(const QString& newCard) { return QStringLiteral("介绍会员") + newCard + QStringLiteral("，奖励积分。"); }

// An empty description leaves the bare prefix "日常收支-", so a cash-book kind passes whatever follows
// it.
bool isPaymentKind(const QString& kind)
{
    static const QStringList fixed = {payment::kRecharge,     payment::kCash,        payment::kCashArrears,
                                      payment::kCashSettlement, payment::kCashGoodsSale, payment::kCashCancel,
                                      payment::kWalkInReturn, payment::kCashBookDeleted};
    return fixed.contains(kind) || kind.startsWith(payment::cashBook(QString()));
}

bool isCardMovementText(const QString& description)
{
    static const QStringList fixed = {card::kArrears, card::kSettlement, card::kCancel, card::kGoodsSaleDeleted};
    // Repeats the wording of card::intake and card::goodsSale, so they must change together;
    // "刷卡收件:3件。" matches, a negative count does not.
    static const QRegularExpression counted(QStringLiteral("^(刷卡收件:\\d+件。|刷卡销售商品:\\d+种。)$"));
    return fixed.contains(description) || counted.match(description).hasMatch();
}

bool isPointsReason(const QString& reason)
{
    static const QStringList fixed = {points::kIntake, points::kGoodsSale, points::kReferral, points::kGift,
                                      points::kRedeem, points::kCancel,    points::kGoodsReturn};
    return fixed.contains(reason);
}

// The hour has no leading zero, as in "9:05:03", so sorting these texts puts "10:00:00" before it.
QString ledgerTime(const QTime& time) { return time.toString(QStringLiteral("H:mm:ss")); }

LedgerStamp LedgerStamp::now(const QDate& windowDate)
{
    // The clock is read once, so date and time belong to the same moment even around midnight. A
    // valid window date replaces only the date.
    const QDateTime clock = seams::now();
    return LedgerStamp{windowDate.isValid() ? windowDate : clock.date(), ledgerTime(clock.time()), common::currentOperator()};
}

// SQL adds to the stored value, so no balance read earlier can overwrite a newer one. The sum is
// rounded again because adding binary fractions can leave a tiny remainder.
void addToCardBalance(platform::Database& db, const QString& cardNumber, double amount)
{
    updateOneMember(db, QStringLiteral("UPDATE 会员信息 SET 卡内金额 = round(卡内金额 + ?, 2) WHERE 会员卡号 = ?"),
                    {checkedAmount(amount), cardNumber}, cardNumber);
}

void addToPoints(platform::Database& db, const QString& cardNumber, double pointsDelta)
{
    // NaN or infinity would spoil the stored total for good. Points are not rounded, unlike money.
    if (!std::isfinite(pointsDelta))
        throw LedgerError(QStringLiteral("积分不正确，操作已取消！"));
    updateOneMember(db, QStringLiteral("UPDATE 会员信息 SET 积分 = 积分 + ? WHERE 会员卡号 = ?"), {pointsDelta, cardNumber},
                    cardNumber);
}

// The balance update comes first, so an unknown card throws before a ledger row is written.
void BookCardTopUp(platform::Database& db, const CardTopUp& topUp, const LedgerStamp& stamp)
{
    db.runInTransaction([&] {
        const double credited = checkedAmount(topUp.credited);
        // The recharge window sets the member type and discount in the same statement.
        QString sql = QStringLiteral("UPDATE 会员信息 SET 卡内金额 = round(卡内金额 + ?, 2)");
        platform::Params params{credited};
        // Each optional part adds its placeholder and its value together, and the card number
        // comes last to match WHERE. With a type but no discount the values are credited, type,
        // card.
        if (topUp.memberType) {
            sql += QStringLiteral(", 会员类型 = ?");
            params << *topUp.memberType;
        }
        if (topUp.discount) {
            sql += QStringLiteral(", 折扣 = ?");
            params << *topUp.discount;
        }
        sql += QStringLiteral(" WHERE 会员卡号 = ?");
        params << topUp.cardNumber;
        updateOneMember(db, sql, params, topUp.cardNumber);
        insertRechargeRows(db, topUp, stamp, false);
    });
}

// Leaves 卡内金额 alone; going through BookCardTopUp here would credit the first recharge twice.
void RecordFirstRecharge(platform::Database& db, const CardTopUp& topUp, const LedgerStamp& stamp)
{
    db.runInTransaction([&] { insertRechargeRows(db, topUp, stamp, true); });
}

void RecordPayment(platform::Database& db, const Payment& p, const LedgerStamp& stamp)
{
    if (!isPaymentKind(p.kind))
        throw LedgerError(QStringLiteral("未知的收款类别“%1”，操作已取消！").arg(p.kind));
    db.exec(QStringLiteral("INSERT INTO 收款记录 (金额, 日期, 时间, 类别, 经手人, 卡号, 姓名, 优惠) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {checkedAmount(p.amount), stamp.date, stamp.time, p.kind, stamp.operatorCode, optionalText(p.cardNumber),
             optionalText(p.name), p.reference});
}

void RecordCardMovement(platform::Database& db, const CardMovement& m, const LedgerStamp& stamp)
{
    if (!isCardMovementText(m.description))
        throw LedgerError(QStringLiteral("未知的刷卡说明“%1”，操作已取消！").arg(m.description));
    // A movement without a ticket stores 0 in 收衣单号, not NULL.
    db.exec(QStringLiteral("INSERT INTO 会员刷卡记录 (说明, 收衣单号, 会员卡号, 会员姓名, 总金额, 收衣日期, 收衣时间, 收衣经手人) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {m.description, m.ticketNumber ? QVariant(*m.ticketNumber) : QVariant(0), m.cardNumber, m.name,
             checkedAmount(m.amount), stamp.date, stamp.time, stamp.operatorCode});
}

void RecordPointsChange(platform::Database& db, const PointsChange& c, const LedgerStamp& stamp)
{
    if (!isPointsReason(c.reason))
        throw LedgerError(QStringLiteral("未知的积分增减原因“%1”，操作已取消！").arg(c.reason));
    db.runInTransaction([&] {
        // Runs before the insert, so a card without exactly one member leaves no 流水记录 row.
        addToPoints(db, c.cardNumber, c.points);
        db.exec(QStringLiteral("INSERT INTO 流水记录 (会员卡号, 会员姓名, 增减积分, 增减原因, 备注, 日期, 时间, 经手人) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {c.cardNumber, c.name, c.points, c.reason, c.remark, stamp.date, stamp.time, stamp.operatorCode});
    });
}

}  // namespace members
