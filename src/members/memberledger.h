#pragma once
// The money, card and points ledgers every payment window writes, and the
// relative updates of a member's balance and points. No widgets here; all
// functions take the connection and run inside the caller's transaction
// (or in one of their own when called alone).

#include <QDate>
#include <QString>

#include <optional>
#include <stdexcept>

namespace platform {
class Database;
}

namespace members {

/// A ledger write that must not go through (unknown card, unknown kind).
/// what() is a Chinese message for the operator (UTF-8).
class LedgerError : public std::runtime_error {
public:
    explicit LedgerError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// 收款记录.类别: the kinds of money received or paid out.
namespace payment {
inline const QString kRecharge = QStringLiteral("充值");
inline const QString kCash = QStringLiteral("现金");
inline const QString kCashArrears = QStringLiteral("现金-补收");
inline const QString kCashSettlement = QStringLiteral("现金-统一结账");
inline const QString kCashGoodsSale = QStringLiteral("现金-商品销售");
inline const QString kCashCancel = QStringLiteral("现金-撤单");
inline const QString kWalkInReturn = QStringLiteral("散客退货");
inline const QString kCashBookDeleted = QStringLiteral("收入/支出记录删除");
/// "日常收支-" followed by the cash-book entry's description.
QString cashBook(const QString& description);
/// Prefix of 卡号 and 姓名 on the payout row of a deleted member.
inline const QString kDeletedPrefix = QStringLiteral("删除：");
}  // namespace payment

// 会员刷卡记录.说明: what a card paid for, or a reversal.
namespace card {
/// "刷卡收件:" + item count + "件。"
QString intake(int itemCount);
inline const QString kArrears = QStringLiteral("付件补收欠款。");
inline const QString kSettlement = QStringLiteral("统一补收欠款");
/// "刷卡销售商品:" + number of goods lines + "种。"
QString goodsSale(int lineCount);
inline const QString kCancel = QStringLiteral("撤单操作");
inline const QString kGoodsSaleDeleted = QStringLiteral("商品销售删除操作");
}  // namespace card

// 流水记录.增减原因: why points changed.
namespace points {
inline const QString kIntake = QStringLiteral("收件积分");
inline const QString kGoodsSale = QStringLiteral("商品销售积分");
inline const QString kReferral = QStringLiteral("介绍会员");
inline const QString kGift = QStringLiteral("赠送积分");
inline const QString kRedeem = QStringLiteral("兑换积分");
inline const QString kCancel = QStringLiteral("撤单");
inline const QString kGoodsReturn = QStringLiteral("商品退货");
/// 备注 of the referrer's row: "介绍会员" + new card + "，奖励积分。"
QString referralRemark(const QString& newCard);
}  // namespace points

bool isPaymentKind(const QString& kind);
bool isCardMovementText(const QString& description);
bool isPointsReason(const QString& reason);

/// The date, time and operator a ledger row carries.
struct LedgerStamp {
    QDate date;            ///< written as ISO text
    QString time;          ///< "H:mm:ss"
    QString operatorCode;  ///< 经手人

    /// The writing window's date (today when none is given), the clock's
    /// time of day now and the logged-in operator.
    static LedgerStamp now(const QDate& windowDate = QDate());
};

/// The time-of-day text of ledger rows ("H:mm:ss").
QString ledgerTime(const QTime& time);

/// 卡内金额 plus amount (minus when negative), in place, rounded to fen.
/// Throws LedgerError unless exactly one member has the card.
void addToCardBalance(platform::Database& db, const QString& cardNumber, double amount);
/// 积分 plus points, in place. Throws LedgerError unless exactly one member has the card.
void addToPoints(platform::Database& db, const QString& cardNumber, double pointsDelta);

/// Cash put on a card. The recharge window fills the optional parts; a
/// top-up during a payment passes the typed amount as credited and received.
struct CardTopUp {
    QString cardNumber{};
    QString name{};
    double credited = 0;  ///< 充值金额, added to the balance
    double received = 0;  ///< 实收金额, the cash taken
    std::optional<QString> salesperson{};
    std::optional<QString> remark{};
    std::optional<QString> memberType{};  ///< set together with the balance
    std::optional<double> discount{};     ///< set together with the balance
};

/// The balance update, the 充值记录 row and the 收款记录 row of kind "充值",
/// in this order and all or nothing.
void BookCardTopUp(platform::Database& db, const CardTopUp& topUp, const LedgerStamp& stamp);
/// A new card's first recharge: the 充值记录 row (新卡 true) and the 收款记录
/// row; the balance was set when the member row was made.
void RecordFirstRecharge(platform::Database& db, const CardTopUp& topUp, const LedgerStamp& stamp);

/// One row of the money ledger 收款记录.
struct Payment {
    QString kind{};    ///< one of payment::…
    double amount = 0;  ///< signed: in positive, out negative
    std::optional<QString> cardNumber{};
    std::optional<QString> name{};
    double reference = 0;  ///< 优惠: the writer's reference number (ticket number), else 0
};
void RecordPayment(platform::Database& db, const Payment& payment, const LedgerStamp& stamp);

/// One row of the card ledger 会员刷卡记录. The balance change that goes
/// with it is the paying window's own addToCardBalance.
struct CardMovement {
    QString description{};  ///< one of card::…
    std::optional<qint64> ticketNumber{};  ///< only on rows that concern one ticket
    QString cardNumber{};
    QString name{};
    double amount = 0;  ///< positive taken from the card, negative given back
};
void RecordCardMovement(platform::Database& db, const CardMovement& movement, const LedgerStamp& stamp);

/// A change of a member's points with its 流水记录 row.
struct PointsChange {
    QString cardNumber{};
    QString name{};
    double points = 0;  ///< signed
    QString reason{};     ///< one of points::…
    QString remark{};
};
/// The relative update of 积分, then the 流水记录 row; all or nothing.
void RecordPointsChange(platform::Database& db, const PointsChange& change, const LedgerStamp& stamp);

}  // namespace members
