#include "members/membernotice.h"

namespace members {

RechargeNotice prepareRechargeNotice(platform::Database& db, const QString& phone)
{
    RechargeNotice notice;
    notice.recipient = phone.trimmed();
    try {
        const platform::Row settings = db.selectOne(QStringLiteral("SELECT 充值发 FROM 短信设置"));
        notice.rechargeSwitch = settings.size() > 0 && settings.flag(QStringLiteral("充值发"));
    } catch (...) {
        notice.rechargeSwitch = false;
    }
    return notice;
}

bool sendRechargeNotice(platform::Database& db, const RechargeNotice& notice, const QString& card, const QString& name,
                        const QString& amount)
{
    Q_UNUSED(db);
    Q_UNUSED(card);
    Q_UNUSED(name);
    Q_UNUSED(amount);
    if (!notice.rechargeSwitch || notice.recipient.isEmpty())
        return false;
    // No gateway client in this build: the message is not sent.
    return false;
}

}  // namespace members
