// Times the closing of the day on generated shops of 100 000 and 1 000 000
// intake lines with half as many money-ledger rows (500 000 at the large
// size): the takings report for one day and for all dates, the settlement
// statement for a month, the unpaid statistics and the cash-book report, each
// as the window or function runs it, next to its statements run bare through
// libsqlcipher on a connection of its own, with the ratio. Then the detail
// report (打印明细报表) for a quarter and a year: the window's part from the
// click till the preview has its source, the rows gathered on the worker next
// to the same statement run bare, the pages drawn, and the whole preview from
// the click till its last page is shown, with the window's longest freeze
// and the program's resident memory while it is shown and once it has closed.
//
// Usage: bench_takings [detail] [intake lines ...], default 100000 1000000;
// with "detail" only the detail reports are run.

#include "common/reportgrid.h"
#include "common/session.h"
#include "platform/database/database.h"
#include "platform/database/schemaindexes.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"
#include "platform/pdf/reportpdf.h"
#include "platform/preview/a4preview.h"
#include "platform/preview/reportpreview.h"
#include "platform/print/previewprogress.h"
#include "platform/threads/memory.h"
#include "reports/takings/baobiaofrm.h"
#include "reports/cashbook/cashbook.h"
#include "reports/takings/takings.h"
#include "reports/takings/weifutongjifrm.h"
#include "reports/cashbook/zhichubaobiaofrm.h"
#include "freezemeter.h"
#include "largeshop.h"
#include "testshop.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

namespace {

double timeMs(const std::function<void()>& work, int runs = 3) { return testing::bestOfMs(work, runs); }

void compare(const QString& name, double program, double bare) { testing::printComparison(name, program, bare, 52); }

// Statements through the library alone, on a connection of its own: prepare,
// bind, step through every row reading every column, finalize.
class BareConnection {
public:
    /// The page cache as the program sets it: 64 MiB on the counter's
    /// connection, 4 MiB on the one that reads a large list's sums.
    explicit BareConnection(int cacheKb = 65536)
    {
        sqlite3_open_v2(QFile::encodeName(platform::databasePath()).constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        const QByteArray key = platform::databasePassword().toUtf8();
        sqlite3_key(db_, key.constData(), key.size());
        sqlite3_exec(db_, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, QByteArray("PRAGMA cache_size = -" + QByteArray::number(cacheKb)).constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    }
    ~BareConnection() { sqlite3_close_v2(db_); }
    BareConnection(const BareConnection&) = delete;
    BareConnection& operator=(const BareConnection&) = delete;

    qint64 rows(const QString& sql, const platform::Params& params = {})
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        sqlite3_prepare_v2(db_, text.constData(), text.size(), &st, nullptr);
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params.at(i);
            const QByteArray b = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toUtf8() : v.toString().toUtf8();
            sqlite3_bind_text(st, i + 1, b.constData(), b.size(), SQLITE_TRANSIENT);
        }
        qint64 n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                seen_ += sqlite3_column_type(st, c) == SQLITE_TEXT ? sqlite3_column_bytes(st, c) : sqlite3_column_int64(st, c);
        }
        sqlite3_finalize(st);
        return n;
    }

private:
    sqlite3* db_ = nullptr;
    qint64 seen_ = 0;
};

// About 550 intake lines a day (1 000 000 lines are five years), the ledger
// half as many rows over the same days, the cash book one row in 100.
struct Shop {
    int lines = 0;
    QDate first;
    QDate last;  ///< the day before the clock's day, a full day of history
};

