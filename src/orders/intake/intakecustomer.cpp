/*
 * Looks up customers for intake: members from 会员信息, walk-in customers from the names and phones on
 * past lines, and a customer's earlier items from 收衣明细. Typed text is trimmed and bound as a
 * parameter, never joined into the SQL. Members and past items are read at once, while
 * walkInSearch and walkInReadAhead only build statements for the caller to run.
 */
#include "orders/intake/intakecustomer.h"

#include "platform/database/schemaindexes.h"
#include "platform/database/sqltext.h"

namespace orders {

platform::Rows searchMemberRows(platform::Database& db, const QString& text)
{
    const QString t = text.trimmed();
    QString sql = QStringLiteral("SELECT * FROM 会员信息");
    platform::Params params;
    if (!t.isEmpty()) {
        // One pattern is bound for all three columns, so it is appended to the parameters once.
        sql += QStringLiteral(" WHERE ")
               + platform::anyColumnLike({QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("联系电话")});
        params << platform::containsPattern(t);
    }
    return db.select(sql + QStringLiteral(" ORDER BY rowid"), params);
}

platform::BoundQuery walkInSearch(platform::Database& db, const QString& text)
{
    const QString t = text.trimmed();
    // The kept pairs in their index's order: a page is a seek past the last
    // pair shown, and a text found nowhere reads the short table once. A
    // file whose pairs could not be made reads the lines' narrow name-and-phone index.
    const bool pairs = platform::hasCustomerPairs(db);
    // Only the lines need DISTINCT, as a customer appears there once per item taken in.
    QString sql = QStringLiteral("SELECT %1顾客姓名, 联系电话 FROM %2")
                      .arg(pairs ? QString() : QStringLiteral("DISTINCT "), pairs ? platform::kCustomerPairs : QStringLiteral("收衣明细"));
    platform::Params params;
    if (!t.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + platform::anyColumnLike({QStringLiteral("顾客姓名"), QStringLiteral("联系电话")});
        params << platform::containsPattern(t);
    }
    return {sql + QStringLiteral(" ORDER BY 顾客姓名, 联系电话"), params};
}

platform::BoundQuery walkInReadAhead(platform::Database& db)
{
    if (!platform::hasCustomerPairs(db))
        return {};
    return {QStringLiteral("SELECT count(*) FROM %1").arg(platform::kCustomerPairs), {}};
}

QString lastPhoneForName(platform::Database& db, const QString& name)
{
    // Items with an equal 收衣日期 are decided by the highest rowid.
    return db.scalar(QStringLiteral("SELECT 联系电话 FROM 收衣明细 WHERE 顾客姓名 = ? ORDER BY 收衣日期 DESC, rowid DESC LIMIT 1"),
                     {name.trimmed()})
        .toString();
}

QString lastNameForPhone(platform::Database& db, const QString& phone)
{
    return db.scalar(QStringLiteral("SELECT 顾客姓名 FROM 收衣明细 WHERE 联系电话 = ? ORDER BY 收衣日期 DESC, rowid DESC LIMIT 1"),
                     {phone.trimmed()})
        .toString();
}

platform::Rows pastItems(platform::Database& db, bool member, const QString& cardNumber, const QString& name,
                         const QString& phone)
{
    // Starts with AND, so the statement before it must already hold a WHERE condition.
    const QString tail = QStringLiteral(" AND 撤单标志 = '否' ORDER BY 收衣日期 DESC, rowid DESC");
    if (member)
        return db.select(QStringLiteral("SELECT * FROM 收衣明细 WHERE 会员卡号 = ?") + tail, {cardNumber.trimmed()});
    QStringList either;
    platform::Params params;
    if (!name.trimmed().isEmpty()) {
        either << QStringLiteral("顾客姓名 = ?");
        params << name.trimmed();
    }
    if (!phone.trimmed().isEmpty()) {
        either << QStringLiteral("联系电话 = ?");
        params << phone.trimmed();
    }
    if (either.isEmpty())
        return {};
    // AND binds tighter than OR: without the brackets, a search by name and phone would also
    // return cancelled items whose name matched.
    return db.select(QStringLiteral("SELECT * FROM 收衣明细 WHERE (") + either.join(QStringLiteral(" OR ")) + QStringLiteral(")")
                         + tail,
                     params);
}

}  // namespace orders
