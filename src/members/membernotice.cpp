/*
 * Keeps exceptions of the SMS calls away from the recharge: a failed preparation yields a default
 * notice carrying just the recipient, and a failed send yields false.
 */
#include "members/membernotice.h"

namespace members {

sms::SmsNotice prepareRechargeNotice(platform::Database& db, const QString& phone)
{
    try {
        return sms::PrepareSmsNotice(db, phone);
    } catch (...) {
        sms::SmsNotice off;
        off.setRecipient(phone);
        return off;
    }
}

bool sendRechargeNotice(platform::Database& db, const sms::SmsNotice& notice, const QString& card, const QString& name,
                        const QString& amount)
{
    try {
        return sms::SendRechargeNotice(db, notice, card, name, amount);
    } catch (...) {
        return false;
    }
}

}  // namespace members
