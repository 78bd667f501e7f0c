// Every look-up of the counter and every statement a window runs takes its
// index, on a shop whose lines are mostly taken, both on a file without the
// planner's statistics (as a shop's file is) and with them. PLANS_DUMP=1
// prints every plan.

#include "lookupstatements.h"
#include "members/cardloss.h"
#include "members/memberledger.h"
#include "members/cardhistory.h"
#include "members/memberlist.h"
#include "common/reportgrid.h"
#include "common/tagoccupancy.h"
#include "orders/intake/intakecustomer.h"
#include "orders/intake/intakereceipt.h"
#include "orders/intake/intakesave.h"
#include "orders/intake/numbering.h"
#include "orders/intake/ticketlookup.h"
#include "orders/pickup/arrears.h"
#include "orders/pickup/factory.h"
#include "orders/pickup/pickup.h"
#include "orders/pickup/qiankuanjiezhangfrm.h"
#include "platform/database/schemaindexes.h"
#include "printrecorder.h"
#include "reports/cashbook/cashbook.h"
#include "reports/customers/activecustomers.h"
#include "reports/customers/pointshistory.h"
#include "reports/performance/performance.h"
#include "reports/takings/takings.h"
#include "retail/goodsrecords.h"
#include "reports/orderviews/chedanlishifrm.h"
#include "reports/orderviews/danlishifrm.h"
#include "reports/orderviews/orderviewparts.h"
#include "reports/orderviews/orderviews.h"
#include "reports/orderviews/yewuyilanfrm.h"
#include "testshop.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <mutex>

namespace {

/// The partial indexes on the large tables that hold few of their rows (the
/// lines in the shop, unpaid, cancelled...): scanning one reads only those.
/// A partial index of nearly every row (the lines not cancelled) is not one.
QStringList smallPartialIndexes(platform::Database& db)
{
    QStringList names;
    for (const platform::Row& r : db.select(QStringLiteral(
             "SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name IN ('收衣明细', '收款记录')"))) {
        const QString sql = r.text(QStringLiteral("sql"));
        const qsizetype where = sql.indexOf(QStringLiteral(" WHERE "), 0, Qt::CaseInsensitive);
        if (where < 0)
            continue;
        const QString table = r.text(QStringLiteral("tbl_name"));
        const double held = db.scalar(QStringLiteral("SELECT count(*) FROM %1%2").arg(table, sql.mid(where))).toDouble();
        const double all = db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toDouble();
        if (held * 4 <= all)
            names << r.text(QStringLiteral("name"));
    }
    return names;
}

bool isPartial(platform::Database& db, const QString& index)
{
    return !index.isEmpty()
           && db.scalar(QStringLiteral("SELECT sql LIKE '% WHERE %' FROM sqlite_master WHERE name = ?"), {index}).toBool();
}

/// The partial indexes of few rows whose every condition the statement
/// carries word for word, so that it could read them alone.
QStringList usableSmallIndexes(platform::Database& db, const QString& sql)
{
    QStringList usable;
    for (const QString& name : smallPartialIndexes(db)) {
        const QString index = db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {name}).toString();
        const QString predicate = index.mid(index.indexOf(QStringLiteral(" WHERE "), 0, Qt::CaseInsensitive) + 7);
        bool all = true;
        for (const QString& term : predicate.split(QStringLiteral(" AND ")))
            all = all && sql.contains(term.trimmed());
        if (all)
            usable << name;
    }
    return usable;
}

/// The first column of an index.
QString leadingColumn(platform::Database& db, const QString& index)
{
    return db.select(QStringLiteral("PRAGMA index_info(\"%1\")").arg(index)).value(0).text(QStringLiteral("name"));
}

