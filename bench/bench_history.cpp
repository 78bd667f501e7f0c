// Times the order history (顾客收/付件消费记录查询) and the intake screen's
// walk-in search on generated shops of 100 000 and 1 000 000 lines, on a file
// without the planner's statistics (as a shop's file is): the window opened,
// a name pasted, each key of a phone typed, a quarter, 查询全部日期, and the
// walk-in search per key (an empty box too) with the next page as its list
// scrolls. Each figure stands next to its statements run bare (count, first
// page and sums, as the grid reads them); for the order history's searches
// the same search over every line is timed bare as well.
//
// "frozen" is the time the window's thread spends before it can paint again,
// "ready" the time until the first page and the footer are there.
//
// Usage: bench_history [lines ...], default 100000 1000000

#include "common/reportgrid.h"
#include "largeshop.h"
#include "orders/intake/intakecustomer.h"
#include "platform/config.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "platform/sqltext.h"
#include "reports/orderviews/danlishifrm.h"
#include "reports/orderviews/orderviewparts.h"
#include "reports/orderviews/orderviews.h"
#include "testshop.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

QString withoutOrder(const QString& sql) { return sql.left(sql.lastIndexOf(QStringLiteral(" ORDER BY "))); }

/// The grid's statements through the library alone: count, first page, sums.
void bareGrid(testing::BareSql& bare, const platform::BoundQuery& q)
{
    bare.run(QStringLiteral("SELECT count(*) FROM (%1)").arg(withoutOrder(q.sql)), q.params);
    bare.run(QStringLiteral("SELECT * FROM (%1) LIMIT 512").arg(q.sql), q.params);
    bare.run(QStringLiteral("SELECT total(数量), total(总价格) FROM (%1)").arg(withoutOrder(q.sql)), q.params);
}

/// The search as it was: every line's running number, name and phone tested.
platform::BoundQuery overEveryLine(const QString& text)
{
    return {QStringLiteral("SELECT * FROM 收衣明细 WHERE (流水号 LIKE ?1 ESCAPE '\\' OR 顾客姓名 LIKE ?1 ESCAPE '\\' "
                           "OR 联系电话 LIKE ?1 ESCAPE '\\') AND 撤单标志 = '否' ORDER BY 收衣日期"),
            {platform::containsPattern(text)}};
}

void row(const QString& name, double frozen, double ready, double bare)
{
    std::printf("%-46s %9.1f ms %9.1f ms %9.1f ms %7.2fx\n", qPrintable(name), frozen, ready, bare, bare > 0 ? ready / bare : 0.0);
    std::fflush(stdout);
}

/// Times work on the window: its synchronous part, then until the grid's footer is read.
std::pair<double, double> timeWindow(reports::Tdanlishi& w, const std::function<void()>& work, int runs = 3)
{
    double frozen = 1e300;
    double ready = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        w.repaint();
        frozen = std::min(frozen, t.nsecsElapsed() / 1e6);
        w.DBGridEh1->waitForFooter();
        ready = std::min(ready, t.nsecsElapsed() / 1e6);
    }
    return {frozen, ready};
}

