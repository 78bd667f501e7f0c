/*
 * Cuts a phone list into comma-joined batches, pushes them through the gateway one by one, and
 * selects the members that the group commands offer.
 */
#include "sms/groupsend.h"

#include "platform/helpers/numbers.h"
#include "sms/smsgateway.h"

namespace sms {

QStringList recipientBatches(const QStringList& phones, int batchSize)
{
    QStringList batches;
    QStringList batch;
    for (const QString& phone : phones) {
        const QString number = phone.trimmed();
        if (number.isEmpty())
            continue;
        batch << number;
        // With batchSize 100, 250 usable phones give batches of 100, 100 and 50; the last one is
        // added after the loop.
        if (batch.size() == batchSize) {
            batches << batch.join(QLatin1Char(','));
            batch.clear();
        }
    }
    if (!batch.isEmpty())
        batches << batch.join(QLatin1Char(','));
    return batches;
}

int sendBatches(SmsGateway& gateway, const QStringList& batches)
{
    int taken = 0;
    for (const QString& batch : batches) {
        // Only the recipients change per batch; account, password and text must already be in the
        // gateway.
        gateway.SmsRecipients = batch;
        try {
            gateway.SendSms();
            ++taken;
        } catch (...) {
            // The next batch goes out all the same.
        }
    }
    return taken;
}

platform::Rows allMembersForSms(platform::Database& db)
{
    return db.select(QStringLiteral("SELECT * FROM 会员信息 ORDER BY 会员卡号"));
}

std::optional<platform::Rows> membersAtOrBelow(platform::Database& db, const QString& threshold)
{
    const auto value = platform::parseNumber(threshold);
    if (!value)
        return std::nullopt;
    // A balance equal to the threshold qualifies: 20 - 20 <= 0.
    return db.select(QStringLiteral("SELECT * FROM 会员信息 WHERE 卡内金额 - ? <= 0 ORDER BY 会员卡号"), {*value});
}

}  // namespace sms