/// What is wrong with the plan of a statement over the large tables, with the
/// plan; empty when it is right. Wrong are:
/// - a scan of 收衣明细 or 收款记录 (the table or an index of every row), unless
///   the statement asks for every row (no WHERE), or it scans a partial index
///   of few rows, or a partial index for a statement with no date range, or a
///   narrow covering index for a contains-search, which can use no b-tree;
/// - for a statement limited to a range of days, a scan of any table (the day
///   indexes are there), partial indexes of few rows aside;
/// - a seek on yes/no and kind columns alone (撤单标志 = ? holds nearly every
///   line: without statistics the planner takes an equality for a few rows);
/// - for a statement over 收衣明细, 收款记录 or the kept name and phone pairs
///   read by pages (a report grid's page of 512 rows), a sort of every row it
///   selects before the first page comes (the order must come from an index;
///   the small books of a shop, such as the cash book by payer, may sort a
///   period's rows);
/// - a scan of the kept pairs' rows instead of their narrow index.
/// Parameters left out read as null, which does not change the plan.
QString wrongPlan(platform::Database& db, const QString& sql, const platform::Params& params = {})
{
    static const QRegularExpression scan(QStringLiteral("^SCAN (?:TABLE )?(\\S+)(?: AS \\S+)?(?: USING (?:COVERING )?INDEX (\\S+))?"));
    static const QRegularExpression flagsOnly(QStringLiteral(
        "^SEARCH .* USING (?:COVERING )?INDEX \\S+ \\((?:(?:撤单标志|取走|新卡|付款情况|顾客类型|类别)=\\?(?: AND |\\)$))+"));
    static const QRegularExpression seek(QStringLiteral("^SEARCH (?:TABLE )?\\S+(?: AS \\S+)? USING (?:COVERING )?INDEX (\\S+)"));
    static const QRegularExpression dayRange(QStringLiteral("日期 (?:BETWEEN|>=|<=|>|<) "));
    static const QStringList large = {QStringLiteral("收衣明细"), QStringLiteral("收款记录")};
    const QStringList small = smallPartialIndexes(db);
    const bool hasWhere = sql.contains(QStringLiteral(" WHERE "));
    const bool ofDays = dayRange.match(sql).hasMatch();
    static const QRegularExpression page(QStringLiteral("\\bLIMIT 512(?: OFFSET \\d+)?$"));
    const bool readByPages = page.match(sql.trimmed()).hasMatch();
    const bool readsLarge = std::any_of(large.begin(), large.end(), [&](const QString& t) { return sql.contains(t); });
    // The walk-in list reads the kept pairs by pages at every key.
    const bool pagedOrdered = readByPages && (readsLarge || sql.contains(platform::kCustomerPairs));
    auto explain = db.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    if (!params.isEmpty())
        explain->bindAll(params);
    QStringList plan;
    QString wrong;
    while (explain->next()) {
        const QString detail = explain->row().text(QStringLiteral("detail"));
        plan << detail;
        if (pagedOrdered && detail.startsWith(QStringLiteral("USE TEMP B-TREE FOR ORDER BY"))) {
            wrong = QStringLiteral("sorts every row it selects to show a page");
            continue;
        }
        if (flagsOnly.match(detail).hasMatch() && !small.contains(seek.match(detail).captured(1))) {
            wrong = QStringLiteral("seeks a yes/no column");
            continue;
        }
        // A range of a partial index of nearly every row, where one of few
        // serves the same range.
        const auto sought = seek.match(detail);
        if (sought.hasMatch() && !small.contains(sought.captured(1)) && isPartial(db, sought.captured(1))) {
            const QString column = leadingColumn(db, sought.captured(1));
            if (detail.contains(QStringLiteral("(%1>?").arg(column)) || detail.contains(QStringLiteral("(%1<?").arg(column))) {
                for (const QString& other : usableSmallIndexes(db, sql)) {
                    if (leadingColumn(db, other) == column)
                        wrong = QStringLiteral("reads %1 although %2 holds the rows").arg(sought.captured(1), other);
                }
                continue;
            }
        }
        const auto m = scan.match(detail);
        if (!m.hasMatch() || m.captured(1).startsWith(QStringLiteral("SUBQUERY")))
            continue;
        const QString table = m.captured(1);
        const QString index = m.captured(2);
        if (table == platform::kCustomerPairs && !detail.contains(QStringLiteral(" USING COVERING INDEX "))) {
            wrong = QStringLiteral("reads the rows of %1 instead of its index").arg(table);
            continue;
        }
        if (small.contains(index))
            continue;
        if (ofDays) {
            wrong = QStringLiteral("scans %1 for a range of days").arg(table);
            continue;
        }
        if (!large.contains(table) || !hasWhere)
            continue;
        const bool partial = isPartial(db, index);
        // A partial index of nearly every row is walked although the
        // statement names the condition of a small one (unpaid, in the shop).
        if (partial && !usableSmallIndexes(db, sql).isEmpty()) {
            wrong = QStringLiteral("walks %1 although a small index holds the rows").arg(index);
            continue;
        }
        // A contains-search (LIKE) can use no b-tree; reading a narrow
        // covering index instead of the rows is the best there is.
        const bool narrowContainsSearch =
            detail.contains(QStringLiteral(" USING COVERING INDEX ")) && sql.contains(QStringLiteral(" LIKE "));
        if (!partial && !narrowContainsSearch)
            wrong = QStringLiteral("reads every row of %1").arg(table);
    }
    if (qEnvironmentVariableIsSet("PLANS_DUMP"))
        qInfo("PLAN %s\n   => %s", qPrintable(sql), qPrintable(plan.join(QStringLiteral(" | "))));
    return wrong.isEmpty() ? QString() : wrong + QStringLiteral(": ") + plan.join(QStringLiteral(" | "));
}

