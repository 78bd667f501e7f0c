#include "admin/historypurge.h"

#include "common/tagoccupancy.h"
#include "platform/database/database.h"

namespace admin {

void purgeHistory(const QDate& day)
{
    if (!day.isValid())
        throw platform::DbError(QStringLiteral("invalid date"));
    platform::Database& database = platform::db();
    // The deletes visit the same index pages again and again.
    const platform::LongWorkCache cache(database);
    // Half the history's pages change: their former copies go to a file.
    const platform::LongWriteJournals journals(database);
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
        // Items still in the shop free their tags by the tag rule, all at
        // once: a tag carried by a purged item becomes free unless an item
        // that stays (in the shop, not cancelled) still hangs on it.
        const QString purged = QStringLiteral("收衣日期 IS NOT NULL AND 收衣日期 <> '' AND 收衣日期 < ?1");
        database.exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 0, 状态2 = 0 WHERE 鞋牌 IN "
                                     "(SELECT trim(衣架) FROM 收衣明细 WHERE %1 AND %2 AND trim(衣架) <> '') "
                                     "AND NOT EXISTS (SELECT 1 FROM 收衣明细 AS m WHERE m.衣架 = 鞋牌.鞋牌 AND %3 "
                                     "AND NOT (m.收衣日期 IS NOT NULL AND m.收衣日期 <> '' AND m.收衣日期 < ?1))")
                          .arg(purged, common::kItemInShop, QStringLiteral("m.取走 = 0 AND m.撤单标志 = '否'")),
                      {day});
        database.exec(QStringLiteral("DELETE FROM 收衣明细 WHERE 收衣日期 IS NOT NULL AND 收衣日期 <> '' AND 收衣日期 < ?"), {day});
    });
}

}  // namespace admin
