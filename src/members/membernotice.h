#pragma once
// The SMS notice of a recharge and of a new member's first recharge, in two
// halves: the settings and the recipient are read before the save, the
// message goes out only after the commit.

#include "platform/database.h"

#include <QString>

namespace members {

/// What is read before the save.
struct RechargeNotice {
    bool rechargeSwitch = false;  ///< 短信设置.充值发
    QString recipient;            ///< the phone shown in the window, trimmed
};

/// The first half; a missing settings row means the switch is off. Errors
/// while reading leave the notice switched off.
RechargeNotice prepareRechargeNotice(platform::Database& db, const QString& phone);

/// The second half, after the commit: sends when the switch is on and the
/// recipient is not empty, with the balance and points as they stand now.
/// Every failure is ignored; true when the gateway took the message.
bool sendRechargeNotice(platform::Database& db, const RechargeNotice& notice, const QString& card, const QString& name,
                        const QString& amount);

}  // namespace members