/// Lines of the skewed shop that the window actions below work on.
struct Sample {
    QList<qint64> inShop;     ///< paid, still in the shop
    qint64 unpaidInShop = 0;  ///< unpaid, still in the shop
    QList<qint64> owed;       ///< handed over unpaid
    qint64 memberRow = 0;     ///< 会员信息 rowid of card 100123
};

Sample prepareSample(platform::Database& db)
{
    Sample s;
    const auto ids = [&](const QString& where) {
        QList<qint64> list;
        for (const platform::Row& r : db.select(QStringLiteral("SELECT id FROM 收衣明细 WHERE ") + where + QStringLiteral(" ORDER BY id LIMIT 3")))
            list << r.integer(QStringLiteral("id"));
        return list;
    };
    s.inShop = ids(common::kItemInShop + QStringLiteral(" AND 付款情况 = '已付款'"));
    s.unpaidInShop = ids(common::kItemInShop + QStringLiteral(" AND 付款情况 = '未付款'")).value(0);
    s.owed = ids(QStringLiteral("取走 = 1 AND 付款情况 = '未付款' AND 撤单标志 = '否'"));
    db.exec(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名) VALUES ('100123', '会员123'), ('100124', '会员124')"));
    s.memberRow = db.scalar(QStringLiteral("SELECT rowid FROM 会员信息 WHERE 会员卡号 = '100123'")).toLongLong();
    return s;
}

using orders::PickupCriterion;

/// The first page of a window's list, as its grid reads it.
void firstPage(platform::Database& db, const QString& sql, const platform::Params& params)
{
    db.select(QStringLiteral("SELECT * FROM (%1) LIMIT 512").arg(sql), params);
}

/// What the counter windows do to the lines, through the functions they call.
struct WindowAction {
    QString name;
    std::function<void(platform::Database&, const Sample&)> run;
};

