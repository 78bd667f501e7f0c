// Times the order history (顾客收/付件消费记录查询) and the intake screen's
// walk-in search on generated shops of 100 000 and 1 000 000 lines, on a file
// without the planner's statistics (as a shop's file is): the window opened,
// a name pasted, each key of a phone typed, a quarter, 查询全部日期; and the
// walk-in search on the intake screen: the first key of a session (a new
// screen) and after a saved ticket, each key of several texts as they are
// typed (an empty box too), and the next page as its list scrolls. Each
// figure stands next to its statements run bare (count, first page and sums,
// as the grid reads them); for the order history's searches the same search
// over every line is timed bare as well.
//
// For the order history "frozen" is the time the window's thread spends
// before it can paint again, "ready" the time until the first page and the
// footer are there; for the walk-in search "frozen" is the longest freeze of
// the window's thread from the key to the complete list (a timer ticks every
// 10 ms, so 10 ms is no freeze at all), "complete" the time until its count
// is there.
//
// Usage: bench_history [walkin] [lines ...], default 100000 1000000; with
// "walkin" only the walk-in search is timed.

#include "common/reportgrid.h"
#include "common/session.h"
#include "freezemeter.h"
#include "largeshop.h"
#include "orders/intake/intakecustomer.h"
#include "orders/intake/shouyifrm.h"
#include "platform/database/database.h"
#include "platform/database/sqltext.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"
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
#include <cstring>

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

/// One key of the intake screen's walk-in search: the longest freeze of the
/// window's thread, the first page shown and the list complete (its count read).
struct KeyTiming {
    double frozen = 0;
    double firstPage = 0;
    double complete = 0;
};

KeyTiming typeWalkInKey(orders::Tshouyi& screen, const QString& text)
{
    if (screen.Edit19->text() == text)
        return {};
    common::ReportGrid& list = *screen.DBGridEh1;
    testing::FreezeMeter meter;
    QElapsedTimer t;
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
    });
    meter.start();
    t.start();
    screen.Edit19->setText(text);
    screen.GroupBox20->repaint();
    while (doneAt == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(shownNote);
    QObject::disconnect(doneNote);
    return {meter.stop(), shownAt > 0 ? shownAt : doneAt, doneAt};
}

/// Lets the window's thread run for ms (the operator between two steps).
void pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

