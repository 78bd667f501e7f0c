/*
 * Builds the SQL behind the salesperson report and reads its totals. tableOf maps a kind to its
 * table and columns, whereClause turns the filter into conditions with bound values, and
 * summaryQuery and detailQuery put both into a statement. Because they share these two helpers,
 * the totals and the detail rows cover the same records for the same filter.
 */
#include "reports/performance/performance.h"

#include "platform/helpers/numbers.h"

#include <memory>

namespace reports {

namespace {

struct KindTable {
    QString table;
    QString amount;     ///< the column summed
    QString fixed;      ///< the condition every statement of the kind carries
    QString dateColumn;
    // Makes summaryQuery select 新卡 and group by it as well.
    bool recharge = false;
};

// Goods leaves the switch and takes the return below it, as would any kind added without a case of
// its own.
KindTable tableOf(PerformanceKind kind)
{
    switch (kind) {
    case PerformanceKind::Intake:
        return {QStringLiteral("收衣明细"), QStringLiteral("价格"), QStringLiteral("撤单标志 = '否'"), QStringLiteral("收衣日期"), false};
    case PerformanceKind::NewCards:
        return {QStringLiteral("充值记录"), QStringLiteral("充值金额"), QStringLiteral("新卡 = 1"), QStringLiteral("日期"), true};
    case PerformanceKind::OldCards:
        return {QStringLiteral("充值记录"), QStringLiteral("充值金额"), QStringLiteral("新卡 = 0"), QStringLiteral("日期"), true};
    case PerformanceKind::Goods:
        break;
    }
    return {QStringLiteral("商品销售记录"), QStringLiteral("折后金额"), QString(), QStringLiteral("日期"), false};
}

/// The WHERE clause of a kind under the filter (empty when nothing limits
/// it), its values appended to params.
QString whereClause(const KindTable& t, const PerformanceFilter& filter, platform::Params& params)
{
    QStringList terms;
    if (!t.fixed.isEmpty())
        terms << t.fixed;
    if (!filter.period.allDates) {
        // The ? marks are bound by position, so each term must be added together with its values.
        // Intake with dates and a name gives 撤单标志 = '否' AND 收衣日期 >= ? AND 收衣日期 <= ? AND 业务员 = ?,
        // with from, to and the name in params.
        terms << QStringLiteral("%1 >= ? AND %1 <= ?").arg(t.dateColumn);
        params << filter.period.from << filter.period.to;
    }
    if (!filter.allSalespeople) {
        terms << QStringLiteral("业务员 = ?");
        params << filter.salesperson;
    }
    return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

}  // namespace

platform::BoundQuery summaryQuery(PerformanceKind kind, const PerformanceFilter& filter)
{
    const KindTable t = tableOf(kind);
    platform::BoundQuery q;
    const QString where = whereClause(t, filter, q.params);
    // The fixed condition pins 新卡 to 1 or 0, so grouping by it still leaves one row per
    // salesperson.
    q.sql = t.recharge ? QStringLiteral("SELECT 新卡, 业务员, sum(%1) AS 总金额 FROM %2%3 GROUP BY 业务员, 新卡")
                       : QStringLiteral("SELECT 业务员, sum(%1) AS 总金额 FROM %2%3 GROUP BY 业务员");
    q.sql = q.sql.arg(t.amount, t.table, where);
    return q;
}

platform::BoundQuery detailQuery(PerformanceKind kind, const PerformanceFilter& filter)
{
    const KindTable t = tableOf(kind);
    platform::BoundQuery q;
    const QString where = whereClause(t, filter, q.params);
    // Rows of one day keep the order they were written in.
    q.sql = QStringLiteral("SELECT * FROM %1%2 ORDER BY %3, rowid").arg(t.table, where, t.dateColumn);
    return q;
}

platform::Rows salespersonTotals(platform::Database& db, PerformanceKind kind, const PerformanceFilter& filter)
{
    const platform::BoundQuery q = summaryQuery(kind, filter);
    platform::Rows totals = db.select(q.sql, q.params);
    // Without rows there is no first() to take the column names from.
    if (totals.isEmpty())
        return totals;
    // The rebuilt rows all share this one list of names.
    const auto columns = std::make_shared<const QStringList>(totals.first().columns());
    const int amount = columns->indexOf(QStringLiteral("总金额"));
    for (platform::Row& r : totals) {
        QVector<QVariant> values = r.values();
        // A NULL sum converts to 0 before rounding.
        values[amount] = platform::roundToFen(values.at(amount).toDouble());
        r = platform::Row(columns, std::move(values));
    }
    return totals;
}

QStringList salespersonNames(platform::Database& db)
{
    QStringList names;
    for (const platform::Row& r : db.select(QStringLiteral("SELECT 业务员 FROM 业务员 ORDER BY 业务员 COLLATE BINARY")))
        names << r.text(QStringLiteral("业务员"));
    return names;
}

QString trimmedSalesperson(const QString& text)
{
    // isSpace also covers wide blanks such as U+3000, which lie above 0x20.
    auto blank = [](QChar c) { return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control; };
    qsizetype first = 0;
    qsizetype last = text.size();
    // Both loops stop where first meets last, so a text of blanks only gives an empty string. For
    // a tab, "ab" and a blank, first is 1 and last is 3, and mid(1, 2) returns "ab"; blanks inside
    // a name stay.
    while (first < last && blank(text.at(first)))
        ++first;
    while (last > first && blank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

}  // namespace reports