const QVector<WindowAction>& windowActions()
{
    using platform::Database;
    const QDate day(2026, 12, 16);
    const QDate from(2026, 9, 16);
    const QList<std::pair<PickupCriterion, QString>> criteria = {
        {PickupCriterion::TicketOrRunning, QStringLiteral("261215001")}, {PickupCriterion::Card, QStringLiteral("100123")},
        {PickupCriterion::Name, QStringLiteral("会员123")},           {PickupCriterion::Phone, QStringLiteral("13910000123")},
        {PickupCriterion::Tag, QStringLiteral("A17")}};
    static QVector<WindowAction> list;
    if (!list.isEmpty())
        return list;
    // Pickup screen.
    list << WindowAction{QStringLiteral("pickup: exact searches"), [criteria](Database& db, const Sample&) {
                             for (const auto& [c, text] : criteria)
                                 orders::searchExact(db, c, text);
                             orders::searchExact(db, PickupCriterion::TicketOrRunning, QStringLiteral("1234"));
                         }};
    list << WindowAction{QStringLiteral("pickup: contains-searches"), [criteria](Database& db, const Sample&) {
                             for (const auto& [c, text] : criteria) {
                                 orders::searchFuzzy(db, c, text.left(2));
                                 orders::searchFuzzy(db, c, QString());
                             }
                         }};
    list << WindowAction{QStringLiteral("pickup: lists and the live filter"), [day, from](Database& db, const Sample&) {
                             orders::listAllAtPickup(db);
                             orders::listByIntakeDate(db, from, day);
                             orders::liveFilter(db, QStringLiteral("12"));
                         }};
    list << WindowAction{QStringLiteral("pickup: taken and taken unpaid"), [criteria](Database& db, const Sample&) {
                             orders::takenCount(db, QStringLiteral("1234"));
                             orders::takenCount(db, QStringLiteral("261215001"));
                             for (const auto& [c, text] : criteria)
                                 orders::takenUnpaid(db, c, text);
                         }};
    list << WindowAction{QStringLiteral("pickup: hand-over"), [day](Database& db, const Sample& s) {
                             db.runInTransaction([&] { orders::handOver(db, s.inShop, day); });
                         }};
    list << WindowAction{QStringLiteral("pickup: cancellation"), [day](Database& db, const Sample& s) {
                             orders::cancelItems(db, {s.unpaidInShop}, day);
                         }};
    list << WindowAction{QStringLiteral("pickup: item edits"), [](Database& db, const Sample& s) {
                             orders::moveToTag(db, s.inShop.value(0), QStringLiteral("B1"));
                             orders::setStoragePlace(db, s.inShop.value(0), QStringLiteral("三号架"));
                             orders::setTicketCustomerName(db, s.inShop.value(1), QStringLiteral("张三"));
                             orders::setTicketPhone(db, s.inShop.value(1), QStringLiteral("13800000000"));
                         }};
    // Arrears, at the pickup screen and in their own window.
    list << WindowAction{QStringLiteral("arrears: settling"), [day](Database& db, const Sample& s) {
                             orders::unpaidTotal(db, s.owed);
                             orders::ArrearsPayment p;
                             p.window = orders::ArrearsWindow::Settlement;
                             p.ids = s.owed;
                             p.date = day;
                             db.runInTransaction([&] { orders::settleArrears(db, p); });
                         }};
    list << WindowAction{QStringLiteral("arrears window: lists"), [day, from](Database& db, const Sample&) {
                             const std::optional<std::pair<QDate, QDate>> none;
                             const std::optional<std::pair<QDate, QDate>> quarter = std::make_pair(from, day);
                             orders::unpaidTakenItems(db, none, 0, std::nullopt);
                             orders::unpaidTakenItems(db, quarter, 0, std::nullopt);
                             const QStringList values = {QStringLiteral("100123"), QStringLiteral("会员123"),
                                                         QStringLiteral("13910000123"), QStringLiteral("1234")};
                             for (int c = 0; c < values.size(); ++c) {
                                 orders::unpaidTakenItems(db, none, c, values.at(c));
                                 orders::unpaidTakenItems(db, quarter, c, values.at(c));
                             }
                         }};
    // The factory window.
    list << WindowAction{QStringLiteral("factory: lists, send and return"), [day, from](Database& db, const Sample& s) {
                             orders::factoryList(db, false);
                             orders::factoryList(db, true);
                             orders::factoryList(db, false, from, day);
                             orders::factoryList(db, true, from, day);
                             const QString batch = QStringLiteral("2612169530123");
                             db.runInTransaction([&] { orders::sendToFactory(db, s.inShop, batch, orders::FactoryLineParts()); });
                             orders::factoryBatch(db, batch);
                             db.runInTransaction([&] { orders::returnFromFactory(db, s.inShop); });
                         }};
    // The intake screen.
    list << WindowAction{QStringLiteral("intake: numbers"), [](Database& db, const Sample&) {
                             orders::NextRunningNumber(db, QDate(2026, 12, 15));
                             orders::NextLineId(db);
                         }};
    list << WindowAction{QStringLiteral("intake: walk-in customers"), [](Database& db, const Sample&) {
                             // More pairs than a page, so that the list counts them apart.
                             db.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 顾客姓名, 联系电话, 收衣日期, 撤单标志) WITH RECURSIVE "
                                                    "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) SELECT 90000 + i, "
                                                    "'散客' || i, '1380000' || i, '2026-12-01', '否' FROM n"));
                             // The list as the intake screen reads it: the pairs read ahead, then
                             // each key's first page and count.
                             common::ReportGrid walkIns;
                             const platform::BoundQuery ahead = orders::walkInReadAhead(db);
                             walkIns.readAhead(ahead.sql, ahead.params);
                             for (const QString& key : {QStringLiteral("12"), QStringLiteral("2468"), QStringLiteral("员12"), QString()}) {
                                 const platform::BoundQuery q = orders::walkInSearch(db, key);
                                 walkIns.setQuery(q.sql, q.params);
                                 QVERIFY(walkIns.waitForRead());
                             }
                             orders::lastPhoneForName(db, QStringLiteral("会员123"));
                             orders::lastNameForPhone(db, QStringLiteral("13910000123"));
                         }};
    list << WindowAction{QStringLiteral("intake: past items"), [](Database& db, const Sample&) {
                             orders::pastItems(db, true, QStringLiteral("100123"), QString(), QString());
                             orders::pastItems(db, false, QString(), QStringLiteral("会员123"), QStringLiteral("13910000123"));
                             orders::pastItems(db, false, QString(), QStringLiteral("会员123"), QString());
                             orders::pastItems(db, false, QString(), QString(), QStringLiteral("13910000123"));
                         }};
    list << WindowAction{QStringLiteral("intake: a saved ticket's items"), [](Database& db, const Sample&) {
                             orders::FindTicketItems(db, QStringLiteral("1234"), true);
                             orders::FindTicketItems(db, QStringLiteral("261215001"));
                         }};
    list << WindowAction{QStringLiteral("intake: save and receipt"), [](Database& db, const Sample&) {
                             orders::SaveLine line;
                             line.service = QStringLiteral("洗衣服务");
                             line.itemName = QStringLiteral("衬衫");
                             line.listPrice = line.unitPrice = line.total = QStringLiteral("20");
                             line.discount = QStringLiteral("10");
                             line.quantity = QStringLiteral("1");
                             line.points = QStringLiteral("0");
                             line.tag = QStringLiteral("A17");
                             orders::SaveTicket ticket;
                             ticket.rows = {line};
                             ticket.memberCustomer = ticket.memberGroupEnabled = false;
                             ticket.walkInName = QStringLiteral("会员123");
                             ticket.walkInPhone = QStringLiteral("13910000123");
                             ticket.intakeDate = QDate(2026, 12, 16);
                             ticket.expectedPickup = QDate(2026, 12, 19);
                             const orders::SavedIntake saved = orders::WriteIntakeTicket(db, ticket, {});
                             admin::PrintSettings settings;
                             settings.width = QStringLiteral("80");
                             orders::PrintIntakeReceipt(settings, saved.ticketNumber, QString(), QStringLiteral("正常取件"));
                         }};
    list << WindowAction{QStringLiteral("tags: occupancy"), [](Database& db, const Sample&) {
                             common::TagOccupancy::releaseTagIfLast(db, QStringLiteral("A17"));
                             db.runInTransaction([&] { common::TagOccupancy::rename(db, QStringLiteral("A18"), QStringLiteral("C18")); });
                         }};
    // The salesperson report's totals, in its four states.
    list << WindowAction{QStringLiteral("performance: intake totals"), [day, from](Database& db, const Sample&) {
                             for (const bool allDates : {true, false}) {
                                 for (const bool allSalespeople : {true, false})
                                     reports::salespersonTotals(db, reports::PerformanceKind::Intake,
                                                                {allDates ? common::Period::everyDay() : common::Period::days(from, day),
                                                                 allSalespeople, QStringLiteral("业务员3")});
                             }
                         }};
    // The order views: their drop-down lists, the correction, and what their grids read.
    list << WindowAction{QStringLiteral("order views: drop-down lists and the correction"), [](Database& db, const Sample& s) {
                             for (const char* column : {"服务项目", "服装类型", "服装颜色", "品牌", "附件"})
                                 reports::distinctLineValues(db, QString::fromUtf8(column));
                             reports::correctInShopLine(db, s.inShop.value(0), reports::LineCorrection{});
                         }};
    list << WindowAction{QStringLiteral("order views: the windows' grids"), [](Database&, const Sample&) {
                             reports::Tyewuyilan overview;
                             overview.BitBtn2->click();
                             reports::Tchedanlishi cancelled;
                             cancelled.BitBtn1->click();

                             reports::Tdanlishi history;
                             history.BitBtn1->click();
                             history.Edit1->setText(QStringLiteral("1234"));
                             history.searches.ticket->flush();
                             history.Edit2->setText(QStringLiteral("100123"));
                             history.searches.card->flush();
                             // The grids read on workers: their statements are watched there too.
                             for (QWidget* w : std::initializer_list<QWidget*>{&overview, &cancelled, &history}) {
                                 for (common::ReportGrid* g : w->findChildren<common::ReportGrid*>())
                                     g->waitForFooter();
                             }
                         }};
    // Members.
    list << WindowAction{QStringLiteral("members: card replacement"), [day](Database& db, const Sample&) {
                             members::LedgerStamp stamp{day, QStringLiteral("9:05:03"), QStringLiteral("0001")};
                             db.runInTransaction([&] {
                                 members::replaceCard(db, QStringLiteral("100124"), QStringLiteral("900124"), QStringLiteral("会员124"), 0, stamp);
                             });
                         }};
    // Takings report, settlement statement, unpaid statistics.
    list << WindowAction{QStringLiteral("reports: settlement and unpaid"), [day, from](Database& db, const Sample&) {
                             reports::settlementFigures(db, common::Period::days(from, day));
                             reports::takingsSummary(db, common::Period::days(day, day));
                             for (auto type : {reports::CustomerType::All, reports::CustomerType::Member,
                                               reports::CustomerType::WalkIn}) {
                                 const platform::BoundQuery all = reports::unpaidQuery(common::Period::everyDay(), type);
                                 db.select(all.sql + QStringLiteral(" LIMIT 512"), all.params);
                                 const platform::BoundQuery some = reports::unpaidQuery(common::Period::days(from, day), type);
                                 db.select(some.sql + QStringLiteral(" LIMIT 512"), some.params);
                             }
                         }};
    list << WindowAction{QStringLiteral("members: deletion"), [](Database& db, const Sample& s) {
                             db.runInTransaction([&] { members::deleteMember(db, s.memberRow); });
                         }};
    // Reports.
    list << WindowAction{QStringLiteral("reports: active customers"), [day, from](Database& db, const Sample&) {
                             reports::activeCustomers(db, from, day, 0);
                             reports::activeCustomers(db, day, day, -1);
                         }};
    list << WindowAction{QStringLiteral("reports: takings lists"), [day, from](Database& db, const Sample&) {
                             for (const common::Period& p : {common::Period::days(day, day), common::Period::days(from, day)}) {
                                 reports::takingsSummary(db, p);
                                 const platform::BoundQuery lines = reports::takingsLinesQuery(p);
                                 firstPage(db, lines.sql, lines.params);
                             }
                         }};
    list << WindowAction{QStringLiteral("reports: cash book of a period"), [day, from](Database& db, const Sample&) {
                             reports::CashBookFilter f;
                             f.period = common::Period::days(from, day);
                             for (const auto kind : {reports::CashBookFilter::Kind::All, reports::CashBookFilter::Kind::Expense}) {
                                 f.kind = kind;
                                 const platform::BoundQuery q = reports::cashBookQuery(f);
                                 firstPage(db, q.sql, q.params);
                             }
                         }};
    list << WindowAction{QStringLiteral("performance: the four detail lists and totals"), [day, from](Database& db, const Sample&) {
                             using reports::PerformanceKind;
                             for (const PerformanceKind kind :
                                  {PerformanceKind::Intake, PerformanceKind::NewCards, PerformanceKind::OldCards, PerformanceKind::Goods}) {
                                 for (const bool allDates : {true, false}) {
                                     for (const bool everyone : {true, false}) {
                                         const reports::PerformanceFilter f{
                                             allDates ? common::Period::everyDay() : common::Period::days(from, day), everyone,
                                             QStringLiteral("业务员3")};
                                         reports::salespersonTotals(db, kind, f);
                                         const platform::BoundQuery rows = reports::detailQuery(kind, f);
                                         firstPage(db, rows.sql, rows.params);
                                     }
                                 }
                             }
                         }};
    list << WindowAction{QStringLiteral("reports: points history of a period"), [day, from](Database& db, const Sample&) {
                             reports::PointsFilter f;
                             f.period = common::Period::days(from, day);
                             const platform::BoundQuery q = reports::pointsHistoryQuery(f);
                             firstPage(db, q.sql, q.params);
                         }};
    list << WindowAction{QStringLiteral("reports: the overview's other lists and cancelled lines of a period"),
                         [day, from](Database& db, const Sample&) {
                             const common::Period period = common::Period::days(from, day);
                             for (const platform::BoundQuery& q :
                                  {reports::overviewRechargeQuery(true, period), reports::overviewRechargeQuery(false, period),
                                   reports::overviewGoodsSaleQuery(period), reports::cancelledQuery(period),
                                   reports::overviewInShopQuery(reports::OverviewFilter{period, reports::PaymentState::All, std::nullopt}),
                                   reports::overviewHandedOverQuery(reports::OverviewFilter{period, reports::PaymentState::Unpaid, std::nullopt})})
                                 firstPage(db, q.sql, q.params);
                         }};
    // Goods records and card histories.
    list << WindowAction{QStringLiteral("retail: goods records of a period"), [day, from](Database& db, const Sample&) {
                             retail::RecordFilter f;
                             f.period = common::Period::days(from, day);
                             for (const platform::BoundQuery& q : {retail::salesQuery(f), retail::salesSumsQuery(f), retail::stockInQuery(f)})
                                 firstPage(db, q.sql, q.params);
                             retail::salesProfit(db, f);
                         }};
    list << WindowAction{QStringLiteral("members: card histories of a period"), [day, from](Database& db, const Sample&) {
                             members::CardHistoryFilter f;
                             f.period = common::Period::days(from, day);
                             for (const auto kind : {members::RechargeKind::All, members::RechargeKind::NewCard}) {
                                 f.kind = kind;
                                 const members::HistoryQuery q = members::rechargeHistoryQuery(f);
                                 firstPage(db, q.list, q.params);
                                 members::distinctCards(db, q);
                             }
                             const members::HistoryQuery use = members::cardUseHistoryQuery(f);
                             firstPage(db, use.list, use.params);
                         }};
    return list;
}