Shop generate(platform::Database& db, int lines)
{
    auto* rng = QRandomGenerator::global();
    Shop shop{lines, {}, QDate(2026, 12, 15)};
    const int span = std::max(90, lines / 550);
    shop.first = shop.last.addDays(-span + 1);
    const int members = std::max(1000, lines / 15);
    const QStringList types{QStringLiteral("金卡"), QStringLiteral("银卡"), QStringLiteral("普通卡")};
    const QStringList operators{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003"), QStringLiteral("0004")};
    auto member = db.prepare(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 会员类型, 折扣, 卡内金额, 起用日期) VALUES (?,?,?,9,?,?)"));
    auto recharge = db.prepare(QStringLiteral(
        "INSERT INTO 充值记录 (会员卡号, 姓名, 日期, 时间, 充值金额, 实收金额, 经手人, 新卡) VALUES (?,?,?,'10:00:00',?,?,?,?)"));
    for (int i = 0; i < members; ++i) {
        const QDate day = shop.first.addDays(qint64(i) * span / members);
        member->reset();
        member->bindAll({QString::number(100000 + i), QStringLiteral("会员%1").arg(i), types[i % 3], 100.0, day});
        member->execute();
        recharge->reset();
        recharge->bindAll({QString::number(100000 + i), QStringLiteral("会员%1").arg(i), day, 100.0, 100.0, operators[i % 4], 1});
        recharge->execute();
    }
    auto item = db.prepare(QStringLiteral(
        "INSERT INTO 收衣明细 (id, 收衣单号, 流水号, 会员卡号, 顾客姓名, 顾客类型, 服务项目, 服装类型, 价格, 数量, 总价格, 付款情况, 取走, "
        "收衣日期, 收衣时间, 收衣经手人, 撤单标志) VALUES (?,?,?,?,?,?,'洗衣服务','衬衫',?,1,?,?,?,?,'10:00:00','0001',?)"));
    auto payment = db.prepare(QStringLiteral("INSERT INTO 收款记录 (金额, 日期, 时间, 类别, 经手人, 卡号, 姓名, 优惠) VALUES (?,?,'10:00:00',?,?,?,?,?)"));
    auto book = db.prepare(QStringLiteral(
        "INSERT INTO 日常支出记录 (支出金额, 提款人, 经手人, 支出说明, 日期, 时间) VALUES (?,?,'王',?,?,'11:00:00')"));
    const QStringList kinds{QStringLiteral("现金"), QStringLiteral("现金"), QStringLiteral("充值"), QStringLiteral("现金-补收"),
                            QStringLiteral("现金-商品销售"), QStringLiteral("现金-撤单")};
    for (int i = 0; i < lines; ++i) {
        const QDate day = shop.first.addDays(qint64(i) * span / lines);
        const int card = rng->bounded(members);
        const bool walkIn = rng->bounded(4) == 0;
        const double price = 10 + rng->bounded(40);
        const bool inShop = day.daysTo(shop.last) <= 10;
        item->reset();
        item->bindAll({i + 1, i / 3 + 1, day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0')),
                       walkIn ? QString() : QString::number(100000 + card),
                       walkIn ? QStringLiteral("散客%1").arg(card) : QStringLiteral("会员%1").arg(card),
                       walkIn ? QStringLiteral("散客") : QStringLiteral("会员"), price, price,
                       rng->bounded(50) == 0 ? QStringLiteral("未付款") : QStringLiteral("已付款"), inShop ? 0 : 1, day,
                       rng->bounded(100) == 0 ? QStringLiteral("是") : QStringLiteral("否")});
        item->execute();
        if (i % 2 == 0) {
            const QString& kind = kinds[(i / 2) % kinds.size()];
            payment->reset();
            payment->bindAll({kind == QStringLiteral("现金-撤单") ? -price : price, day, kind, operators[(i / 2) % 4],
                              walkIn ? QString() : QString::number(100000 + card), QStringLiteral("会员%1").arg(card), double(i / 3 + 1)});
            payment->execute();
        }
        if (i % 100 == 0) {
            book->reset();
            book->bindAll({i % 300 == 0 ? 50.0 : -20.0, QStringLiteral("付款人%1").arg(i % 37), QStringLiteral("说明%1").arg(i % 11), day});
            book->execute();
        }
    }
    return shop;
}

// The parameters of a statement that a period limits: the period's two days
// for each pair of places.
platform::Params periodParams(const QString& sql, const common::Period& period)
{
    platform::Params params;
    for (int i = 0; i + 1 < sql.count(QLatin1Char('?')); i += 2)
        params << period.from << period.to;
    return params;
}

// The statements a call runs, caught as it runs them once.
QStringList statementsOf(platform::Database& db, const std::function<void()>& run)
{
    QStringList sql;
    db.setStatementObserver([&](const QString& text) { sql << text; });
    run();
    db.setStatementObserver({});
    return sql;
}

// A window's query as the operator runs it, next to the statements it ran on
// the counter's connection run bare, plus, for a list of 5 000 rows or more
// whose footer sums the grid reads on a connection of its own, that sum over
// a fresh bare connection (key derivation included, as the grid's has it).
void compareWindow(platform::Database& db, BareConnection& bare, const QString& name, const std::function<void()>& run,
                   const std::function<platform::Params(const QString&)>& paramsOf, const common::ReportGrid* grid,
                   const QString& summedField, const QString& listSql, const platform::Params& listParams)
{
    const QStringList sql = statementsOf(db, run);
    const bool backgroundSum = grid->rowCount() >= 5000;
    compare(name, timeMs(run), timeMs([&] {
                for (const QString& s : sql)
                    bare.rows(s, paramsOf(s));
                if (backgroundSum) {
                    BareConnection fresh(4096);
                    fresh.rows(QStringLiteral("SELECT total(%1) FROM (%2)").arg(summedField, listSql), listParams);
                }
            }));
    std::printf("  (%d rows listed%s)\n", grid->rowCount(), backgroundSum ? ", footer sums read in the background" : "");
}

double elapsedMs(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e6; }

// 打印明细报表 over period, the takings window's query landed first.
void benchDetailReport(reports::Tbaobiao& window, const QString& name, const common::Period& period)
{
    window.CheckBox1->setChecked(false);
    window.DateTimePicker1->setDate(period.from);
    window.DateTimePicker2->setDate(period.to);
    window.runQuery();
    window.DBGridEh2->waitForFooter();
    window.hasPeriod();
    const int rows = window.DBGridEh2->rowCount();
    const common::ReportGrid::ExportSource list = window.DBGridEh2->exportSource();
    QCoreApplication::processEvents();

    // The click, till the preview is handed its source.
    platform::PreviewSource source;
    platform::setA4SourcePreviewer([&source](platform::PreviewSource handed, QWidget*) { source = std::move(handed); });
    testing::FreezeMeter meter;
    QElapsedTimer clock;
    meter.start();
    clock.start();
    window.BitBtn1->click();
    const double handed = elapsedMs(clock);
    const double handedFreeze = meter.stop();
    platform::setA4SourcePreviewer({});

    // The source's parts on a worker, as the preview runs them.
    QString error;
    platform::PreviewProgress progress;
    double gathered = 0;
    double drawn = 0;
    QByteArray pdf;
    std::thread([&] {
        QElapsedTimer c;
        c.start();
        source.gather(progress, &error);
        gathered = elapsedMs(c);
        c.start();
        pdf = source.pdf(source.layout, progress, &error);
        drawn = elapsedMs(c);
    }).join();
    // The same statement bare, on a fresh connection (the key derived, as the gather's is).
    QElapsedTimer c;
    c.start();
    {
        BareConnection fresh(4096);
        fresh.rows(list.sql, list.params);
    }
    const double bare = elapsedMs(c);
    // Of which the opening of a read-only connection (the key derived).
    const auto opener = platform::db().readOnlyOpener();
    const double opening = timeMs([&] { opener(); });
    const int pages = [&pdf] {
        const auto doc = platform::ReportPdf::load(pdf, false);
        return doc ? doc->pageCount() : 0;
    }();

    // The whole preview: the click till the last page is shown.
    source = {};
    pdf.clear();
    pdf.squeeze();
    const long residentBefore = testing::residentKb();
    long residentShown = residentBefore;
    int shown = 0;
    double ready = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        residentShown = std::max(residentShown, testing::residentKb());
        auto* preview = qobject_cast<platform::ReportPreview*>(QApplication::activeModalWidget());
        if (!preview || !preview->isReady())
            return;
        if (ready == 0)
            ready = elapsedMs(clock);
        if (preview->currentPage() != preview->pageCount())
            preview->showPage(preview->pageCount());
        if (!preview->pageIsDrawn(preview->pageCount()))
            return;
        shown = preview->pageCount();
        poll.stop();
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    poll.start(5);
    meter.start();
    clock.start();
    window.BitBtn1->click();
    const double whole = elapsedMs(clock);
    const double wholeFreeze = meter.stop();
    // What the closed preview left to the event loop, and a moment for what
    // its threads give back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(500);
    const long residentAfter = testing::residentKb();

    std::printf("%s: %d rows, %d pages%s\n", qPrintable(name), rows, pages,
                error.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + error + QLatin1Char(')')));
    std::printf("  click till the preview has its source %9.2f ms, longest freeze %.1f ms\n", handed, handedFreeze);
    compare(QStringLiteral("  rows gathered on the worker"), gathered, bare);
    std::printf("  (both open a connection of their own: %.1f ms of it)\n", opening);
    std::printf("  pages drawn on the worker             %9.1f ms\n", drawn);
    std::printf("  preview: pages in hand %.1f ms, last page shown %.1f ms (%d pages), longest freeze %.1f ms\n",
                ready, whole, shown, wholeFreeze);
    std::printf("  resident memory: +%ld MiB while shown, +%ld MiB once closed (program at %ld MiB)\n",
                (residentShown - residentBefore) / 1024, (residentAfter - residentBefore) / 1024, residentAfter / 1024);
}

