/*
 * Runs the manual SMS commands as a chain of steps, each of which can end the command:
 * confirmation, settings, text editor, sending. Single messages go out through
 * SendComposedMessage. Group messages instead load the shared gateway with account, password and
 * text, then hand a member list to the picker.
 */
#include "sms/membersms.h"

#include "common/windowhelpers.h"
#include "platform/database/database.h"
#include "platform/helpers/config.h"
#include "platform/helpers/seams.h"
#include "sms/duanxinhuiyuanfrm.h"
#include "sms/duanxinneirongfrm.h"
#include "sms/groupsend.h"
#include "sms/smsgateway.h"
#include "sms/smsnotice.h"
#include "sms/tixingbiaozhunfrm.h"

namespace sms {

namespace {

const QString kGroupAdminOnly =
    QStringLiteral("只有系统管理员有群发短信的权限！请用系统管理员身份登陆后进行群发短信操作！");

/// The settings row read for a manual message; a database error is shown
/// with its own message and stops the command.
std::optional<SmsNotice> readSettings(const QString& phone)
{
    // Callers see only an empty result, since the operator has already been told of the error
    // here.
    try {
        return PrepareSmsNotice(platform::db(), phone);
    } catch (const platform::DbError& e) {
        seams::prompts().message(platform::kAppTitle, e.message(), seams::Icon::Error);
        return std::nullopt;
    }
}

/// Common part of the two group commands: the text, then the picker.
void groupSend(const QString& question, const QString& prepared, bool reminder)
{
    // The right is checked before anything is asked or read.
    if (!common::RequireAdministrator(kGroupAdminOnly))
        return;
    if (seams::prompts().ask(QStringLiteral("询问"), question, seams::Buttons::OkCancel, seams::Icon::Question)
        != seams::Answer::Ok)
        return;
    // A group send has no single recipient, so the phone is empty and notice->recipient is not
    // looked at on this path.
    const auto notice = readSettings(QString());
    if (!notice)
        return;
    const auto text = editMessage(prepared);
    if (!text)
        return;
    // The picker receives only the members, so the gateway must hold account, password and text
    // before pickAndSend runs. The old recipients are cleared so that none remain from an earlier
    // send.
    SmsGateway& gateway = smsGateway();
    gateway.SmsAccount = notice->account;
    gateway.SmsPassword = notice->password;
    gateway.SmsRecipients.clear();
    // The tail is added here because this path bypasses SendSmsNotice, which appends it for single
    // messages.
    gateway.SmsText = QStringLiteral("尊敬的客户！") + *text + notice->tail();

    platform::Rows members;
    try {
        if (reminder) {
            const auto found = membersAtOrBelow(platform::db(), askReminderThreshold());
            if (!found) {
                seams::prompts().message(platform::kAppTitle, QStringLiteral("卡内金额提醒标准必须是数字！"),
                                         seams::Icon::Error);
                return;
            }
            members = *found;
            // A reminder that matches nobody ends without a message, whereas the all-members
            // command opens the picker even with an empty list.
            if (members.isEmpty())
                return;
        } else {
            members = allMembersForSms(platform::db());
        }
    } catch (const platform::DbError& e) {
        seams::prompts().message(platform::kAppTitle, e.message(), seams::Icon::Error);
        return;
    }
    pickAndSend(members);
}

}  // namespace

void SendToOneMember(const QString& memberName, const QString& phone)
{
    if (seams::prompts().ask(QStringLiteral("询问"), QStringLiteral("确实对该会员发送短信吗？"), seams::Buttons::OkCancel,
                             seams::Icon::Question)
        != seams::Answer::Ok)
        return;
    const auto notice = readSettings(phone);
    // Leaves before the editor opens, so the operator does not write a text that has nowhere to
    // go.
    if (!notice || notice->recipient.isEmpty())
        return;
    // The editor starts empty and the greeting is put in front afterwards, so the operator never
    // sees or edits it. SendPickupReadyNotice differs: its whole text, greeting included, goes
    // through the editor.
    if (const auto text = editMessage(QString()))
        SendComposedMessage(*notice, QStringLiteral("尊敬的") + memberName.trimmed() + QStringLiteral("。") + *text);
}

void SendToAllMembers()
{
    groupSend(QStringLiteral("确实要群发短信吗？"), QString(), false);
}

void SendRechargeReminders()
{
    groupSend(QStringLiteral("确实要群发充值提醒短信吗？"),
              QStringLiteral("您在本店办理的会员卡内金额已经不足，为了不影响您在本店刷卡消费，请及时充值！"), true);
}

void SendPickupReadyNotice(const QString& customerName, const QString& phone, const QString& itemName)
{
    const auto notice = readSettings(phone);
    if (!notice || notice->recipient.isEmpty())
        return;
    const QString prepared = QStringLiteral("尊敬的") + customerName.trimmed() + QStringLiteral("！您的“") + itemName.trimmed()
                             + QStringLiteral("”已经处理完毕，请及时取走！谢谢！");
    if (const auto text = editMessage(prepared))
        SendComposedMessage(*notice, *text);
}

}  // namespace sms
