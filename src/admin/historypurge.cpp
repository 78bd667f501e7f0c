#include "admin/historypurge.h"

#include "orders/catalogue/tagoccupancy.h"
#include "platform/database.h"

namespace admin {

void purgeHistory(const QDate& day)
{
    if (!day.isValid())
        throw platform::DbError(QStringLiteral("invalid date"));
    platform::Database& database = platform::db();
    // Table and date column, in the order of deletion. A row without a date
    // is not "before" any day and stays.
    static const QList<QPair<QString, QString>> tables = {
        {QStringLiteral("充值记录"), QStringLiteral("日期")},
        {QStringLiteral("挂失记录"), QStringLiteral("日期")},
        {QStringLiteral("会员刷卡记录"), QStringLiteral("收衣日期")},
        {QStringLiteral("商品入库记录"), QStringLiteral("日期")},
        {QStringLiteral("商品销售记录"), QStringLiteral("日期")},
        {QStringLiteral("收款记录"), QStringLiteral("日期")},
    };
    database.runInTransaction([&] {
        for (const auto& [table, column] : tables) {
            database.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IS NOT NULL AND %2 <> '' AND %2 < ?").arg(table, column),
                          {day});
        }
        // Items still in the shop: free each one's tag while it still counts,
        // then delete it, so the next item on the same tag sees the true count.
        const platform::Rows open = database.select(
            QStringLiteral("SELECT rowid AS r, 衣架 FROM 收衣明细 WHERE 收衣日期 IS NOT NULL AND 收衣日期 <> '' AND 收衣日期 < ? AND ")
                + orders::kItemInShop + QStringLiteral(" ORDER BY rowid"),
            {day});
        for (const platform::Row& item : open) {
            orders::TagOccupancy::releaseTagIfLast(database, item.text(QStringLiteral("衣架")));
            database.exec(QStringLiteral("DELETE FROM 收衣明细 WHERE rowid = ?"), {item.integer(QStringLiteral("r"))});
        }
        database.exec(QStringLiteral("DELETE FROM 收衣明细 WHERE 收衣日期 IS NOT NULL AND 收衣日期 <> '' AND 收衣日期 < ?"), {day});
    });
}

}  // namespace admin
