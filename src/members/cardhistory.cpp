/*
 * Builds the SQL for the two card histories from one filter, with the list and the distinct-card
 * count sharing one condition and one set of parameters.
 */
#include "members/cardhistory.h"

namespace members {

namespace {

HistoryQuery build(const QString& table, const QString& dateColumn, const CardHistoryFilter& filter,
                   const QStringList& extra)
{
    QStringList where = extra;
    HistoryQuery q;
    // Parameters are appended in the order of their question marks; extra conditions come first
    // and must hold no placeholders.
    if (filter.card) {
        where << QStringLiteral("会员卡号 = ?");
        q.params << *filter.card;
    }
    if (!filter.period.allDates) {
        // ISO day text compares in day order.
        where << QStringLiteral("%1 BETWEEN ? AND ?").arg(dateColumn);
        q.params << filter.period.from << filter.period.to;
    }
    // A card alone gives " WHERE 会员卡号 = ?"; no condition at all gives an empty string, so every
    // row is listed.
    const QString condition = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // rowid settles the order of rows that share a day.
    q.list = QStringLiteral("SELECT * FROM %1%2 ORDER BY %3, rowid").arg(table, condition, dateColumn);
    q.cards = QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT 会员卡号 FROM %1%2)").arg(table, condition);
    return q;
}

}  // namespace

HistoryQuery rechargeHistoryQuery(const CardHistoryFilter& filter)
{
    QStringList kind;
    if (filter.kind == RechargeKind::NewCard)
        kind << QStringLiteral("新卡 = 1");
    else if (filter.kind == RechargeKind::LaterRecharge)
        kind << QStringLiteral("新卡 = 0");
    return build(QStringLiteral("充值记录"), QStringLiteral("日期"), filter, kind);
}

HistoryQuery cardUseHistoryQuery(const CardHistoryFilter& filter)
{
    // filter.kind has no effect here, as no kind condition is passed on.
    return build(QStringLiteral("会员刷卡记录"), QStringLiteral("收衣日期"), filter, {});
}

int distinctCards(platform::Database& db, const HistoryQuery& query)
{
    return db.scalar(query.cards, query.params).toInt();
}

}  // namespace members
