#pragma once
// The two steps of a card payment that the pickup windows take from outside
// the pickup: asking the card password and sending the consumption SMS.

#include "members/membercard.h"

#include <QString>

namespace orders {

/// Asks the card's password and compares it exactly with the stored one.
/// False, after telling the operator why, when the payment must stop.
bool VerifyCardPassword(const members::MemberCard& member, const QString& switchedOffMessage);

/// Sends the consumption SMS of a settlement; failures are ignored.
void SendArrearsSms(const QString& phone, const QString& text);

}  // namespace orders
