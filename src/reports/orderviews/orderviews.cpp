#include "reports/orderviews/orderviews.h"

#include "common/tagoccupancy.h"
#include "platform/database/schemaindexes.h"
#include "platform/database/sqltext.h"

namespace reports {

namespace {

// The state tests are written the way the partial indexes of 收衣明细 are,
// word for word, so the planner can read those indexes.
const QString kNotCancelled = QStringLiteral("撤单标志 = '否'");
const QString kCancelled = QStringLiteral("撤单标志 = '是'");
const QString kHandedOver = QStringLiteral("取走 = 1 AND 撤单标志 = '否'");

const QStringList kSearchedColumns = {QStringLiteral("流水号"), QStringLiteral("顾客姓名"), QStringLiteral("联系电话")};

/// Collects the conditions of a statement and their values.
struct Conditions {
    QStringList terms;
    platform::Params params;
    void add(const QString& term, const platform::Params& values = {})
    {
        terms << term;
        params << values;
    }
    void addPeriod(const QString& column, const common::Period& period)
    {
        if (!period.allDates)
            add(column + QStringLiteral(" BETWEEN ? AND ?"), {period.from, period.to});
    }
    platform::BoundQuery select(const QString& table, const QString& order) const
    {
        QString sql = QStringLiteral("SELECT * FROM ") + table;
        if (!terms.isEmpty())
            sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
        return {sql + QStringLiteral(" ORDER BY ") + order, params};
    }
};

void addPaymentState(Conditions& c, PaymentState payment)
{
    if (payment == PaymentState::Unpaid)
        c.add(QStringLiteral("付款情况 = '未付款'"));
    else if (payment == PaymentState::Paid)
        c.add(QStringLiteral("付款情况 = '已付款'"));
}

// The lines of one state read through that state's partial index, in the
// index's date order: the first page comes without sorting every line, and
// the count and sums read the index alone. The index is named: a shop's file
// has no planner statistics, and without them the planner may take a larger
// index serving the same condition and sort the whole result.
platform::BoundQuery overviewLines(const QString& state, const QString& index, const QString& dateColumn, const OverviewFilter& filter)
{
    Conditions c;
    c.addPeriod(dateColumn, filter.period);
    c.add(state);
    addPaymentState(c, filter.payment);
    if (filter.itemName)
        c.add(QStringLiteral("服装类型 = ?"), {*filter.itemName});
    return c.select(QStringLiteral("收衣明细 INDEXED BY ") + index, dateColumn);
}

std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

const QString& stateOf(LineSet set) { return set == LineSet::Cancelled ? kCancelled : kNotCancelled; }

}  // namespace

std::optional<platform::BoundQuery> linesOfTicket(LineSet set, const QString& text)
{
    const auto ticket = wholeNumber(text);
    if (!ticket)
        return std::nullopt;
    Conditions c;
    c.add(QStringLiteral("收衣单号 = ?"), {*ticket});
    c.add(stateOf(set));
    return c.select(QStringLiteral("收衣明细"), QStringLiteral("收衣日期"));
}

platform::BoundQuery linesOfCard(LineSet set, const QString& text)
{
    Conditions c;
    c.add(QStringLiteral("会员卡号 = ?"), {text.trimmed()});
    c.add(stateOf(set));
    return c.select(QStringLiteral("收衣明细"), QStringLiteral("收衣日期"));
}

platform::BoundQuery linesContaining(LineSet set, const QString& text, ContainsPlan plan)
{
    const QString pattern = platform::containsPattern(text.trimmed());
    if (set == LineSet::NotCancelled && plan == ContainsPlan::ByPairs) {
        // The lines of the pairs whose name or phone holds the text, by
        // equality, and those whose running number holds it, from that
        // column's index; the state is tested on the few rows found (no index
        // of the outer lines, so the planner never seeks the state instead).
        const QString like = QStringLiteral(" LIKE ?1") + platform::kLikeEscape;
        const QString sql = QStringLiteral(
                                "SELECT * FROM 收衣明细 NOT INDEXED WHERE rowid IN ("
                                "SELECT rowid FROM 收衣明细 WHERE 顾客姓名 IN (SELECT 顾客姓名 FROM %1 WHERE 顾客姓名%2) "
                                "UNION ALL SELECT rowid FROM 收衣明细 WHERE 联系电话 IN (SELECT 联系电话 FROM %1 WHERE 联系电话%2) "
                                "UNION ALL SELECT rowid FROM 收衣明细 WHERE 流水号%2) "
                                "AND 撤单标志 = '否' ORDER BY 收衣日期")
                                .arg(platform::kCustomerPairs, like);
        return {sql, {pattern}};
    }
    // Every line of the set through a partial date index, in date order (for
    // the lines not cancelled one that holds the searched columns).
    Conditions c;
    c.add(QLatin1Char('(') + platform::anyColumnLike(kSearchedColumns) + QLatin1Char(')'), {pattern});
    c.add(stateOf(set));
    return c.select(set == LineSet::Cancelled ? QStringLiteral("收衣明细 INDEXED BY 收衣明细_撤单_收衣日期")
                                              : QStringLiteral("收衣明细 INDEXED BY 收衣明细_未撤单_日期_查找"),
                    QStringLiteral("收衣日期"));
}

ContainsPlan containsPlan(platform::Database& db, LineSet set, const QString& text)
{
    const QString t = text.trimmed();
    if (set == LineSet::Cancelled || t.isEmpty() || !platform::hasCustomerPairs(db))
        return ContainsPlan::ByDate;
    // The share of the newest lines that hold the text, taken over the whole
    // history: when it comes to more lines than a date-ordered sort wants to
    // hold, reading in date order finds the first page at once.
    constexpr int kSample = 20000;
    constexpr double kManyLines = 20000;
    platform::Row r;
    try {
        r = db.selectOne(
        QStringLiteral("SELECT (SELECT count(*) FROM (SELECT 流水号, 顾客姓名, 联系电话 FROM 收衣明细 ORDER BY rowid DESC LIMIT ?2) "
                       "WHERE ")
            + platform::anyColumnLike(kSearchedColumns)
            + QStringLiteral(") AS hits, (SELECT min(rowid) FROM 收衣明细) AS first, (SELECT max(rowid) FROM 收衣明细) AS last"),
        {platform::containsPattern(t), kSample});
    } catch (const platform::DbError&) {
        return ContainsPlan::ByDate;  // the search itself will show what is wrong
    }
    const double lines = r.value(QStringLiteral("first")).isNull()
                             ? 0.0
                             : double(r.integer(QStringLiteral("last")) - r.integer(QStringLiteral("first")) + 1);
    const double sampled = qMin<double>(lines, kSample);
    const double hits = double(r.integer(QStringLiteral("hits")));
    return sampled > 0 && hits / sampled * lines > kManyLines ? ContainsPlan::ByDate : ContainsPlan::ByPairs;
}

platform::BoundQuery linesContaining(platform::Database& db, LineSet set, const QString& text)
{
    return linesContaining(set, text, containsPlan(db, set, text));
}

QStringList distinctLineValues(platform::Database& db, const QString& column)
{
    // One step per value through the column's index: the next value above
    // the last one, so a history of a million lines costs a few hundred reads.
    const QString sql = QStringLiteral(
                            "WITH RECURSIVE v(x) AS (SELECT min(%1) FROM 收衣明细 "
                            "UNION ALL SELECT (SELECT min(%1) FROM 收衣明细 WHERE %1 > v.x) FROM v WHERE v.x IS NOT NULL) "
                            "SELECT x FROM v WHERE x IS NOT NULL")
                            .arg(column);
    QStringList values;
    for (const platform::Row& r : db.select(sql))
        values << r.value(0).toString();
    return values;
}

platform::BoundQuery overviewInShopQuery(const OverviewFilter& filter)
{
    return overviewLines(common::kItemInShop, QStringLiteral("收衣明细_在店_收衣日期"), QStringLiteral("收衣日期"), filter);
}

platform::BoundQuery overviewHandedOverQuery(const OverviewFilter& filter)
{
    return overviewLines(kHandedOver, QStringLiteral("收衣明细_已取"), QStringLiteral("取衣日期"), filter);
}

platform::BoundQuery overviewRechargeQuery(bool newCard, const common::Period& period)
{
    Conditions c;
    c.addPeriod(QStringLiteral("日期"), period);
    c.add(newCard ? QStringLiteral("新卡 = 1") : QStringLiteral("新卡 = 0"));
    return c.select(QStringLiteral("充值记录"), QStringLiteral("日期"));
}

platform::BoundQuery overviewGoodsSaleQuery(const common::Period& period)
{
    Conditions c;
    c.addPeriod(QStringLiteral("日期"), period);
    return c.select(QStringLiteral("商品销售记录"), QStringLiteral("日期"));
}

const QString kLineLeftShop = QStringLiteral("这件物品已经取走或撤单，不能再修改！请重新查询后再操作。");

bool correctInShopLine(platform::Database& db, qint64 id, const LineCorrection& correction)
{
    return db.exec(QStringLiteral("UPDATE 收衣明细 SET 服装颜色 = ?, 品牌 = ?, 附件 = ?, 备注 = ?, 顾客姓名 = ?, 联系电话 = ? "
                                  "WHERE id = ? AND ") +
                       common::kItemInShop,
                   {correction.colour.trimmed(), correction.brand.trimmed(), correction.accessory.trimmed(),
                    correction.defects.trimmed(), correction.name.trimmed(), correction.phone.trimmed(), id}) > 0;
}

platform::BoundQuery cancelledQuery(const common::Period& intakePeriod)
{
    Conditions c;
    c.addPeriod(QStringLiteral("收衣日期"), intakePeriod);
    c.add(kCancelled);
    return c.select(QStringLiteral("收衣明细"), QStringLiteral("收衣日期"));
}

platform::BoundQuery historyQuery(const HistoryFilter& f)
{
    using H = HistoryFilter;
    // A payment method lists paid lines only.
    const H::Payment payment = f.method != H::Method::All ? H::Payment::Paid : f.payment;
    // The lines come through a date index named here, so a file without the
    // planner's statistics reads what one with them would: by intake date the
    // partial index of the lines asked for (those still in the shop, the
    // unpaid ones, or every line not cancelled), by pickup date that date's
    // index, by either date the rows of the two ranges.
    QString table = QStringLiteral("收衣明细 INDEXED BY 收衣明细_未撤单");
    if (!f.period.allDates && f.dateMode == H::DateMode::Pickup)
        table = QStringLiteral("收衣明细 INDEXED BY 收衣明细_取衣日期");
    else if (!f.period.allDates && f.dateMode == H::DateMode::Either) {
        table = QStringLiteral("收衣明细 NOT INDEXED");  // by rowid, from the two ranges
    } else if (f.pickup == H::Pickup::InShop)
        table = QStringLiteral("收衣明细 INDEXED BY 收衣明细_在店_收衣日期");
    else if (payment == H::Payment::Unpaid)
        table = QStringLiteral("收衣明细 INDEXED BY 收衣明细_未付款_收衣日期");
    Conditions c;
    if (!f.period.allDates) {
        switch (f.dateMode) {
        case H::DateMode::Intake:
            c.addPeriod(QStringLiteral("收衣日期"), f.period);
            break;
        case H::DateMode::Pickup:
            c.addPeriod(QStringLiteral("取衣日期"), f.period);
            break;
        case H::DateMode::Either:
            c.add(QStringLiteral("rowid IN (SELECT rowid FROM 收衣明细 WHERE 收衣日期 BETWEEN ? AND ? "
                                 "UNION ALL SELECT rowid FROM 收衣明细 WHERE 取衣日期 BETWEEN ? AND ?)"),
                  {f.period.from, f.period.to, f.period.from, f.period.to});
            break;
        }
    }
    if (f.service)
        c.add(QStringLiteral("服务项目 = ?"), {*f.service});
    if (f.itemName)
        c.add(QStringLiteral("服装类型 = ?"), {*f.itemName});
    if (f.pickup == H::Pickup::InShop)
        c.add(QStringLiteral("取走 = 0"));
    else if (f.pickup == H::Pickup::Taken)
        c.add(QStringLiteral("取走 = 1"));
    if (payment == H::Payment::Unpaid)
        c.add(QStringLiteral("付款情况 = '未付款'"));
    else if (payment == H::Payment::Paid)
        c.add(QStringLiteral("付款情况 = '已付款'"));
    if (f.customer == H::Customer::WalkIn)
        c.add(QStringLiteral("顾客类型 = '散客'"));
    else if (f.customer == H::Customer::Member)
        c.add(QStringLiteral("顾客类型 = '会员'"));
    c.add(kNotCancelled);
    if (f.method == H::Method::Cash)
        c.add(QStringLiteral("付款卡号 = '现金'"));
    else if (f.method == H::Method::Card)
        c.add(QStringLiteral("付款卡号 <> '现金'"));
    return c.select(table, QStringLiteral("收衣日期"));
}

}  // namespace reports
