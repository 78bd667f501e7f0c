// Times the pickup screen's searches and a hand-over on shops of growing size,
// each next to the same SQL run bare. A shop holds a few thousand garments at
// a time; the rest of its history has been handed over.
//
// Usage: bench_pickup [largest number of item rows, default 1000000]

#include "common/session.h"
#include "common/tagoccupancy.h"
#include "orders/pickup/pickup.h"
#include "platform/database/database.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"
#include "platform/helpers/datetext.h"
#include "testshop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Builds a fresh shop for each size, ten times larger each round, by copying the shipped folder
// and filling its item table with generate() in one transaction, then runs the search probes and
// finally the hand-over on it. Both sides of a comparison go through median() and use the same
// database object, so the two printed columns differ by what the program adds around its SQL. The
// card, name, phone, tag and ticket searched for repeat the formulas in generate(), so the two
// places must change together.
constexpr int kInShop = 3000;

/// The median time of a few runs, in ms.
double median(const std::function<void()>& work, int runs = 7)
{
    // Sorting the runs and taking the middle one keeps a slow first run or a stray pause out of
    // the result: with 7 runs it is the fourth fastest. An even count gives the upper of the two
    // middle values, and runs must be at least 1.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Fills the item table by formula, so the same row count gives the same shop. Ids are i + 1, three
// consecutive items share a ticket, and 300 items share a day, so a ticket never spans two days.
// Item 9990 gets id 9991, ticket 3331, day 2020-02-03 and running number 2002033331.
void generate(platform::Database& db, int rows)
{
    const QDate first(2020, 1, 1);
    auto item = db.prepare(QStringLiteral(
        "INSERT INTO 收衣明细 (id, 收衣单号, 流水号, 会员卡号, 顾客姓名, 联系电话, 顾客类型, 服务项目, 服装类型, 衣架, 价格, 数量, "
        "总价格, 付款情况, 取走, 收衣日期, 收衣时间, 撤单标志, 备注2) VALUES (?,?,?,?,?,?,'会员','洗衣服务','衬衫',?,20,1,20,?,?,?,"
        "'10:00:00','否','未转出')"));
    for (int i = 0; i < rows; ++i) {
        const int ticket = i / 3 + 1;
        const QDate day = first.addDays(i / 300);
        // Only the newest kInShop items are not yet taken and carry a tag. Tags repeat every 2000
        // items, so among 3000 items in the shop 1000 tags sit on two garments.
        const bool inShop = i >= rows - kInShop;
        // The in-shop items are fewer than 20011, so a customer has at most one of them, while at
        // 1000000 rows each customer has about 50 items in all.
        const int customer = i % 20011;
        // The one prepared statement serves every row, and SQLite accepts new values only after a
        // reset. The list below must keep the order of the ten question marks.
        item->reset();
        item->bindAll({i + 1, ticket, day.toString(QStringLiteral("yyMMdd")) + QString::number(ticket),
                       QStringLiteral("C%1").arg(customer), QStringLiteral("顾客%1").arg(customer),
                       QStringLiteral("139%1").arg(10000000 + customer), inShop ? QStringLiteral("T%1").arg(i % 2000) : QString(),
                       i % 7 == 0 ? QStringLiteral("未付款") : QStringLiteral("已付款"), inShop ? 0 : 1, day});
        item->execute();
    }
}

// One printed row: the same search through the program's function and as plain SQL.
struct Probe {
    const char* name;
    std::function<void()> viaProgram;
    std::function<void()> bare;
};

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which picks its platform plugin then; no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Text that is not a number becomes 0, and with a limit below 10000 only the heading is
    // printed.
    const int largest = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    // The bare hand-over below writes this same operator number.
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    std::printf("%-34s %10s %12s %10s\n", "step", "rows", "program ms", "bare ms");

    for (int rows = 10000; rows <= largest; rows *= 10) {
        QTemporaryDir dir;
        if (!testing::copyTree(testing::TestShop::shippedFolder(), dir.path()))
            return 1;
        qputenv("LAUNDRY_HOME", QFile::encodeName(dir.path()));
        platform::setDb(platform::Database::open(platform::databasePath(), platform::databasePassword()));
        auto& db = platform::db();
        // One transaction around all the inserts spares a commit for each row.
        db.runInTransaction([&] { generate(db, rows); });

        // A customer with items in the shop, and a ticket of ten items to hand over.
        const int last = rows - 10;
        const QString card = QStringLiteral("C%1").arg(last % 20011);
        const QString name = QStringLiteral("顾客%1").arg(last % 20011);
        const QString phone = QStringLiteral("139%1").arg(10000000 + last % 20011);
        const QString tag = QStringLiteral("T%1").arg(last % 2000);
        const qint64 ticket = last / 3 + 1;
        // Ids start at 1, so the item with index last has id last + 1.
        const QString running = db.scalar(QStringLiteral("SELECT 流水号 FROM 收衣明细 WHERE id = ?"), {last + 1}).toString();
        // The bare statements take their condition and columns from the program's own constants,
        // so they follow when those change.
        const QString listed = orders::kListedAtPickup;
        const QString cols = QStringLiteral("SELECT ") + orders::kPickupColumns + QStringLiteral(" FROM 收衣明细 WHERE ");
        // INDEXED BY makes SQLite refuse the statement if that index cannot be used, so a lost
        // index shows as an error and not as a slow time. The exact searches use cols and leave
        // the choice to the planner.
        const QString inShop =
            QStringLiteral("SELECT ") + orders::kPickupColumns + QStringLiteral(" FROM 收衣明细 INDEXED BY 收衣明细_在店_收衣单号 WHERE ");

        // The lambdas capture this round's locals by reference, so the probes must not outlive the
        // iteration. In the running number probe the empty QVariant binds NULL, which equals
        // nothing, so only the 流水号 half of the OR can match. The live filter repeats ?1, so one
        // bound pattern serves all four columns.
        const std::vector<Probe> probes = {
            {"exact: ticket number", [&] { orders::searchExact(db, orders::PickupCriterion::TicketOrRunning, QString::number(ticket)); },
             [&] { db.select(cols + listed + QStringLiteral(" AND (流水号 = ? COLLATE NOCASE OR 收衣单号 = ?) ORDER BY 收衣日期 DESC, 收衣单号 DESC, id"), {QString::number(ticket), ticket}); }},
            {"exact: running number", [&] { orders::searchExact(db, orders::PickupCriterion::TicketOrRunning, running); },
             [&] { db.select(cols + listed + QStringLiteral(" AND (流水号 = ? COLLATE NOCASE OR 收衣单号 = ?) ORDER BY 收衣日期 DESC, 收衣单号 DESC, id"), {running, QVariant()}); }},
            {"exact: card", [&] { orders::searchExact(db, orders::PickupCriterion::Card, card); },
             [&] { db.select(cols + listed + QStringLiteral(" AND 会员卡号 = ? COLLATE NOCASE ORDER BY 收衣日期 DESC, 收衣单号 DESC, id"), {card}); }},
            {"exact: name", [&] { orders::searchExact(db, orders::PickupCriterion::Name, name); },
             [&] { db.select(cols + listed + QStringLiteral(" AND 顾客姓名 = ? COLLATE NOCASE ORDER BY 收衣日期 DESC, 收衣单号 DESC, id"), {name}); }},
            {"exact: phone", [&] { orders::searchExact(db, orders::PickupCriterion::Phone, phone); },
             [&] { db.select(cols + listed + QStringLiteral(" AND 联系电话 = ? ORDER BY 收衣日期 DESC, 收衣单号 DESC, id"), {phone}); }},
            {"exact: tag", [&] { orders::searchExact(db, orders::PickupCriterion::Tag, tag); },
             [&] { db.select(cols + listed + QStringLiteral(" AND 衣架 = ? COLLATE NOCASE ORDER BY 收衣日期 DESC, 收衣单号 DESC, id"), {tag}); }},
            {"taken look-ups: name", [&] { orders::takenUnpaid(db, orders::PickupCriterion::Name, name); },
             [&] { db.scalar(QStringLiteral("SELECT total(总价格) FROM 收衣明细 WHERE 取走 = 1 AND 撤单标志 = '否' AND 付款情况 = '未付款' AND 顾客姓名 = ? COLLATE NOCASE"), {name}); }},
            {"fuzzy: name", [&] { orders::searchFuzzy(db, orders::PickupCriterion::Name, QStringLiteral("顾客1")); },
             [&] { db.select(inShop + listed + QStringLiteral(" AND 顾客姓名 LIKE ? ESCAPE '\\' ORDER BY 收衣日期 DESC, 收衣单号 DESC, id"), {QStringLiteral("%顾客1%")}); }},
            {"all items in the shop", [&] { orders::listAllAtPickup(db); },
             [&] { db.select(inShop + listed + QStringLiteral(" ORDER BY 收衣单号 DESC, id")); }},
            {"live filter", [&] { orders::liveFilter(db, QStringLiteral("139")); },
             [&] { db.select(inShop + listed + QStringLiteral(" AND (会员卡号 LIKE ?1 ESCAPE '\\' OR 顾客姓名 LIKE ?1 ESCAPE '\\' OR 联系电话 LIKE ?1 ESCAPE '\\' OR 衣架 LIKE ?1 ESCAPE '\\') ORDER BY 收衣单号 DESC, id"), {QStringLiteral("%139%")}); }},
        };
        for (const Probe& p : probes)
            std::printf("%-34s %10d %12.3f %10.3f\n", p.name, rows, median(p.viaProgram), median(p.bare));

        // A hand-over of ten items, undone after each run.
        QList<qint64> ids;
        // Takes ids rows - 19 to rows - 10, for example 9981 to 9990 of 10000, all among the items
        // still in the shop.
        for (int i = 0; i < 10; ++i)
            ids << rows - 20 + i + 1;
        // A type of its own, so that the catch below swallows only the deliberate exit and a real
        // database error still gets out.
        struct Undo {};
        // Wraps work so that it leaves its transaction by an exception and its changes are rolled
        // back. Without that, the second run would find the ten items already taken and time
        // something else. Work is copied because the function passed in is a temporary. Both
        // sides' times include the rollback but no commit of the changes.
        const auto undone = [&](const std::function<void()>& work) {
            return [&db, work] {
                try {
                    db.runInTransaction([&] {
                        work();
                        throw Undo{};
                    });
                } catch (const Undo&) {
                }
            };
        };
        const double program = median(undone([&] { orders::handOver(db, ids, QDate(2026, 12, 16)); }));
        const double bare = median(undone([&] {
            for (qint64 id : ids) {
                const QString t = db.scalar(QStringLiteral("SELECT 衣架 FROM 收衣明细 WHERE id = ? AND ") + listed, {id}).toString();
                // The count runs before the item is marked as taken and so includes it; below 2
                // means no other garment holds the tag. For id 9981 of 10000 the tag is T1980,
                // which id 7981 also carries, so the count is 2 and the tag stays occupied.
                if (db.scalar(QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE 衣架 = ? AND 取走 = 0 AND 撤单标志 = '否'"), {t}).toInt() < 2)
                    db.exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 0, 状态2 = 0 WHERE 鞋牌 = ?"), {t});
                db.exec(QStringLiteral("UPDATE 收衣明细 SET 取走 = 1, 取衣日期 = ?, 取衣时间 = ?, 取衣经手人 = ? WHERE id = ? AND ") + listed,
                        {QStringLiteral("2026-12-16"), QStringLiteral("9:00:00"), QStringLiteral("0001"), id});
            }
        }));
        std::printf("%-34s %10d %12.3f %10.3f\n", "hand-over of a 10-item ticket", rows, program, bare);
        // Lets go of the database before dir goes out of scope and removes the folder holding its
        // file; the reference db must not be used after this.
        platform::setDb(nullptr);
    }
    return 0;
}
