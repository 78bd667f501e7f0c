#pragma once
// The automatic SMS after a recharge or a payment, in two halves: a sender
// reads the SMS settings before its save (PrepareSmsNotice) and, only after
// its commit, sends the message of its kind (SendXxxNotice, each composing
// its text and handing it to SendSmsNotice). A send never
// reports a failure: a message the gateway refuses is simply lost, and the
// sender goes on with its receipt question.
//
//   sms::SmsNotice notice = sms::PrepareSmsNotice(db, phoneBox->text());
//   if (!common::RunInTransaction([&] { ... })) return;   // no SMS after a rollback
//   sms::SendRechargeNotice(db, notice, card, name, amountBox->text());
//   admin::PrintReceipt(...);

#include <QString>

namespace platform {
class Database;
}

namespace sms {

/// The SMS settings as read before a save, and the recipient.
struct SmsNotice {
    QString account;        ///< 用户帐户, trimmed
    QString password;       ///< 用户密码, trimmed
    QString signature;      ///< "【" + 签名 trimmed + "】"
    QString servicePhone;   ///< 服务电话, trimmed
    QString serviceWeChat;  ///< 服务微信, trimmed
    bool rechargeSwitch = false;  ///< 充值发
    bool memberSwitch = false;    ///< 消费发
    bool walkInSwitch = false;    ///< 散客消费发
    /// The customer's phone, trimmed. The intake and goods-sale screens set it
    /// again after the commit with setRecipient, by the customer type chosen.
    QString recipient;

    void setRecipient(const QString& phone) { recipient = phone.trimmed(); }
    /// What follows every message: "服务电话：…。" and "微信：…。" when set,
    /// then the signature.
    QString tail() const;
};

/// The first half: reads the row of 短信设置 (before the save transaction)
/// and takes the phone, trimmed, as the recipient. A missing row reads as
/// empty settings with every switch off. Throws platform::DbError.
SmsNotice PrepareSmsNotice(platform::Database& db, const QString& phone);

/// The second half of every notice: when the switch is on and the recipient
/// is not empty, sends body + the tail through the gateway. Every error is
/// swallowed; true when the gateway took the message.
bool SendSmsNotice(const SmsNotice& notice, bool switchOn, const QString& body);

// The second halves, run after the commit. Each sends only when its switch
// is on and the recipient is not empty; member messages read the card's
// balance and points again, as they stand after the save. Dates are today's
// (short date format). Amounts are the texts the window shows. Every error
// is swallowed; the result tells whether the gateway took the message.

/// Recharge and new member (充值发): "尊敬的…！卡号…于…充值…元。余额…元。现有积分…分。"
bool SendRechargeNotice(platform::Database& db, const SmsNotice& notice, const QString& card, const QString& name,
                        const QString& amount);
/// Paid intake ticket of a member (消费发), with today's date and time.
bool SendMemberIntakeNotice(platform::Database& db, const SmsNotice& notice, const QString& card,
                            const QString& name, const QString& total);
/// Paid intake ticket of a walk-in customer (散客消费发).
bool SendWalkInIntakeNotice(const SmsNotice& notice, const QString& name, const QString& total);
/// Arrears settled from a card, at pickup or in the arrears window (消费发).
bool SendArrearsNotice(platform::Database& db, const SmsNotice& notice, const QString& card, const QString& name,
                       const QString& amount);
/// Goods sale to a member (消费发).
bool SendMemberGoodsSaleNotice(platform::Database& db, const SmsNotice& notice, const QString& card,
                               const QString& name, const QString& amount);
/// Goods sale to a walk-in customer (散客消费发).
bool SendWalkInGoodsSaleNotice(const SmsNotice& notice, const QString& name, const QString& amount);

/// A message the operator confirmed (no switch is consulted): body plus
/// the tail, to the notice's recipient, errors swallowed. Nothing is sent
/// for an empty recipient or body.
bool SendComposedMessage(const SmsNotice& notice, const QString& body);

}  // namespace sms
