/*
 * Reads single rows of the price table 服装类型, either by item name and service or by quick code. The
 * pair lookups share one query helper and differ in the column they fetch and in what a missing
 * row means. Matching ignores ASCII letter case, and among duplicates the row with the lowest id
 * wins.
 */
#include "orders/catalogue/pricelookup.h"

#include "platform/database/database.h"

namespace orders {

namespace {

// The values are bound item name first, the reverse of the parameter order, to follow the
// placeholders. columns is spliced into the SQL text, so pass fixed column names and no user
// input.
platform::Rows pairRows(platform::Database& db, const QString& columns, const QString& service, const QString& itemName)
{
    return db.select(QStringLiteral("SELECT ") + columns
                         + QStringLiteral(" FROM 服装类型 WHERE 服装类型 = ? COLLATE NOCASE AND 服务项目 = ? COLLATE NOCASE "
                                          "ORDER BY id LIMIT 1"),
                     {itemName, service});
}

}  // namespace

std::optional<QString> listPriceFor(platform::Database& db, const QString& service, const QString& itemName)
{
    const platform::Rows rows = pairRows(db, QStringLiteral("价格"), service, itemName);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().text(QStringLiteral("价格"));
}

bool itemTakesDiscount(platform::Database& db, const QString& service, const QString& itemName)
{
    // A pair missing from the price list counts as taking discounts. Both texts are trimmed here,
    // which listPriceFor leaves to its caller.
    const platform::Rows rows = pairRows(db, QStringLiteral("享受折扣"), service.trimmed(), itemName.trimmed());
    return rows.isEmpty() || rows.first().flag(QStringLiteral("享受折扣"));
}

std::optional<QuickCodeItem> findQuickCode(platform::Database& db, const QString& code)
{
    const platform::Rows rows = db.select(
        QStringLiteral("SELECT 服装类型, 服务项目, 价格 FROM 服装类型 WHERE 编号 = ? COLLATE NOCASE ORDER BY id LIMIT 1"),
        {code});
    if (rows.isEmpty())
        return std::nullopt;
    const platform::Row& r = rows.first();
    return QuickCodeItem{r.text(QStringLiteral("服装类型")).trimmed(), r.text(QStringLiteral("服务项目")).trimmed(),
                         r.text(QStringLiteral("价格")).trimmed()};
}

}  // namespace orders
