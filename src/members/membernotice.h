#pragma once
// The SMS notice after a recharge or a new member's first recharge.

#include "platform/database.h"

#include <QDate>
#include <QString>

namespace members {

/// What the recharge notice tells the member.
struct RechargeNotice {
    QString card;
    QString name;
    QString phone;  ///< the recipient, as the window shows it
    double amount = 0;  ///< the amount credited
    QDate date;
};

/// Sends the recharge notice after the commit when 短信设置.充值发 is on and
/// the phone is not empty; the balance and points are read afresh. Every
/// failure of the send is ignored: the recharge stays committed. True when
/// a message was handed to the gateway.
bool sendRechargeNotice(platform::Database& db, const RechargeNotice& notice);

}  // namespace members
