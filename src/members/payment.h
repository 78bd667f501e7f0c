#pragma once
// The one payment core of the counter: paying by member card and paying cash.
// Used by the intake save, the pickup's arrears panel, the arrears settlement
// window and the goods sale.
//
// A payment runs in three halves, so that no dialog is ever open while the
// transaction runs:
//
//   1. Before the transaction, the checks and dialogs:
//        members::CardPaymentTexts texts = members::arrearsPaymentTexts();  // or intake…/goodsSale…
//        auto plan = members::CheckCardPayment({Edit2, clearBoxes, amount, texts});
//        if (!plan) return;               // the reason was shown; nothing written
//      (the card box is trimmed in place; a lost or unknown card empties it
//      and runs clearBoxes; the password and the cash top-up are asked here.)
//      Walk-in intake only: members::ShowChangeCalculator(total).
//   2. Inside the caller's own transaction (common::RunInTransaction), beside
//      the caller's other rows:
//        double after = members::WriteCardPayment(db, *plan, {members::card::kArrears, std::nullopt}, stamp);
//        members::PayCash(db, {members::payment::kCashArrears, amount, name, ticket}, stamp);
//      WriteCardPayment books the accepted top-up (BookCardTopUp), debits the
//      card and writes its 会员刷卡记录 row, and returns the stored balance after.
//   3. After the commit, the caller's SMS and receipt.
//
// PayByMemberCard does 1 and 2 in one call for windows whose transaction
// holds nothing but the payment and a few rows of their own (alsoWrite).
// The modal windows go through members/paymentdialogs.h; tests script them.

#include "members/membercard.h"
#include "members/memberledger.h"

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

namespace platform {
class Database;
}

namespace members {

/// The two switches of Thuiyuancanshu, myini.ini keys 需要密码 and 透支.
struct PaymentSwitches {
    bool passwordRequired = true;   ///< 需要密码: anything but "否"
    bool overdraftAllowed = false;  ///< 透支: anything but "否"
};
PaymentSwitches readPaymentSwitches();
/// Writes "是"/"否" for both keys; throws std::runtime_error when the file
/// cannot be written (the file then keeps what it held).
void writePaymentSwitches(const PaymentSwitches& switches);

/// what + "元超出了可以计算到分的范围，无法保存！…": an amount, line or
/// total whose fen do not fit (platform::toFen), refused before any payment check.
QString amountTooLargeText(const QString& what);

/// "下边进行密码验证设置，设置后请重新提交保存" + what + "！" ("补收款", "收件单", "商品销售单").
QString passwordSwitchOffText(const QString& what);

/// The texts in which the paying windows differ.
struct CardPaymentTexts {
    /// Shown for an empty card box; empty: the unknown-card message is shown instead.
    QString cardRequired;
    /// Shown before Thuiyuancanshu when the administrator switched the check off.
    QString passwordSwitchedOff;
    /// Shown before Tbuxianjin when the balance is short; empty: no message.
    QString shortfallNotice;
    CardMessages card = counterCardMessages();
};
/// The pickup's arrears panel and the arrears settlement window.
CardPaymentTexts arrearsPaymentTexts();
/// The intake save.
CardPaymentTexts intakePaymentTexts();
/// The goods sale.
CardPaymentTexts goodsSalePaymentTexts();

enum class PasswordCheck {
    Passed,
    SwitchedOff,  ///< the administrator switched the check off; Thuiyuancanshu was shown
    Wrong,
    NotEntered,   ///< the prompt was left without "确定"
};
/// Asks the card password (Tmima) and compares it exactly with 会员信息.密码
/// (an empty stored password matches an empty entry). Every outcome but
/// Passed has shown its message. Callers ask only when 需要密码 is on.
PasswordCheck VerifyCardPassword(platform::Database& db, const QString& cardNumber, const QString& switchedOffText);

/// The cash top-up asked when amount is greater than balance (compared in
/// fen): notice (when given), then Tbuxianjin with the shortfall. 0 when no
/// top-up is needed; the accepted amount (at least the shortfall); nothing
/// when the operator left the dialog (its message shown).
std::optional<double> CoverShortfallWithCash(double amount, double balance, const QString& notice = {});

/// The card checks of a payment: an empty box, then LookUpMemberCard (lost,
/// unknown). Returns the member read now.
std::optional<MemberCard> CheckPayingCard(QLineEdit* cardBox, const CardPaymentTexts& texts,
                                          const std::function<void()>& clearMemberBoxes);

struct CardPaymentRequest {
    QLineEdit* cardBox = nullptr;               ///< trimmed in place; emptied on a lost or unknown card
    std::function<void()> clearMemberBoxes{};  ///< the window's member boxes, after a refused card
    double amount = 0;                          ///< what the card pays (rounded to fen here)
    CardPaymentTexts texts{};
};

/// What the checks settled, carried into the transaction.
struct CardPayment {
    MemberCard member;  ///< as read at the check (number, name, balance before)
    double amount = 0;
    double topUp = 0;   ///< accepted cash top-up, 0 for none
    /// 透支 as read at the check. Off: the write refuses the debit when the
    /// balance read inside the transaction, with the top-up, is short.
    bool overdraftAllowed = true;
    /// Balance before + top-up − amount, in fen.
    double balanceAfter() const;
};

/// The dialog half of a card payment: the card checks, the password (when
/// 需要密码 is on) and the cash top-up (when 透支 is off and the amount is
/// greater than the balance). Nothing is written. Nothing when the payment
/// stops; its message has been shown.
std::optional<CardPayment> CheckCardPayment(const CardPaymentRequest& request);

/// The 会员刷卡记录 text and ticket of a card debit.
struct CardDebit {
    QString description;                 ///< card::intake(n), card::kArrears, …
    std::optional<qint64> ticketNumber;  ///< only where the row concerns one ticket
};

/// The write half, inside the caller's transaction: the card's balance read
/// again (another window may have paid from it since the checks; without
/// overdraft a short balance is refused), the top-up (BookCardTopUp, when one
/// was accepted), the debit of the card and its 会员刷卡记录 row.
/// Returns the card's stored balance afterwards. Throws on any failure.
double WriteCardPayment(platform::Database& db, const CardPayment& payment, const CardDebit& debit,
                        const LedgerStamp& stamp);

/// The whole card payment for windows whose transaction holds only the
/// payment and rows of their own: CheckCardPayment, then in one transaction
/// alsoWrite and WriteCardPayment. A failed transaction shows its message
/// and writes nothing. The balance after, or nothing when it stopped.
std::optional<double> PayByMemberCard(const CardPaymentRequest& request, const CardDebit& debit,
                                      const LedgerStamp& stamp,
                                      const std::function<void(platform::Database&, const CardPayment&)>& alsoWrite = {});

/// The change calculator (Tzhaoling) for a walk-in customer: amount due and
/// received both the total, change "0". Nothing is read back.
void ShowChangeCalculator(double total);

/// One cash payment.
struct CashPayment {
    QString kind;   ///< payment::kCash, kCashArrears, kCashSettlement or kCashGoodsSale
    double amount = 0;
    QString name;   ///< the customer's name, trimmed
    double reference = 0;  ///< 优惠: the ticket number, or 0
};
/// Its 收款记录 row (no card number), inside the caller's transaction.
void PayCash(platform::Database& db, const CashPayment& cash, const LedgerStamp& stamp);

}  // namespace members
