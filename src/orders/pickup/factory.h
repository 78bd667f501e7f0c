#pragma once
// Sending items to an outside factory and taking them back: the lists, the
// line each item gets on the hand-off list, and the state changes. No widgets.

#include "platform/database/database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orders {

inline const QString kNotSent = QStringLiteral("未转出");
inline const QString kSent = QStringLiteral("已经转出");
inline const QString kReturned = QStringLiteral("已经转回");

/// Items waiting to be sent (returnMode false) or waiting to come back
/// (true), oldest intake first; with dates, only those taken in between them.
platform::Rows factoryList(platform::Database& db, bool returnMode, const std::optional<QDate>& from = std::nullopt,
                           const std::optional<QDate>& to = std::nullopt);

/// The parts of a hand-off line the shop chose to print (settings 转…).
struct FactoryLineParts {
    bool card = true, name = true, colour = true, brand = true, defects = true, accessories = true;
    bool listPrice = false, discount = false;
    static FactoryLineParts read();
};

/// The line of the n-th item on the hand-off list ("1：物品：衬衫；…").
QString factoryLine(int n, const platform::Row& item, const FactoryLineParts& parts);

/// The batch stamp of one send: year, month, day, hour, minute, second
/// (two-digit year, no leading zeros) and three digits of milliseconds.
QString factoryBatchStamp(const QDateTime& when);

/// Marks the items sent, in the given order (numbered from 1), with the batch
/// stamp and their lines, inside the caller's transaction. Throws when an item
/// is no longer waiting to be sent.
void sendToFactory(platform::Database& db, const QList<qint64>& ids, const QString& batch, const FactoryLineParts& parts);
/// Marks the items returned, inside the caller's transaction. Throws when an
/// item is no longer at the factory.
void returnFromFactory(platform::Database& db, const QList<qint64>& ids);

/// The items of one send, in their order on the list.
platform::Rows factoryBatch(platform::Database& db, const QString& batch);

}  // namespace orders
