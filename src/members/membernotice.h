#pragma once
// The SMS notice of a recharge and of a new member's first recharge, in two
// halves: the settings and the recipient are read before the save, the
// message goes out only after the commit.

#include "platform/database/database.h"
#include "sms/smsnotice.h"

#include <QString>

namespace members {

/// The first half. An error while reading leaves every switch off, so the
/// save goes on without a message.
sms::SmsNotice prepareRechargeNotice(platform::Database& db, const QString& phone);

/// The second half, after the commit: sends when 充值发 is on and the
/// recipient is not empty, with the balance and points as they stand now.
/// Every failure is ignored; true when the gateway took the message.
bool sendRechargeNotice(platform::Database& db, const sms::SmsNotice& notice, const QString& card, const QString& name,
                        const QString& amount);

}  // namespace members
