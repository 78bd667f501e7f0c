/*
 * Composes the SMS texts that follow recharges, sales and intakes and sends them through the
 * shared gateway. PrepareSmsNotice gathers account, switches, signature and recipient into an
 * SmsNotice, and each sender passes it on with its own switch and wording. Member messages reload
 * the card first, so they must be sent after the change is saved. The senders all end in
 * SendSmsNotice, which appends the tail and reports a failure as false instead of throwing.
 */
#include "sms/smsnotice.h"

#include "platform/database/database.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/seams.h"
#include "sms/smsgateway.h"
#include "sms/smssettings.h"

namespace sms {

namespace {

struct Card {
    QString balance;
    QString points;
};

/// The card's balance and points as they stand now, as text.
Card reloadCard(platform::Database& db, const QString& card)
{
    // The card number is trimmed for the lookup just as it is in the message text.
    const platform::Row row =
        db.selectOne(QStringLiteral("SELECT 卡内金额, 积分 FROM 会员信息 WHERE 会员卡号 = ?"), {card.trimmed()});
    return Card{row.text(QStringLiteral("卡内金额")), row.text(QStringLiteral("积分"))};
}

QString today() { return platform::shortDate(seams::today()); }

/// A member message: composed from the card's values after the save.
template <class Compose>
bool sendMemberNotice(platform::Database& db, const SmsNotice& notice, bool switchOn, const QString& card,
                      Compose compose)
{
    // Tested before the card is read, so a switched-off message or a missing phone costs no query.
    // SendSmsNotice tests the same again for callers that come to it directly.
    if (!switchOn || notice.recipient.isEmpty())
        return false;
    try {
        // The reload happens inside the try, so a database error also just returns false and
        // cannot disturb the caller.
        return SendSmsNotice(notice, switchOn, compose(reloadCard(db, card)));
    } catch (...) {
        return false;
    }
}

/// The recharge, arrears and goods-sale messages: "尊敬的" + name + "！卡号" +
/// card + "于" + today + verb + amount + "元。余额" + balance + "元。" +
/// points label + points + "分。".
bool sendBalanceNotice(platform::Database& db, const SmsNotice& notice, bool switchOn, const QString& card,
                       const QString& name, const QString& verb, const QString& amount, const QString& pointsLabel)
{
    // With verb 充值, amount 100, balance 150 and points 20, the text ends "充值100元。余额150元。" followed
    // by the points label and "20分。".
    return sendMemberNotice(db, notice, switchOn, card, [&](const Card& now) {
        return QStringLiteral("尊敬的") + name.trimmed() + QStringLiteral("！卡号") + card.trimmed() + QStringLiteral("于")
               + today() + verb + amount + QStringLiteral("元。") + QStringLiteral("余额") + now.balance
               + QStringLiteral("元。") + pointsLabel + now.points + QStringLiteral("分。");
    });
}

bool sendWalkInNotice(const SmsNotice& notice, const QString& name, const QString& amount)
{
    // Walk-in customers have no card, so nothing is reloaded and the text holds no balance or
    // points.
    return SendSmsNotice(notice, notice.walkInSwitch,
                         QStringLiteral("尊敬的") + name.trimmed() + QStringLiteral("！您于") + today()
                             + QStringLiteral("在本店消费") + amount + QStringLiteral("元。"));
}

}  // namespace

QString SmsNotice::tail() const
{
    // Empty contact details drop out together with their label, while the signature always closes
    // the message. With phone 123 and no WeChat the result is "服务电话：123。" plus the signature.
    QString out;
    if (!servicePhone.isEmpty())
        out += QStringLiteral("服务电话：") + servicePhone + QStringLiteral("。");
    if (!serviceWeChat.isEmpty())
        out += QStringLiteral("微信：") + serviceWeChat + QStringLiteral("。");
    return out + signature;
}

bool SendSmsNotice(const SmsNotice& notice, bool switchOn, const QString& body)
{
    if (!switchOn || notice.recipient.isEmpty())
        return false;
    // The gateway is shared, so all four fields are set for each message; otherwise the recipients
    // or text of an earlier send would go out.
    SmsGateway& gateway = smsGateway();
    gateway.SmsAccount = notice.account;
    gateway.SmsPassword = notice.password;
    gateway.SmsRecipients = notice.recipient;
    gateway.SmsText = body + notice.tail();
    try {
        // True means only that the call raised no error, since SendSms does not look at the
        // gateway's answer.
        gateway.SendSms();
        return true;
    } catch (...) {
        return false;
    }
}

SmsNotice PrepareSmsNotice(platform::Database& db, const QString& phone)
{
    // The settings are copied into the notice, so messages sent with it keep these values even if
    // the settings change later. Errors from loading are not caught here; callers must handle
    // them.
    const SmsSettings settings = LoadSmsSettings(db);
    SmsNotice notice;
    notice.account = settings.account;
    notice.password = settings.password;
    // The brackets are added here, so the stored signature goes without them. An empty one still
    // yields "【】".
    notice.signature = QStringLiteral("【") + settings.signature + QStringLiteral("】");
    notice.servicePhone = settings.servicePhone;
    notice.serviceWeChat = settings.serviceWeChat;
    notice.rechargeSwitch = settings.rechargeSwitch;
    notice.memberSwitch = settings.memberSwitch;
    notice.walkInSwitch = settings.walkInSwitch;
    notice.setRecipient(phone);
    return notice;
}

bool SendRechargeNotice(platform::Database& db, const SmsNotice& notice, const QString& card, const QString& name,
                        const QString& amount)
{
    return sendBalanceNotice(db, notice, notice.rechargeSwitch, card, name, QStringLiteral("充值"), amount, QStringLiteral("现有积分"));
}

bool SendMemberIntakeNotice(platform::Database& db, const SmsNotice& notice, const QString& card,
                            const QString& name, const QString& total)
{
    return sendMemberNotice(db, notice, notice.memberSwitch, card, [&](const Card& now) {
        // Read once, so date and time belong to the same moment even around midnight.
        const QDateTime when = seams::now();
        return QStringLiteral("尊敬的：") + name.trimmed() + QStringLiteral("！您卡号：") + card.trimmed()
               + QStringLiteral(" 于") + platform::shortDate(when.date()) + QLatin1Char(' ')
               + platform::longTime(when.time()) + QStringLiteral("消费") + total + QStringLiteral("元。")
               + QStringLiteral("余额：") + now.balance + QStringLiteral("元！卡内积分：") + now.points
               + QStringLiteral("分！");
    });
}

bool SendWalkInIntakeNotice(const SmsNotice& notice, const QString& name, const QString& total)
{
    return sendWalkInNotice(notice, name, total);
}

bool SendArrearsNotice(platform::Database& db, const SmsNotice& notice, const QString& card, const QString& name,
                       const QString& amount)
{
    // Arrears messages follow the member switch and use the same verb as a goods sale; there is no
    // switch of their own.
    return sendBalanceNotice(db, notice, notice.memberSwitch, card, name, QStringLiteral("消费"), amount, QStringLiteral("现有积分"));
}

bool SendMemberGoodsSaleNotice(platform::Database& db, const SmsNotice& notice, const QString& card,
                               const QString& name, const QString& amount)
{
    return sendBalanceNotice(db, notice, notice.memberSwitch, card, name, QStringLiteral("消费"), amount, QStringLiteral("卡内积分："));
}

bool SendWalkInGoodsSaleNotice(const SmsNotice& notice, const QString& name, const QString& amount)
{
    return sendWalkInNotice(notice, name, amount);
}

bool SendComposedMessage(const SmsNotice& notice, const QString& body)
{
    // The body is tested on its own because the tail is never empty, so an empty body would still
    // go out as a bare signature.
    if (body.trimmed().isEmpty())
        return false;
    // A message written by hand does not depend on the settings' switches, but a missing recipient
    // still stops it.
    return SendSmsNotice(notice, true, body);
}

}  // namespace sms
