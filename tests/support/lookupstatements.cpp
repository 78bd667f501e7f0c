/*
 * Fills a shop whose values are unevenly spread and lists, by name, the statements that the
 * counter and the reports put to such a shop, each with sample values to bind. Some statements are
 * spelled out here, while others come from the reports' own query builders, so a change in a
 * builder shows up in the list. counterLookUps gathers them all into one list on its first call,
 * taking in the takings, performance and order view lists, and later calls return that same list.
 * orderViewQueries can also be called by itself for another period.
 */
#include "lookupstatements.h"

#include "common/tagoccupancy.h"
#include "reports/customers/activecustomers.h"
#include "reports/performance/performance.h"
#include "reports/takings/takings.h"
#include "reports/orderviews/orderviews.h"

#include <QDate>

namespace testing {

// Writes 4000 garment lines over 1000 days, then money and recharge rows for the same days. Every
// value is computed from the line's index, so each run gives the same shop. The skew lies in the
// flags: few lines are still in the shop, unpaid or cancelled, and the rest are taken and paid,
// which is what makes the choice of an index matter. Ids start at 1, so the table must not already
// hold these ids if they have to be unique.
void fillSkewedShop(platform::Database& db)
{
    // The rows go to a scratch table first and into the lines in one
    // statement: the lines' triggers give each writing statement a statement
    // journal, whose pages the cipher encrypts, once per statement.
    const QString columns = QStringLiteral("id, 收衣单号, 流水号, 会员卡号, 顾客姓名, 联系电话, 衣架, 总价格, 付款情况, 取走, 收衣日期, 撤单标志, 业务员, "
                                           "备注2, 付款卡号");
    db.runInTransaction([&] {
        // WHERE 0 copies the columns but no rows. The same column list serves the scratch table,
        // its insert and the final copy, so a column added to it also needs a placeholder and a
        // value in the same position below.
        db.execScript(QStringLiteral("CREATE TEMP TABLE 新行 AS SELECT %1 FROM 收衣明细 WHERE 0").arg(columns));
        auto item = db.prepare(QStringLiteral("INSERT INTO temp.新行 (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)").arg(columns));
        const QDate first(2023, 1, 1);
        const int lines = 4000;
        for (int i = 0; i < lines; ++i) {
            const QDate day = first.addDays(i * 1000 / lines);
            const bool inShop = i > lines - 60 || i % 397 == 0;
            item->reset();
            item->bindAll({i + 1, i / 3 + 1, day.toString(QStringLiteral("yyMMdd")) + QString::number(100 + i % 300), QString::number(100000 + i % 250),
                           QStringLiteral("会员%1").arg(i % 250), QStringLiteral("139%1").arg(10000000 + i % 250),
                           QStringLiteral("A%1").arg(i % 500), 20.0, i % 53 == 0 ? QStringLiteral("未付款") : QStringLiteral("已付款"),
                           inShop ? 0 : 1, day, i % 71 == 0 ? QStringLiteral("是") : QStringLiteral("否"), QStringLiteral("业务员%1").arg(i % 5),
                           QStringLiteral("未转出"), i % 2 == 0 ? QVariant(QString::number(100000 + i % 250)) : QVariant()});
            item->execute();
        }
        // With a dot this gives up the prepared statement itself, whereas item->reset() in the
        // loop readies it for the next row. No statement on the scratch table is then left open
        // when the table is dropped.
        item.reset();
        db.exec(QStringLiteral("INSERT INTO 收衣明细 (%1) SELECT %1 FROM temp.新行").arg(columns));
        // A temporary table lasts as long as its connection, so without the drop a second fill on
        // the same connection would fail at CREATE.
        db.execScript(QStringLiteral("DROP TABLE temp.新行"));
        // The money ledger and the recharges beside them: a cash row for
        // every third line, a recharge for every tenth, one in ten a new card.
        auto money = db.prepare(QStringLiteral("INSERT INTO 收款记录 (金额, 日期, 时间, 类别, 经手人) VALUES (?,?,?,?,?)"));
        auto recharge = db.prepare(QStringLiteral(
            "INSERT INTO 充值记录 (会员卡号, 姓名, 日期, 时间, 充值金额, 实收金额, 经手人, 业务员, 新卡) VALUES (?,?,?,?,?,?,?,?,?)"));
        // The day is computed as for the garment lines, so the money of line i falls on the intake
        // day of line i.
        for (int i = 0; i < lines; i += 3) {
            const QDate day = first.addDays(i * 1000 / lines);
            money->reset();
            money->bindAll({20.0, day, QStringLiteral("10:00:00"), i % 30 == 0 ? QStringLiteral("充值") : QStringLiteral("现金"),
                            QStringLiteral("000%1").arg(1 + i % 3)});
            money->execute();
            // The index is a multiple of 3 here, so of each 30 lines the first and the tenth get
            // past this test: 0, 9, 30, 39 and so on.
            if (i % 10 != 0 && i % 10 != 9)
                continue;
            recharge->reset();
            recharge->bindAll({QString::number(100000 + i % 250), QStringLiteral("会员%1").arg(i % 250), day, QStringLiteral("10:00:00"),
                               500.0, 450.0, QStringLiteral("0001"), QStringLiteral("业务员%1").arg(i % 5), i % 100 < 10 ? 1 : 0});
            recharge->execute();
        }
    });
}

namespace {

/// The salesperson report's intake totals in its four states, and the rows
/// behind them where a filter narrows them (unfiltered, the list is the
/// whole history, read page by page).
QVector<LookUp> performanceLookUps(const QDate& from, const QDate& to)
{
    // Two flags give four states, each with a totals statement. The rows are left out for all
    // dates with everyone, so the list has seven entries.
    QVector<LookUp> list;
    for (const bool allDates : {true, false}) {
        for (const bool allSalespeople : {true, false}) {
            // All four filters carry the salesperson's name; the flag before it is what tells the
            // states apart. 业务员3 is one of the five names fillSkewedShop writes.
            const reports::PerformanceFilter f{allDates ? common::Period::everyDay() : common::Period::days(from, to), allSalespeople,
                                               QStringLiteral("业务员3")};
            const QString state = QStringLiteral("%1, %2").arg(allDates ? QStringLiteral("all dates") : QStringLiteral("a quarter"),
                                                                allSalespeople ? QStringLiteral("everyone") : QStringLiteral("one salesperson"));
            const platform::BoundQuery totals = reports::summaryQuery(reports::PerformanceKind::Intake, f);
            list << LookUp{QStringLiteral("salesperson totals: ") + state, totals.sql, totals.params};
            if (allDates && allSalespeople)
                continue;
            const platform::BoundQuery rows = reports::detailQuery(reports::PerformanceKind::Intake, f);
            list << LookUp{QStringLiteral("salesperson intake rows: ") + state, rows.sql, rows.params};
        }
    }
    return list;
}

/// The unpaid statistics as the window asks, and the settlement's cancelled sum.
QVector<LookUp> takingsLookUps(const QDate& from, const QDate& to)
{
    // For the unpaid statistics just the SQL is taken from the builder and the values are written
    // by hand. They must follow its placeholders in number and order, the customer type first and
    // then the two dates, so a change to unpaidQuery has to be repeated here.
    return {
        {QStringLiteral("unpaid statistics of every day"),
         reports::unpaidQuery(common::Period::everyDay(), reports::CustomerType::All).sql, {}},
        {QStringLiteral("unpaid statistics of walk-ins, every day"),
         reports::unpaidQuery(common::Period::everyDay(), reports::CustomerType::WalkIn).sql, {QStringLiteral("散客")}},
        {QStringLiteral("unpaid statistics of members in a quarter"),
         reports::unpaidQuery(common::Period::days(from, to), reports::CustomerType::Member).sql,
         {QStringLiteral("会员"), from, to}},
        {QStringLiteral("cancelled of the period"),
         QStringLiteral("SELECT coalesce(sum(总价格), 0) FROM 收衣明细 WHERE 撤单标志 = '是' AND 收衣日期 >= ? AND 收衣日期 <= ?"),
         {from, to}},
    };
}

}  // namespace

// The reference stays valid until the program ends, and callers share the one list.
const QVector<LookUp>& counterLookUps()
{
    // The program's own condition for an item in the shop, not a copy, so these statements follow
    // it when it changes.
    const QString inShop = common::kItemInShop;
    // Owed means handed over without payment and not cancelled. Unpaid items still in the shop do
    // not count.
    const QString owed = QStringLiteral("取走 = 1 AND 付款情况 = '未付款' AND 撤单标志 = '否'");
    // The last quarter before the test clock's day (2026-12-16).
    const QDate from(2026, 9, 16);
    // Both ends are included, which makes 91 days.
    const QDate to(2026, 12, 15);
    // The lambda runs once, on the first call, and captures the locals above by reference. That
    // holds because it is called at once and keeps none of them. A later change of the dates or
    // conditions at run time would not reach the list.
    static const QVector<LookUp> list = [&] {
        // The first statement finds a day's highest running number. The colon follows 9 in ASCII,
        // so the range from 261215 to 261215: takes in every number that begins with that day and
        // has digits after it, and an index can serve it. The text from the seventh character on
        // is the counter, 001 in 261215001, cast to 1. Counters with other characters are left
        // out, and 24 characters leave at most 18 digits, which fit a 64-bit integer. An empty day
        // gives 0.
        QVector<LookUp> all = {
            {QStringLiteral("next running number"),
             QStringLiteral("SELECT coalesce(max(CAST(substr(流水号, 7) AS INTEGER)), 0) FROM 收衣明细 "
                            "WHERE 流水号 > ? AND 流水号 < ? "
                            "AND substr(流水号, 7) NOT GLOB '*[^0-9]*' AND length(流水号) <= 24"),
             {QStringLiteral("261215"), QStringLiteral("261215:")}},
            {QStringLiteral("next line id"), QStringLiteral("SELECT coalesce(max(id), 0) FROM 收衣明细"), {}},
            {QStringLiteral("items on a tag"),
             QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE 衣架 = ? AND ") + inShop, {QStringLiteral("A17")}},
            {QStringLiteral("pickup by ticket or running number"),
             QStringLiteral("SELECT * FROM 收衣明细 WHERE (收衣单号 = ? OR 流水号 = ?) AND ") + inShop + QStringLiteral(" ORDER BY 收衣单号"),
             {1234, QStringLiteral("261215001")}},
            {QStringLiteral("pickup by card"),
             QStringLiteral("SELECT * FROM 收衣明细 WHERE 会员卡号 = ? AND ") + inShop + QStringLiteral(" ORDER BY 收衣单号"),
             {QStringLiteral("100123")}},
            {QStringLiteral("pickup by name"),
             QStringLiteral("SELECT * FROM 收衣明细 WHERE 顾客姓名 = ? AND ") + inShop + QStringLiteral(" ORDER BY 收衣单号"),
             {QStringLiteral("会员123")}},
            {QStringLiteral("pickup by phone"),
             QStringLiteral("SELECT * FROM 收衣明细 WHERE 联系电话 = ? AND ") + inShop + QStringLiteral(" ORDER BY 收衣单号"),
             {QStringLiteral("13910000123")}},
            {QStringLiteral("pickup by tag"),
             QStringLiteral("SELECT * FROM 收衣明细 WHERE 衣架 = ? AND ") + inShop + QStringLiteral(" ORDER BY 收衣单号"),
             {QStringLiteral("A17")}},
            {QStringLiteral("all in shop"),
             QStringLiteral("SELECT * FROM 收衣明细 WHERE ") + inShop + QStringLiteral(" ORDER BY 收衣日期"), {}},
            {QStringLiteral("live filter by name"),
             QStringLiteral("SELECT * FROM 收衣明细 WHERE ") + inShop + QStringLiteral(" AND 顾客姓名 LIKE ? ESCAPE '\\' ORDER BY 收衣日期"),
             {QStringLiteral("%会员12%")}},
            {QStringLiteral("taken already on a ticket"),
             QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE (收衣单号 = ? OR 流水号 = ?) AND 取走 = 1 AND 撤单标志 = '否'"),
             {1234, QStringLiteral("261215001")}},
            {QStringLiteral("arrears of a name"),
             QStringLiteral("SELECT coalesce(sum(总价格), 0) FROM 收衣明细 WHERE 顾客姓名 = ? AND ") + owed, {QStringLiteral("会员123")}},
            {QStringLiteral("arrears of a card"),
             QStringLiteral("SELECT coalesce(sum(总价格), 0) FROM 收衣明细 WHERE 会员卡号 = ? AND ") + owed, {QStringLiteral("100123")}},
            {QStringLiteral("arrears of a phone"),
             QStringLiteral("SELECT coalesce(sum(总价格), 0) FROM 收衣明细 WHERE 联系电话 = ? AND ") + owed, {QStringLiteral("13910000123")}},
            {QStringLiteral("arrears of a tag"),
             QStringLiteral("SELECT coalesce(sum(总价格), 0) FROM 收衣明细 WHERE 衣架 = ? AND ") + owed, {QStringLiteral("A17")}},
            {QStringLiteral("arrears list"),
             QStringLiteral("SELECT * FROM 收衣明细 WHERE ") + owed + QStringLiteral(" AND 收衣日期 >= ? AND 收衣日期 <= ? ORDER BY 收衣日期"),
             {from, to}},
            {QStringLiteral("arrears list of a name"),
             QStringLiteral("SELECT * FROM 收衣明细 WHERE ") + owed + QStringLiteral(" AND 顾客姓名 = ? ORDER BY 收衣日期"),
             {QStringLiteral("会员123")}},
            {QStringLiteral("unpaid"),
             QStringLiteral("SELECT * FROM 收衣明细 WHERE 付款情况 = '未付款' AND 收衣日期 >= ? AND 收衣日期 <= ? ORDER BY 收衣日期"), {from, to}},
            {QStringLiteral("unpaid of the period"),
             QStringLiteral("SELECT coalesce(sum(总价格), 0) FROM 收衣明细 WHERE 付款情况 = '未付款' AND 撤单标志 = '否' "
                            "AND 收衣日期 >= ? AND 收衣日期 <= ?"),
             {from, to}},
            {QStringLiteral("cancelled"),
             QStringLiteral("SELECT * FROM 收衣明细 WHERE 撤单标志 = '是' AND 收衣日期 >= ? AND 收衣日期 <= ? ORDER BY 收衣日期"), {from, to}},
            {QStringLiteral("past items of a card"),
             QStringLiteral("SELECT * FROM 收衣明细 WHERE 会员卡号 = ? AND 撤单标志 = '否' ORDER BY 收衣日期 DESC"), {QStringLiteral("100123")}},
            {QStringLiteral("past items of a walk-in"),
             QStringLiteral("SELECT * FROM 收衣明细 WHERE (顾客姓名 = ? OR 联系电话 = ?) AND 撤单标志 = '否' ORDER BY 收衣日期 DESC"),
             {QStringLiteral("会员123"), QStringLiteral("13910000123")}},
            {QStringLiteral("a quarter's lines"),
             QStringLiteral("SELECT * FROM 收衣明细 WHERE 收衣日期 >= ? AND 收衣日期 <= ? ORDER BY 收衣日期"), {from, to}},
        };
        all += takingsLookUps(from, to);
        all += performanceLookUps(from, to);
        // The builder is called twice, once for the text and once for the values. Both calls need
        // the same arguments, or the values would not belong to the statement.
        all << LookUp{QStringLiteral("active customers of the quarter"), reports::activeCustomersQuery(from, to, 100).sql,
                      reports::activeCustomersQuery(from, to, 100).params};
        // Each query is copied into the list, since the vector looped over is gone after the loop.
        for (const auto& [name, q] : orderViewQueries(from, to))
            all << LookUp{name, q.sql, q.params};
        return all;
    }();
    return list;
}

// Gives the order views' statements for a period, with names that tell the variants apart. Some
// entries ignore the period on purpose and cover every day, as a long history is where a poor plan
// costs most.
QVector<std::pair<QString, platform::BoundQuery>> orderViewQueries(const QDate& from, const QDate& to)
{
    using namespace reports;
    QVector<std::pair<QString, platform::BoundQuery>> list;
    const common::Period period = common::Period::days(from, to);
    // Narrows by date, payment and item name at once; the two filters beside it in the loop set
    // just the period, or nothing.
    OverviewFilter filtered;
    filtered.period = period;
    filtered.payment = PaymentState::Unpaid;
    filtered.itemName = QStringLiteral("衬衫");
    for (const auto& [name, f] : {std::pair{QStringLiteral("overview"), OverviewFilter{period, PaymentState::All, std::nullopt}},
                                  std::pair{QStringLiteral("overview, filtered"), filtered},
                                  std::pair{QStringLiteral("overview, everything"), OverviewFilter{}}}) {
        // The overview reads the items in the shop and those handed over with separate statements,
        // so each filter adds two entries.
        list.append({name + QStringLiteral(": in the shop"), overviewInShopQuery(f)});
        list.append({name + QStringLiteral(": handed over"), overviewHandedOverQuery(f)});
    }
    list.append({QStringLiteral("cancelled of a period"), cancelledQuery(period)});
    list.append({QStringLiteral("cancelled, all"), cancelledQuery(common::Period::everyDay())});
    // The star unwraps a result that can be empty, so the sample has to be a text the function
    // accepts as a ticket.
    list.append({QStringLiteral("cancelled of a ticket"), *linesOfTicket(LineSet::Cancelled, QStringLiteral("1234"))});
    list.append({QStringLiteral("cancelled of a card"), linesOfCard(LineSet::Cancelled, QStringLiteral("100123"))});
    list.append({QStringLiteral("cancelled containing"), linesContaining(LineSet::Cancelled, QStringLiteral("12"), ContainsPlan::ByDate)});
    // The plan is named by the caller, so the search by pairs and the search by date both get an
    // entry here. The texts differ too: four digits for the pairs, a Chinese character with two
    // digits for the date.
    list.append({QStringLiteral("order history containing, by the pairs"),
                 linesContaining(LineSet::NotCancelled, QStringLiteral("2468"), ContainsPlan::ByPairs)});
    list.append({QStringLiteral("order history containing, by date"),
                 linesContaining(LineSet::NotCancelled, QStringLiteral("员12"), ContainsPlan::ByDate)});
    list.append({QStringLiteral("order history, every line"), linesContaining(LineSet::NotCancelled, QString(), ContainsPlan::ByDate)});
    list.append({QStringLiteral("order history of a ticket"), *linesOfTicket(LineSet::NotCancelled, QStringLiteral("1234"))});
    list.append({QStringLiteral("order history of a card"), linesOfCard(LineSet::NotCancelled, QStringLiteral("100123"))});
    using H = HistoryFilter;
    // Each filter from here on starts from the defaults and sets just what its name tells. This
    // one and the next use the same period but apply it to different dates, intake here and pickup
    // there.
    H inShop;
    inShop.pickup = H::Pickup::InShop;
    inShop.period = period;
    inShop.dateMode = H::DateMode::Intake;
    H taken;
    taken.pickup = H::Pickup::Taken;
    taken.period = period;
    taken.dateMode = H::DateMode::Pickup;
    // The date mode is left at its default, which is the case the entry's name calls either date.
    H either;
    either.period = period;
    either.service = QStringLiteral("洗衣服务");
    either.method = H::Method::Cash;
    H unpaid;
    unpaid.payment = H::Payment::Unpaid;
    unpaid.customer = H::Customer::Member;
    // The same as inShop but without a period, so the date no longer narrows the search and the
    // pickup state alone has to.
    H inShopAll;
    inShopAll.pickup = H::Pickup::InShop;
    // The names here become the ends of the entries' names, so they must differ from one another
    // to keep the entries distinct.
    for (const auto& [name, f] : {std::pair{QStringLiteral("all dates"), H{}}, std::pair{QStringLiteral("in the shop, by intake"), inShop},
                                  std::pair{QStringLiteral("taken, by pickup"), taken},
                                  std::pair{QStringLiteral("cash of a service, either date"), either},
                                  std::pair{QStringLiteral("unpaid members"), unpaid},
                                  std::pair{QStringLiteral("in the shop, all dates"), inShopAll}})
        list.append({QStringLiteral("order history: ") + name, historyQuery(f)});
    return list;
}

}  // namespace testing
