/*
 * Moves tags between free, reserved and occupied by updating two flags in 鞋牌, with the guards
 * written into the WHERE clauses, so no state is held in memory. Nothing here opens a transaction
 * or catches errors, so a caller combining steps must see to both. Flag changes for a given tag
 * trim its text first, while the pool methods match or insert it exactly as passed.
 */
#include "common/tagoccupancy.h"

#include "platform/database/database.h"

namespace common {

void TagOccupancy::releaseTagIfLast(platform::Database& db, const QString& tag)
{
    const QString t = tag.trimmed();
    if (t.isEmpty())
        return;
    const int carrying = db.scalar(QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE 衣架 = ? AND ") + kItemInShop, {t})
                             .toInt();
    // The leaving item is still counted, so a count of 1 is that item itself and the tag is freed;
    // with 2, another item hangs on it and both flags stay.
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
    // An occupied tag has 状态2 = 1, so this condition keeps 状态1 set on it too.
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
    db.exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 0, 状态2 = 0 WHERE 鞋牌 = ?"), {tag.trimmed()});
}

void TagOccupancy::addFree(platform::Database& db, const QString& tag)
{
    db.exec(QStringLiteral("INSERT INTO 鞋牌 (鞋牌, 状态1, 状态2) VALUES (?, 0, 0)"), {tag});
}

bool TagOccupancy::inPool(platform::Database& db, const QString& tag)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM 鞋牌 WHERE 鞋牌 = ?"), {tag}).toInt() > 0;
}

void TagOccupancy::rename(platform::Database& db, const QString& oldTag, const QString& newTag)
{
    // Both updates belong together: if only this one took effect, items could carry a text the
    // pool lacks.
    db.exec(QStringLiteral("UPDATE 收衣明细 SET 衣架 = ? WHERE 衣架 = ? AND 取走 = 0"), {newTag, oldTag});
    db.exec(QStringLiteral("UPDATE 鞋牌 SET 鞋牌 = ? WHERE 鞋牌 = ?"), {newTag, oldTag});
}

int TagOccupancy::removeRow(platform::Database& db, qint64 id)
{
    return db.exec(QStringLiteral("DELETE FROM 鞋牌 WHERE id = ?"), {id});
}

void TagOccupancy::removeAll(platform::Database& db) { db.exec(QStringLiteral("DELETE FROM 鞋牌")); }

}  // namespace common
