/*
 * Offers the discount lists, reads typed numbers and keeps the table of member types. Typed text
 * passes through readNumber and, for a discount, the range check in readDiscount before a caller
 * stores it. The name lookups ignore the case of ASCII letters, and the two writes that need more
 * than one statement run in a transaction.
 */
#include "members/membertypes.h"

#include "platform/helpers/numbers.h"

#include <stdexcept>

namespace members {

QStringList typeDiscountChoices()
{
    // Counts whole tenths: 100, 95, … 5 become 10, 9.5, … 0.5, which makes 20 entries.
    QStringList list;
    for (int tenths = 100; tenths >= 5; tenths -= 5)
        list << platform::formatNumber(tenths / 10.0);
    return list;
}

QStringList rechargeDiscountChoices()
{
    QStringList list;
    for (int tenths = 100; tenths >= 50; tenths -= 5)
        list << platform::formatNumber(tenths / 10.0);
    return list;
}

std::optional<double> readNumber(const QString& text, QString* error)
{
    const std::optional<double> value = platform::parseNumber(text);
    if (!value && error)
        *error = QStringLiteral("“%1”不是有效的数字！").arg(text);
    return value;
}

std::optional<double> readDiscount(const QString& text, QString* error)
{
    const std::optional<double> value = readNumber(text, error);
    if (!value)
        return std::nullopt;
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // as well.
    if (!(*value > 0 && *value <= 10)) {
        if (error)
            *error = kDiscountRange;
        return std::nullopt;
    }
    return value;
}

QStringList memberTypeNames(platform::Database& db)
{
    QStringList names;
    // Grouping folds repeated names into one entry, and min(rowid) places it where the name first
    // appears.
    const platform::Rows rows =
        db.select(QStringLiteral("SELECT 会员类型 FROM 会员类型 GROUP BY 会员类型 ORDER BY min(rowid)"));
    for (const platform::Row& r : rows)
        names << r.text(QStringLiteral("会员类型"));
    return names;
}

QString memberTypeDiscount(platform::Database& db, const QString& name)
{
    const QVariant v =
        db.scalar(QStringLiteral("SELECT 折扣 FROM 会员类型 WHERE 会员类型 = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"), {name});
    // A type stored without a discount gives the same empty text as an unknown type.
    return v.isValid() && !v.isNull() ? platform::formatNumber(v.toDouble()) : QString();
}

bool memberTypeExists(platform::Database& db, const QString& name)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM 会员类型 WHERE 会员类型 = ? COLLATE NOCASE LIMIT 1"), {name}).isValid();
}

platform::Rows memberTypes(platform::Database& db)
{
    return db.select(QStringLiteral("SELECT rowid AS 行号, 会员类型, 折扣 FROM 会员类型 ORDER BY rowid"));
}

void addMemberType(platform::Database& db, const QString& name, double discount)
{
    db.runInTransaction([&] {
        // Checked in the same transaction as the insert; the throw comes before anything is
        // written.
        if (memberTypeExists(db, name))
            throw std::runtime_error("该会员类型已经存在！请重新设定一个新的会员类型名称！");
        db.exec(QStringLiteral("INSERT INTO 会员类型 (会员类型, 折扣) VALUES (?, ?)"), {name, discount});
    });
}

int changeMemberTypeDiscount(platform::Database& db, const QString& name, double discount)
{
    int members = 0;
    db.runInTransaction([&] {
        db.exec(QStringLiteral("UPDATE 会员类型 SET 折扣 = ? WHERE 会员类型 = ? COLLATE NOCASE"), {discount, name});
        // Only this count is returned, so 0 means that no member carries the type, not that the
        // type is missing.
        members = db.exec(QStringLiteral("UPDATE 会员信息 SET 折扣 = ? WHERE 会员类型 = ? COLLATE NOCASE"), {discount, name});
    });
    return members;
}

bool deleteMemberType(platform::Database& db, qint64 rowId)
{
    // Deleting by row id leaves another row with the same name alone; false means the row was
    // already gone.
    return db.exec(QStringLiteral("DELETE FROM 会员类型 WHERE rowid = ?"), {rowId}) == 1;
}

}  // namespace members