/// The intake screen's walk-in search (模糊查找散客) as the operator types, each
/// key into the list it fills, next to the list's first page and its count
/// run bare; first the first key of a session (the screen just opened, 散客
/// chosen at once or after a pause), then the keys of several texts typed
/// one after the other, and the next page as the list scrolls.
void benchWalkIn(platform::Database& db, testing::BareSql& bare)
{
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    const auto bareFigures = [&](const QString& key) {
        const platform::BoundQuery q = orders::walkInSearch(db, key);
        qint64 pageRows = 0;
        const double page = testing::bestOfMs([&] {
            pageRows = bare.run(QStringLiteral("SELECT * FROM (%1) LIMIT 512").arg(q.sql), q.params); }, 3);
        const double count = pageRows < 512 ? 0.0 : testing::bestOfMs([&] {
            bare.run(QStringLiteral("SELECT count(*) FROM (%1)").arg(withoutOrder(q.sql)), q.params); }, 3);
        return std::pair{page, count};
    };
    const auto print = [](const QString& name, const KeyTiming& k, const std::pair<double, double>& b) {
        std::printf("%-46s %9.1f ms %9.1f ms %9.1f ms %9.1f ms %9.1f ms\n", qPrintable(name), k.frozen, k.firstPage, k.complete,
                    b.first, b.second);
        std::fflush(stdout);
    };
    std::printf("%-46s %12s %12s %12s %12s %12s\n", "walk-in search (模糊查找散客)", "frozen", "first page", "complete",
                "bare page", "bare count");
    {
        const double opened = testing::bestOfMs([&] {
            testing::BareSql reader;
            reader.run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
        }, 3);
        std::printf("%-46s %12s %12s %12s %9.1f ms\n", "  a connection opened bare", "", "", "", opened);
    }
    // The first key of a session: a new screen shown and painted, then 散客
    // chosen and "1" typed at once, or after the operator's pause of half a second.
    const auto first = bareFigures(QStringLiteral("1"));
    for (const int wait : {0, 500}) {
        for (int session = 0; session < 3; ++session) {
            auto screen = std::make_unique<orders::Tshouyi>();
            screen->show();
            screen->repaint();
            pause(wait);
            screen->setCustomerType(1);
            const KeyTiming k = typeWalkInKey(*screen, QStringLiteral("1"));
            print(QStringLiteral("first key \"1\" of a session, %1 ms after it shows").arg(wait), k, first);
        }
    }

    // Each key of these texts typed in turn, the box emptied between them.
    orders::Tshouyi screen;
    screen.show();
    screen.setCustomerType(1);
    typeWalkInKey(screen, QStringLiteral("1"));

    // The first key after a saved ticket (a write empties the cache of every
    // other connection), at once or after a pause.
    for (const int wait : {0, 500}) {
        for (int save = 0; save < 3; ++save) {
            typeWalkInKey(screen, QString());
            db.runInTransaction([&] {
                db.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 顾客姓名, 联系电话, 收衣日期, 撤单标志) "
                                       "SELECT max(id) + 1, '散客', '13900000000', '2026-12-16', '否' FROM 收衣明细"));
            });
            screen.resetAfterSave();
            pause(wait);
            screen.setCustomerType(1);
            const KeyTiming k = typeWalkInKey(screen, QStringLiteral("1"));
            print(QStringLiteral("first key \"1\" after a save, %1 ms after it").arg(wait), k, first);
        }
    }
    const QStringList texts = {QStringLiteral("13910002468"), QStringLiteral("散客12345"), QStringLiteral("会员4321"),
                               QStringLiteral("2468"), QStringLiteral("02468"), QStringLiteral("客12"), QStringLiteral("王"),
                               QStringLiteral("无此人"), QStringLiteral("9")};
    QStringList keys = {QString()};
    for (const QString& text : texts) {
        for (qsizetype n = 1; n <= text.size(); ++n)
            keys << text.left(n);
        keys << QString();
    }
    for (const QString& key : keys) {
        KeyTiming best{1e300, 1e300, 1e300};
        for (int run = 0; run < 3; ++run) {
            // The key typed after the one before it (the box emptied for an empty box).
            typeWalkInKey(screen, key.isEmpty() ? QStringLiteral("1") : key.chopped(1));
            const KeyTiming k = typeWalkInKey(screen, key);
            best = {std::min(best.frozen, k.frozen), std::min(best.firstPage, k.firstPage), std::min(best.complete, k.complete)};
        }
        print(QStringLiteral("key \"%1\" (%2 pairs)").arg(key).arg(screen.DBGridEh1->rowCount()), best, bareFigures(key));
    }

    // The next page as the list scrolls on: after the first page's last pair.
    common::ReportGrid& list = *screen.DBGridEh1;
    for (const QString& key : {QString(), QStringLiteral("1391")}) {
        const platform::BoundQuery q = orders::walkInSearch(db, key);
        double next = 1e300;
        platform::Row last;
        for (int run = 0; run < 3; ++run) {
            typeWalkInKey(screen, key.isEmpty() ? QStringLiteral("1") : QString());
            typeWalkInKey(screen, key);
            last = list.rowAt(511);
            next = std::min(next, testing::bestOfMs([&] { list.rowAt(512); }));
        }
        platform::Params after = q.params;
        after << last.value(QStringLiteral("顾客姓名")) << last.value(QStringLiteral("联系电话"));
        const double bareNext = testing::bestOfMs([&] {
            bare.run(QStringLiteral("SELECT * FROM (%1) WHERE (顾客姓名, 联系电话) >= (?, ?) LIMIT 513").arg(q.sql), after); }, 3);
        std::printf("%-46s %12s %9.1f ms %12s %9.1f ms\n", qPrintable(QStringLiteral("  \"%1\": the next page, by key").arg(key)), "",
                    next, "", bareNext);
    }
}

void benchShop(int lines, bool walkInOnly)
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
    if (walkInOnly) {
        benchWalkIn(db, bare);
        platform::setDb(nullptr);
        return;
    }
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

    benchWalkIn(db, bare);
    platform::setDb(nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const bool walkInOnly = argc > 1 && std::strcmp(argv[1], "walkin") == 0;
    for (int lines : testing::shopSizes(argc - int(walkInOnly), argv + int(walkInOnly)))
        benchShop(lines, walkInOnly);
    return 0;
}
