#include "members/membernotice.h"

namespace members {

bool sendRechargeNotice(platform::Database& db, const RechargeNotice& notice)
{
    try {
        if (notice.phone.trimmed().isEmpty())
            return false;
        const platform::Row settings = db.selectOne(QStringLiteral("SELECT 充值发 FROM 短信设置"));
        if (settings.size() == 0 || !settings.flag(QStringLiteral("充值发")))
            return false;
        // The gateway client is not part of this build yet: nothing is sent.
        return false;
    } catch (...) {
        return false;
    }
}

}  // namespace members
