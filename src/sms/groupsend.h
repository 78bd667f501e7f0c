#pragma once
// Group messages: the recipients of a group send in batches, and the members
// each group command offers.

#include "platform/database/database.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sms {

class SmsGateway;

/// How many numbers one call of a group send carries.
inline constexpr int kBatchSize = 100;

/// The phones (blank ones skipped, each trimmed) joined with "," in batches
/// of at most batchSize numbers, in the given order.
QStringList recipientBatches(const QStringList& phones, int batchSize = kBatchSize);

/// Sends the gateway's SmsText to each batch in turn; a failed batch is
/// skipped. Returns how many batches the gateway took.
int sendBatches(SmsGateway& gateway, const QStringList& batches);

/// Every member, by card number (多个会员群发短信).
platform::Rows allMembersForSms(platform::Database& db);

/// The members whose balance is at most the threshold, by card number
/// (发送提醒充值短信). nullopt when the threshold is not a number.
std::optional<platform::Rows> membersAtOrBelow(platform::Database& db, const QString& threshold);

}  // namespace sms