void benchShop(int lines)
{
    QTemporaryDir dir;
    if (!testing::openGeneratedShop(dir.path(), [&](platform::Database& db) { testing::generateLargeShop(db, lines); }))
        return;
    platform::Database& db = platform::db();
    testing::BareSql bare;
    const QDate today = seams::today();
    const qint64 pairs = db.scalar(QStringLiteral("SELECT count(*) FROM 顾客姓名电话")).toLongLong();
    std::printf("\nshop of %d lines, %lld name and phone pairs, no sqlite_stat1 (%lld MiB)\n%-46s %12s %12s %12s %8s\n", lines,
                static_cast<long long>(pairs), static_cast<long long>(QFileInfo(platform::databasePath()).size() >> 20), "",
                "frozen", "ready", "bare SQL", "ratio");
    db.select(QStringLiteral("SELECT count(*), total(总价格) FROM 收衣明细"));
    bare.run(QStringLiteral("SELECT count(*), total(总价格) FROM 收衣明细"), {});

    reports::Tdanlishi* history = nullptr;
    std::unique_ptr<reports::Tdanlishi> keep;
    {
        QElapsedTimer t;
        t.start();
        keep = std::make_unique<reports::Tdanlishi>();
        history = keep.get();
        history->show();
        history->repaint();
        const double frozen = t.nsecsElapsed() / 1e6;
        history->DBGridEh1->waitForFooter();
        const double ready = t.nsecsElapsed() / 1e6;
        row(QStringLiteral("open (every line, %1 rows)").arg(history->DBGridEh1->rowCount()), frozen, ready,
            testing::bestOfMs([&] { bareGrid(bare, reports::linesContaining(reports::LineSet::NotCancelled, QString(),
                                                                           reports::ContainsPlan::ByDate)); }, 1));
    }

    auto search = [&](const QString& name, const QString& text) {
        const auto plan = reports::containsPlan(db, reports::LineSet::NotCancelled, text);
        const auto [frozen, ready] = timeWindow(*history, [&] {
            history->searches.text->clearQuietly();
            history->Edit3->setText(text);
            history->searches.text->flush();
        });
        const int shown = history->DBGridEh1->rowCount();
        history->searches.text->clearQuietly();
        row(QStringLiteral("%1 \"%2\" (%3 rows, %4)")
                .arg(name, text)
                .arg(shown)
                .arg(plan == reports::ContainsPlan::ByPairs ? QStringLiteral("pairs") : QStringLiteral("date")),
            frozen, ready,
            testing::bestOfMs([&] {
                reports::containsPlan(db, reports::LineSet::NotCancelled, text);
                bareGrid(bare, reports::linesContaining(reports::LineSet::NotCancelled, text, plan));
            }, 3));
        row(QStringLiteral("  the same over every line, bare"), 0, 0, testing::bestOfMs([&] { bareGrid(bare, overEveryLine(text)); }, 1));
    };
    search(QStringLiteral("a name pasted"), QStringLiteral("散客12345"));
    search(QStringLiteral("a name pasted"), QStringLiteral("会员4321"));
    QString typed;
    for (const QChar c : QStringLiteral("13910002468")) {
        typed += c;
        search(QStringLiteral("key"), typed);
    }
    search(QStringLiteral("key"), QStringLiteral("2468"));
    search(QStringLiteral("key"), QStringLiteral("客1234"));

    // 查询 with a quarter by either date, then with every date.
    reports::HistoryFilter quarter;
    quarter.period = common::Period::days(today.addDays(-91), today.addDays(-1));
    {
        const auto [frozen, ready] = timeWindow(*history, [&] {
            history->CheckBox1->setChecked(false);
            history->DateTimePicker1->setDate(quarter.period.from);
            history->DateTimePicker2->setDate(quarter.period.to);
            history->BitBtn1->click();
        });
        row(QStringLiteral("查询 a quarter, either date (%1 rows)").arg(history->DBGridEh1->rowCount()), frozen, ready,
            testing::bestOfMs([&] { bareGrid(bare, reports::historyQuery(quarter)); }, 3));
    }
    {
        const auto [frozen, ready] = timeWindow(*history, [&] {
            history->CheckBox1->setChecked(true);
            history->BitBtn1->click();
        });
        row(QStringLiteral("查询全部日期 (%1 rows)").arg(history->DBGridEh1->rowCount()), frozen, ready,
            testing::bestOfMs([&] { bareGrid(bare, reports::historyQuery(reports::HistoryFilter{})); }, 3));
    }
    keep.reset();

    // The intake screen's walk-in search, per key, into the list it fills:
    // the window's thread, the first page shown, the list complete (its count
    // read); bare, the grid's first page and its count, then the page after
    // the first one, read by its key as the list scrolls on.
    std::printf("%-46s %12s %12s %12s %12s %12s\n", "walk-in search (per key)", "frozen", "first page", "complete",
                "bare page", "bare count");
    common::ReportGrid list;
    list.setColumns({{QStringLiteral("顾客姓名"), QStringLiteral("顾客姓名"), 65}, {QStringLiteral("联系电话"), QStringLiteral("联系电话"), 120}});
    list.resize(283, 300);
    list.show();
    for (const QString& key : {QString(), QStringLiteral("1"), QStringLiteral("王"), QStringLiteral("13"), QStringLiteral("1391"),
                               QStringLiteral("2468"), QStringLiteral("02468"), QStringLiteral("客12"), QStringLiteral("散客12345"),
                               QStringLiteral("无此人")}) {
        double frozen = 1e300;
        double firstPage = 1e300;
        double complete = 1e300;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            bool done = false;
            double shownAt = 0;
            double doneAt = 0;
            const auto shownNote = QObject::connect(&list, &common::ReportGrid::pageShown, [&] {
                list.repaint();
                if (shownAt == 0)
                    shownAt = t.nsecsElapsed() / 1e6;
            });
            const auto doneNote = QObject::connect(&list, &common::ReportGrid::readFinished, [&](bool) {
                list.repaint();
                doneAt = t.nsecsElapsed() / 1e6;
                done = true;
            });
            t.start();
            const platform::BoundQuery q = orders::walkInSearch(db, key);
            list.setQuery(q.sql, q.params);
            list.repaint();
            frozen = std::min(frozen, t.nsecsElapsed() / 1e6);
            while (!done)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QObject::disconnect(shownNote);
            QObject::disconnect(doneNote);
            firstPage = std::min(firstPage, shownAt > 0 ? shownAt : doneAt);
            complete = std::min(complete, doneAt);
        }
        const platform::BoundQuery q = orders::walkInSearch(db, key);
        const QString unordered = q.sql.left(q.sql.lastIndexOf(QStringLiteral(" ORDER BY ")));
        qint64 pageRows = 0;
        const double barePage = testing::bestOfMs([&] { pageRows = bare.run(QStringLiteral("SELECT * FROM (%1) LIMIT 512").arg(q.sql), q.params); }, 3);
        const double bareCount = pageRows < 512 ? 0.0 : testing::bestOfMs([&] {
            bare.run(QStringLiteral("SELECT count(*) FROM (%1)").arg(unordered), q.params); }, 3);
        std::printf("%-46s %9.1f ms %9.1f ms %9.1f ms %9.1f ms %9.1f ms\n",
                    qPrintable(QStringLiteral("key \"%1\" (%2 pairs)").arg(key).arg(list.rowCount())), frozen, firstPage, complete,
                    barePage, bareCount);
        if (list.rowCount() > 512) {
            // The next page as the list scrolls on: after the first page's last pair.
            const platform::Row last = list.rowAt(511);
            double next = 1e300;
            for (int run = 0; run < 3; ++run) {
                list.setQuery(q.sql, q.params);
                list.waitForRead();
                next = std::min(next, testing::bestOfMs([&] { list.rowAt(512); }));
            }
            platform::Params after = q.params;
            after << last.value(QStringLiteral("顾客姓名")) << last.value(QStringLiteral("联系电话"));
            const double bareNext = testing::bestOfMs([&] {
                bare.run(QStringLiteral("SELECT * FROM (%1) WHERE (顾客姓名, 联系电话) >= (?, ?) LIMIT 513").arg(q.sql), after); }, 3);
            std::printf("%-46s %12s %9.1f ms %12s %9.1f ms\n", "  the next page, by key", "", next, "", bareNext);
        }
        std::fflush(stdout);
    }
    platform::setDb(nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    for (int lines : testing::shopSizes(argc, argv))
        benchShop(lines);
    return 0;
}