// 打印明细报表 for a quarter and for a year of the shop.
void benchDetailReports(const Shop& shop)
{
    reports::Tbaobiao window;
    window.show();
    benchDetailReport(window, QStringLiteral("takings detail report, a quarter"),
                      common::Period::days(shop.last.addDays(-89), shop.last));
    benchDetailReport(window, QStringLiteral("takings detail report, a year"),
                      common::Period::days(shop.last.addDays(-364), shop.last));
}

void benchShop(int lines, bool detailOnly)
{
    testing::TestShop folder;
    auto& db = folder.db();
    QElapsedTimer made;
    made.start();
    const Shop shop = [&] {
        Shop s;
        db.runInTransaction([&] { s = generate(db, lines); });
        return s;
    }();
    // A shop's own file has no planner statistics: time it as it is.
    testing::forgetPlannerStatistics(db);
    folder.reopenDatabase();
    auto& big = folder.db();
    std::printf("\nshop of %d intake lines, %lld ledger rows, %lld cash-book rows (made in %.1f s)\n", lines,
                big.scalar(QStringLiteral("SELECT count(*) FROM 收款记录")).toLongLong(),
                big.scalar(QStringLiteral("SELECT count(*) FROM 日常支出记录")).toLongLong(), made.elapsed() / 1000.0);
    std::printf("%-52s %13s %13s %8s\n", "", "program", "bare SQL", "ratio");
    BareConnection bare;

    const common::Period oneDay = common::Period::days(shop.last, shop.last);
    const common::Period every = common::Period::everyDay();
    const common::Period month = common::Period::days(shop.last.addDays(-29), shop.last);
    if (detailOnly) {
        benchDetailReports(shop);
        return;
    }

    // The takings figures: the sums by operator and the totals.
    for (const auto& [name, period] : {std::pair{QStringLiteral("takings summary, one day"), oneDay},
                                       std::pair{QStringLiteral("takings summary, all dates"), every}}) {
        const QStringList sql = statementsOf(big, [&] { reports::takingsSummary(big, period); });
        compare(name, timeMs([&] { reports::takingsSummary(big, period); }), timeMs([&] {
                    for (const QString& s : sql)
                        bare.rows(s, periodParams(s, period));
                }));
    }

    // The takings window as the operator queries it: the sums by operator, the
    // totals, the ledger rows with their footers; one day, then all dates.
    {
        reports::Tbaobiao window;
        for (const auto& [name, period] : {std::pair{QStringLiteral("takings window, one day"), oneDay},
                                           std::pair{QStringLiteral("takings window, all dates"), every}}) {
            window.CheckBox1->setChecked(period.allDates);
            if (!period.allDates) {
                window.DateTimePicker1->setDate(period.from);
                window.DateTimePicker2->setDate(period.to);
            }
            const platform::BoundQuery list = reports::takingsLinesQuery(period);
            compareWindow(
                big, bare, name,
                [&] {
                    window.runQuery();
                    window.DBGridEh1->waitForFooter();
                    window.DBGridEh2->waitForFooter();
                    window.hasPeriod();  // the cash and recharge totals landed too
                },
                [&](const QString& s) { return periodParams(s, period); }, window.DBGridEh2, QStringLiteral("金额"), list.sql,
                list.params);
        }
    }

    benchDetailReports(shop);

    // The settlement statement's ten figures for a month.
    {
        const QStringList sql = statementsOf(big, [&] { reports::settlementFigures(big, month); });
        compare(QStringLiteral("settlement statement, a month"), timeMs([&] { reports::settlementFigures(big, month); }),
                timeMs([&] {
                    for (const QString& s : sql)
                        bare.rows(s, periodParams(s, month));
                }));
    }

    // The unpaid statistics as the window opens them (all dates, every customer).
    {
        reports::Tweifutongji window;
        const platform::BoundQuery all = reports::unpaidQuery(every, reports::CustomerType::All);
        compareWindow(
            big, bare, QStringLiteral("unpaid statistics window, all dates"),
            [&] {
                window.reset();
                window.DBGridEh1->waitForFooter();
            },
            [&](const QString&) { return all.params; }, window.DBGridEh1, QStringLiteral("总价格"), all.sql, all.params);
        // Its parts: the list's count and first page, then the footer sums.
        QElapsedTimer clock;
        double listed = 1e300;
        double summed = 1e300;
        for (int i = 0; i < 3; ++i) {
            clock.start();
            window.reset();
            listed = std::min(listed, clock.nsecsElapsed() / 1e6);
            clock.start();
            window.DBGridEh1->waitForFooter();
            summed = std::min(summed, clock.nsecsElapsed() / 1e6);
        }
        std::printf("  count and first page %.2f ms, then footer sums %.2f ms\n", listed, summed);
        for (const QString& statement : statementsOf(big, [&] { window.reset(); }))
            std::printf("  bare %8.2f ms  %s\n", timeMs([&] { bare.rows(statement, all.params); }),
                        qPrintable(statement.simplified().left(150)));
    }

    // The cash-book report: 显示全部 with its total and count.
    {
        reports::Tzhichubaobiao window;
        const platform::BoundQuery all = reports::cashBookQuery(reports::CashBookFilter{});
        compareWindow(
            big, bare, QStringLiteral("cash-book report, 显示全部"),
            [&] {
                window.showAll();
                window.DBGridEh2->waitForFooter();
            },
            [&](const QString&) { return all.params; }, window.DBGridEh2, QStringLiteral("支出金额"), all.sql, all.params);
    }

    // The statistics the program makes once at start for such a file (long
    // work), and the settlement statement again with them: the same plans.
    std::printf("the program's one-time statistics (ANALYZE) at start: %.1f s\n",
                testing::bestOfMs([&] { platform::makeStatistics(big); }) / 1000.0);
    {
        const QStringList sql = statementsOf(big, [&] { reports::settlementFigures(big, month); });
        compare(QStringLiteral("settlement statement, a month, analysed"), timeMs([&] { reports::settlementFigures(big, month); }),
                timeMs([&] {
                    for (const QString& s : sql)
                        bare.rows(s, periodParams(s, month));
                }));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::setUpMemory();  // as the program does
    QApplication application(argc, argv);
    const bool detailOnly = argc > 1 && std::strcmp(argv[1], "detail") == 0;
    const QList<int> sizes = testing::shopSizes(argc - int(detailOnly), argv + int(detailOnly));
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    {
        common::ReportGrid warmUp;  // the first grid of the run sets up its fonts and styles
    }
    for (int lines : sizes)
        benchShop(lines, detailOnly);
    return 0;
}
