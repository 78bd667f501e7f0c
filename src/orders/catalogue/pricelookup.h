#pragma once
// Looking items up in the price list while a ticket is entered: the list
// price of a service and item name, their discount switch, a quick code.

#include <QString>

#include <optional>

namespace platform {
class Database;
}

namespace orders {

/// The list price of a service and item name pair as text; nothing when
/// the price list has no such pair.
std::optional<QString> listPriceFor(platform::Database& db, const QString& service, const QString& itemName);
/// False only when the pair's 服装类型 row has 享受折扣 off.
bool itemTakesDiscount(platform::Database& db, const QString& service, const QString& itemName);

/// The item a quick code (服装类型.编号) stands for, each text trimmed.
struct QuickCodeItem {
    QString itemName;
    QString service;
    QString price;
};
/// The first row with this quick code; nothing when there is none.
std::optional<QuickCodeItem> findQuickCode(platform::Database& db, const QString& code);

}  // namespace orders