/// Every row twice: without and with the planner's statistics.
void addRowsWithAndWithoutStatistics(const QStringList& names)
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("analysed");
    for (int i = 0; i < names.size(); ++i) {
        QTest::newRow(qPrintable(names.at(i))) << i << false;
        QTest::newRow(qPrintable(names.at(i) + QStringLiteral(", analysed"))) << i << true;
    }
}

/// The skewed shop, analysed or not.
platform::Database& skewedShop(testing::TestShop& shop, bool analysed)
{
    platform::Database& db = shop.db();
    testing::fillSkewedShop(db);
    if (analysed)
        db.execScript(QStringLiteral("ANALYZE"));
    return db;
}

}  // namespace

class QueryPlansTest : public QObject {
    Q_OBJECT
private slots:
    void noScanOfTheLines_data();
    void noScanOfTheLines();
    void partialIndexesMatchTheInShopTest();
    void windowsReadTheLinesThroughIndexes_data();
    void windowsReadTheLinesThroughIndexes();
    void tagArrearsSeekTheUnpaidLines_data();
    void tagArrearsSeekTheUnpaidLines();
};

void QueryPlansTest::noScanOfTheLines_data()
{
    QStringList names;
    for (const testing::LookUp& look : testing::counterLookUps())
        names << look.name;
    addRowsWithAndWithoutStatistics(names);
}

