#pragma once
// The manual SMS commands: the member list's three (one member, all
// members, the low-balance reminder) and the pickup screen's ready notice.
// Each reads the SMS settings, lets the operator edit the text and ignores a
// failed send.

#include <QString>

namespace sms {

/// 单个会员发送短信: asks, then sends "尊敬的" + name + "。" + the typed text
/// to the member's phone. Nothing without a phone. (The member list enables
/// the command by right column "6".)
void SendToOneMember(const QString& memberName, const QString& phone);

/// 多个会员群发短信 (administrator): asks, takes the text, then offers every
/// member in the recipient picker.
void SendToAllMembers();

/// 发送提醒充值短信 (administrator): asks, takes the text and the threshold,
/// then offers the members whose balance is at most the threshold.
void SendRechargeReminders();

/// The pickup screen's "给顾客发送短信提醒来取走物品", after its question and
/// its check of the selected row: the prepared text, edited by the operator,
/// is the whole body. Nothing without a phone.
void SendPickupReadyNotice(const QString& customerName, const QString& phone, const QString& itemName);

}  // namespace sms
