// Times the intake screen at the counter on shops of growing size: showing
// the screen for a new ticket, and looking a member up by card and by phone
// (the live search), each next to the same statements run bare. 20 000
// members; 10 000, 100 000 and 1 000 000 item rows. The figures must stay
// flat as the item rows grow.
//
// Usage: bench_intake [largest item count, default 1000000]

#include "members/membercard.h"
#include "orders/intake/intakecustomer.h"
#include "orders/intake/shouyifrm.h"
#include "platform/config.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "testshop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr int kMembers = 20000;
constexpr int kRepeats = 50;

/// Average milliseconds of one run of work.
double timed(const std::function<void()>& work)
{
    work();  // warm the cache
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kRepeats; ++i)
        work();
    return t.nsecsElapsed() / 1e6 / kRepeats;
}

void row(const char* name, double program, double bare)
{
    std::printf("  %-36s %9.3f ms   bare %9.3f ms\n", name, program, bare);
    std::fflush(stdout);
}

void addMembers(platform::Database& db)
{
    auto member = db.prepare(QStringLiteral(
        "INSERT INTO 会员信息 (会员卡号, 会员姓名, 会员类型, 折扣, 卡内金额, 联系电话, 地址) VALUES (?,?,?,?,?,?,?)"));
    for (int i = 0; i < kMembers; ++i) {
        member->reset();
        member->bindAll({QString::number(100000 + i), QStringLiteral("会员%1").arg(i), QStringLiteral("金卡"), 9.0,
                         double(i % 1000), QStringLiteral("139%1").arg(10000000 + i), QStringLiteral("北街")});
        member->execute();
    }
}

/// Adds item rows up to total, spread over three years before today.
void growItems(platform::Database& db, int from, int total)
{
    auto item = db.prepare(QStringLiteral(
        "INSERT INTO 收衣明细 (id, 收衣单号, 流水号, 会员卡号, 顾客姓名, 联系电话, 顾客类型, 服务项目, 服装类型, 衣架, 折前价格, "
        "数量, 总价格, 取走, 收衣日期, 撤单标志) VALUES (?,?,?,?,?,?,'会员','洗衣服务','衬衫',?,30,1,27,1,?,'否')"));
    auto ticket = db.prepare(QStringLiteral("INSERT INTO 收衣单 (收衣单号) VALUES (?)"));
    const QDate today = QDate::currentDate();
    for (int i = from; i < total; ++i) {
        const int number = i / 3 + 1;
        const QDate day = today.addDays(-1100 + qint64(i) * 1100 / 1000000);
        const int card = i % kMembers;
        item->reset();
        item->bindAll({i + 1, number, day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("%1").arg(number % 1000, 3, 10, QLatin1Char('0')),
                       QString::number(100000 + card), QStringLiteral("会员%1").arg(card),
                       QStringLiteral("139%1").arg(10000000 + card), QStringLiteral("A%1").arg(1 + i % 1000), day});
        item->execute();
        if (i % 3 == 0) {
            ticket->reset();
            ticket->bindAll({number});
            ticket->execute();
        }
    }
}

void measure(platform::Database& db, orders::Tshouyi& screen)
{
    const QString card = QStringLiteral("112345");
    const QString phone = QStringLiteral("13910012345");
    const QString prefix = QDate::currentDate().toString(QStringLiteral("yyMMdd"));

    row("show the screen for a new ticket", timed([&] { screen.startNewTicket(); }), timed([&] {
            db.scalar(QStringLiteral("SELECT max(收衣单号) FROM 收衣单"));
            db.scalar(QStringLiteral("SELECT max(流水号) FROM 收衣明细 WHERE 流水号 >= ? AND 流水号 < ?"),
                      {prefix + QLatin1Char('0'), prefix + QLatin1Char(':')});
            db.select(QStringLiteral("SELECT 业务员 FROM 业务员 ORDER BY 业务员"));
            db.exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 0 WHERE 状态2 = 0 AND 状态1 <> 0"));
        }));
    row("member by card (Enter in the card box)", timed([&] {
            screen.Edit1->setText(card);
            screen.enterCard();
        }),
        timed([&] {
            db.scalar(QStringLiteral("SELECT 1 FROM 挂失记录 WHERE 旧卡号 = ? LIMIT 1"), {card});
            db.select(QStringLiteral("SELECT * FROM 会员信息 WHERE 会员卡号 = ? LIMIT 1"), {card});
        }));
    row("member by phone (live search)", timed([&] { orders::searchMemberRows(db, phone); }), timed([&] {
            db.select(QStringLiteral("SELECT * FROM 会员信息 WHERE 会员卡号 LIKE ?1 OR 会员姓名 LIKE ?1 OR 联系电话 LIKE ?1"),
                      {QStringLiteral("%") + phone + QStringLiteral("%")});
        }));
    row("member by phone (search box and list)", timed([&] { screen.Edit8->setText(screen.Edit8->text() == phone ? phone.left(10) : phone); }),
        timed([&] {
            db.select(QStringLiteral("SELECT * FROM 会员信息 WHERE 会员卡号 LIKE ?1 OR 会员姓名 LIKE ?1 OR 联系电话 LIKE ?1"),
                      {QStringLiteral("%") + phone + QStringLiteral("%")});
        }));
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int largest = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    QTemporaryDir dir;
    if (!testing::copyTree(QStringLiteral(LAUNDRY_SHIPPED_DEFAULT), dir.path())) {
        std::fprintf(stderr, "cannot copy the shipped program folder\n");
        return 1;
    }
    qputenv("LAUNDRY_HOME", QFile::encodeName(dir.path()));
    platform::setDb(platform::Database::open(platform::databasePath(), platform::databasePassword()));
    platform::Database& db = platform::db();
    db.runInTransaction([&] { addMembers(db); });

    orders::Tshouyi screen;
    screen.show();
    int items = 0;
    for (int target : {10000, 100000, 1000000}) {
        if (target > largest)
            break;
        db.runInTransaction([&] { growItems(db, items, target); });
        items = target;
        std::printf("%d members, %d item rows\n", kMembers, items);
        measure(db, screen);
    }
    platform::setDb(nullptr);
    return 0;
}
