/*
 * Asks the operator for a card password through the shared prompt and tells the caller whether the
 * payment may go on; a refusal shows its own message before false is returned.
 */
#include "orders/pickup/cardpassword.h"

#include "platform/seams.h"

namespace orders {

bool VerifyCardPassword(const members::MemberCard& member, const QString& switchedOffMessage)
{
    Q_UNUSED(switchedOffMessage);
    const std::optional<QString> typed =
        seams::prompts().askText(QStringLiteral("请输入会员卡密码"), QStringLiteral("请输入会员卡密码："), QString());
    // A closed prompt gives no value at all, which differs from an empty entry: the latter goes on
    // to the comparison below.
    if (!typed) {
        seams::error(QStringLiteral("对不起！输入密码界面您直接点了“退出”或者直接关闭了，因此本操作中止，请重新操作点“保存”，"
                                    "输入密码后点“确定”或者直接回车！"));
        return false;
    }
    if (typed->trimmed() != member.password) {
        seams::error(QStringLiteral("密码不正确，无法使用！请重新点“保存”，输入正确的密码！"));
        return false;
    }
    return true;
}

void SendArrearsSms(const QString& phone, const QString& text)
{
    // The SMS gateway client plugs in here.
    Q_UNUSED(phone);
    Q_UNUSED(text);
}

}  // namespace orders
