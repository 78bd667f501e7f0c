// Every look-up of the counter over 收衣明细 reads through an index, on a shop
// whose lines are mostly taken, with and without the planner's statistics.

#include "lookupstatements.h"
#include "members/cardloss.h"
#include "members/memberledger.h"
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
#include "printrecorder.h"
#include "reports/customers/activecustomers.h"
#include "reports/performance/performance.h"
#include "reports/takings/takings.h"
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

#include <functional>
#include <mutex>

namespace {

/// The names of the partial indexes on 收衣明细: scanning one reads only the rows it holds.
QStringList partialIndexes(platform::Database& db)
{
    QStringList names;
    for (const platform::Row& r : db.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = '收衣明细'"))) {
        if (r.text(QStringLiteral("sql")).contains(QStringLiteral(" WHERE "), Qt::CaseInsensitive))
            names << r.text(QStringLiteral("name"));
    }
    return names;
}

/// The plan of a statement when it reads every line (a scan of the table or of
/// an index over every line); empty when it reads through an index. A scan of
/// a partial index reads only the rows it holds, and a contains-search may read
/// a covering index of the columns it searches. Parameters left out read as
/// null, which does not change the plan.
QString fullReadOfTheLines(platform::Database& db, const QString& sql, const platform::Params& params = {})
{
    static const QRegularExpression scan(
        QStringLiteral("^SCAN (?:TABLE )?收衣明细(?: AS \\S+)?(?: USING (?:COVERING )?INDEX (\\S+))?"));
    const QStringList partial = partialIndexes(db);
    auto explain = db.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    if (!params.isEmpty())
        explain->bindAll(params);
    QStringList plan;
    bool full = false;
    while (explain->next()) {
        const QString detail = explain->row().text(QStringLiteral("detail"));
        const auto m = scan.match(detail);
        // A contains-search (LIKE) can use no b-tree; reading a narrow
        // covering index instead of the lines is the best there is.
        const bool narrowContainsSearch =
            detail.contains(QStringLiteral(" USING COVERING INDEX ")) && sql.contains(QStringLiteral(" LIKE "));
        full = full || (m.hasMatch() && !partial.contains(m.captured(1)) && !narrowContainsSearch);
        plan << detail;
    }
    return full ? plan.join(QStringLiteral(" | ")) : QString();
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
                             orders::searchWalkIns(db, QStringLiteral("12"));
                             orders::searchWalkInsByPrefix(db, QStringLiteral("1391"));
                             orders::searchWalkInsByPrefix(db, QStringLiteral("会员12"));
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
                                                                {allDates, from, day, allSalespeople, QStringLiteral("业务员3")});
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
                             reports::settlementFigures(db, reports::Period::days(from, day));
                             reports::takingsSummary(db, reports::Period::days(day, day));
                             for (auto type : {reports::CustomerType::All, reports::CustomerType::Member,
                                               reports::CustomerType::WalkIn}) {
                                 const reports::Query all = reports::unpaidQuery(reports::Period::everyDay(), type);
                                 db.select(all.sql + QStringLiteral(" LIMIT 512"), all.params);
                                 const reports::Query some = reports::unpaidQuery(reports::Period::days(from, day), type);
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
    const QString full = fullReadOfTheLines(db, look.sql, look.params);
    if (!full.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1 reads every line: %2").arg(look.name, full)));
    // The statement itself runs.
    db.select(look.sql, look.params);
}

void QueryPlansTest::partialIndexesMatchTheInShopTest()
{
    // The in-shop partial indexes only serve queries that write the test the
    // same way: they must carry the shared predicate word for word.
    testing::TestShop shop;
    const QString sql =
        shop.db().scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '收衣明细_在店'")).toString();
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
        if (sql.contains(QStringLiteral("收衣明细")) && !statements.contains(sql))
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

    QVERIFY2(!statements.isEmpty(), "the action ran no statement over 收衣明细");
    for (const QString& sql : statements) {
        const QString full = fullReadOfTheLines(db, sql);
        if (!full.isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 reads every line:\n%2\n%3").arg(action.name, sql, full)));
    }
}

QTEST_MAIN(QueryPlansTest)
#include "tst_queryplans.moc"