void QueryPlansTest::noScanOfTheLines()
{
    QFETCH(int, which);
    QFETCH(bool, analysed);
    testing::TestShop shop;
    platform::Database& db = skewedShop(shop, analysed);
    const testing::LookUp& look = testing::counterLookUps().at(which);
    const QString full = wrongPlan(db, look.sql, look.params);
    if (!full.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1 %2").arg(look.name, full)));
    // The statement itself runs.
    db.select(look.sql, look.params);
}

void QueryPlansTest::partialIndexesMatchTheInShopTest()
{
    // The in-shop partial indexes only serve queries that write the test the
    // same way: they must carry the shared predicate word for word.
    testing::TestShop shop;
    const QString sql =
        shop.db().scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '收衣明细_在店_收衣日期'")).toString();
    QVERIFY(sql.endsWith(QStringLiteral("WHERE ") + common::kItemInShop));
}

void QueryPlansTest::tagArrearsSeekTheUnpaidLines_data()
{
    addRowsWithAndWithoutStatistics({QStringLiteral("taken unpaid on a tag")});
}

void QueryPlansTest::tagArrearsSeekTheUnpaidLines()
{
    // A tag is reused for years: its check for taken unpaid items must seek
    // the few unpaid lines, not walk every line the tag ever carried.
    QFETCH(bool, analysed);
    testing::TestShop shop;
    platform::Database& db = skewedShop(shop, analysed);
    QString sql;
    db.setStatementObserver([&](const QString& text) { sql = text; });
    orders::takenUnpaid(db, PickupCriterion::Tag, QStringLiteral("a12"));
    db.setStatementObserver({});
    auto explain = db.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    QStringList plan;
    while (explain->next())
        plan << explain->row().text(QStringLiteral("detail"));
    QVERIFY2(plan.join(QLatin1Char(' ')).contains(QStringLiteral("INDEX 收衣明细_未付款_衣架 (衣架=? AND 取走=?)")),
             qPrintable(plan.join(QStringLiteral(" | "))));
}

void QueryPlansTest::windowsReadTheLinesThroughIndexes_data()
{
    QStringList names;
    for (const WindowAction& action : windowActions())
        names << action.name;
    addRowsWithAndWithoutStatistics(names);
}

void QueryPlansTest::windowsReadTheLinesThroughIndexes()
{
    // The statements are those the functions themselves run, watched on the
    // connection as they start, so a changed statement is checked as it is.
    QFETCH(int, which);
    QFETCH(bool, analysed);
    testing::TestShop shop;
    platform::Database& db = skewedShop(shop, analysed);
    const Sample sample = prepareSample(db);
    const WindowAction& action = windowActions().at(which);
    // Receipts are printed (to the recorder) whenever a window asks.
    shop.prompts().defaultAnswer = seams::Answer::Yes;
    testing::PrintRecorder printer;

    QStringList statements;
    std::mutex seen;
    const auto observe = [&](const QString& sql) {
        const std::lock_guard<std::mutex> lock(seen);
        if (!statements.contains(sql) && !sql.startsWith(QStringLiteral("EXPLAIN ")))
            statements << sql;
    };
    db.setStatementObserver(observe);
    common::gridReadObserver() = observe;
    const auto stopWatching = [&] {
        db.setStatementObserver({});
        common::gridReadObserver() = {};
    };
    try {
        action.run(db, sample);
    } catch (...) {
        stopWatching();
        throw;
    }
    stopWatching();

    QVERIFY2(!statements.isEmpty(), "the action ran no statement");
    for (const QString& sql : statements) {
        const QString full = wrongPlan(db, sql);
        if (!full.isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1:\n%2\n%3").arg(action.name, sql, full)));
    }
}

QTEST_MAIN(QueryPlansTest)
#include "tst_queryplans.moc"
