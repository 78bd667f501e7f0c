/*
 * Writes shop rows with plain SQL and reads single figures back through two small scalar helpers,
 * on which the named readers rest. Because figures come from the tables and not from a window, a
 * test sees what was really stored.
 */
#include "shoprows.h"

namespace testing {

void addMember(platform::Database& db, const Member& m)
{
    db.exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 联系电话, 会员类型, 折扣, 卡内金额, 积分, 密码, 身份证号, 地址, "
                           "起用日期, 介绍人) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {m.card, m.name, m.phone, m.type, m.discount, m.balance, m.points, m.password, m.idNumber, m.address, m.startDate,
             m.referrer});
}

void addGarmentLines(platform::Database& db, int n)
{
    db.exec(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ?) "
                           "INSERT INTO 收衣明细 (id, 收衣单号, 顾客姓名, 价格, 数量, 总价格, 收衣日期) "
                           "SELECT i, i / 3, '客户' || (i % 53), ((i * 37) % 5000) / 100.0 - 3, 1 + i % 3, "
                           "(((i * 37) % 5000) / 100.0 - 3) * (1 + i % 3), date('2024-01-01', '+' || (i % 366) || ' days') FROM s"),
            {n});
}

void addTag(platform::Database& db, const QString& tag, bool occupied)
{
    db.exec(QStringLiteral("INSERT INTO 鞋牌 (鞋牌, 状态1, 状态2) VALUES (?, ?, ?)"), {tag, occupied ? 1 : 0, occupied ? 1 : 0});
}

int intOf(platform::Database& db, const QString& sql, const platform::Params& params) { return db.scalar(sql, params).toInt(); }

double numberOf(platform::Database& db, const QString& sql, const platform::Params& params) { return db.scalar(sql, params).toDouble(); }

int rowsIn(platform::Database& db, const QString& table)
{
    // A table name cannot be a bound parameter, so it is quoted into the text.
    return intOf(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
}

double balanceOf(platform::Database& db, const QString& card)
{
    // An unknown card reads 0, just like an empty one.
    return numberOf(db, QStringLiteral("SELECT 卡内金额 FROM 会员信息 WHERE 会员卡号 = ?"), {card});
}

double pointsOf(platform::Database& db, const QString& card)
{
    return numberOf(db, QStringLiteral("SELECT 积分 FROM 会员信息 WHERE 会员卡号 = ?"), {card});
}

double stockOf(platform::Database& db, const QString& code)
{
    return numberOf(db, QStringLiteral("SELECT 数量 FROM 商品管理 WHERE 商品编号 = ?"), {code});
}

}  // namespace testing
