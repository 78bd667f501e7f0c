/*
 * Keeps the occupancy flags of the tag table 鞋牌. Reserving sets 状态1 alone, occupying sets 状态1 and
 * 状态2, and freeing clears both. The calls that undo reservations test 状态2 = 0, which keeps them
 * from touching an occupied tag.
 */
#include "orders/catalogue/tagoccupancy.h"

#include "platform/database.h"

namespace orders {

void TagOccupancy::releaseTagIfLast(platform::Database& db, const QString& tag)
{
    const QString t = tag.trimmed();
    if (t.isEmpty())
        return;
    // The limit is below 2 because the item being released may still count as untaken: with 1 such
    // row the tag is freed, with 2 it stays occupied for the other item.
    const int carrying = db.scalar(QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE 衣架 = ? AND 取走 = 0 AND 撤单标志 = '否'"), {t})
                             .toInt();
    if (carrying < 2)
        setFree(db, t);
}

void TagOccupancy::reserve(platform::Database& db, const QString& tag)
{
    const QString t = tag.trimmed();
    if (!t.isEmpty())
        db.exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1 WHERE 鞋牌 = ?"), {t});
}

void TagOccupancy::unreserve(platform::Database& db, const QString& tag)
{
    const QString t = tag.trimmed();
    if (!t.isEmpty())
        db.exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 0 WHERE 鞋牌 = ? AND 状态2 = 0"), {t});
}

void TagOccupancy::occupy(platform::Database& db, const QString& tag)
{
    const QString t = tag.trimmed();
    if (!t.isEmpty())
        db.exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1, 状态2 = 1 WHERE 鞋牌 = ?"), {t});
}

void TagOccupancy::freeUnlessOccupied(platform::Database& db, const QString& tag)
{
    const QString t = tag.trimmed();
    if (!t.isEmpty())
        db.exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 0, 状态2 = 0 WHERE 鞋牌 = ? AND 状态2 = 0"), {t});
}

void TagOccupancy::dropAllReservations(platform::Database& db)
{
    db.exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 0 WHERE 状态2 = 0 AND 状态1 <> 0"));
}

void TagOccupancy::releaseUnsavedReservations(platform::Database& db)
{
    db.exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 0, 状态2 = 0 WHERE 状态1 <> 0 AND 状态2 = 0"));
}

void TagOccupancy::setFree(platform::Database& db, const QString& tag)
{
    // Clears both flags whatever their state, so the caller must already know that the tag is no
    // longer needed.
    db.exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 0, 状态2 = 0 WHERE 鞋牌 = ?"), {tag.trimmed()});
}

}  // namespace orders
