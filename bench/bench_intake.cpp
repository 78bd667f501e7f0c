// Times the intake screen at the counter on shops of growing size: showing
// the screen for a new ticket, and looking a member up by card and by phone
// (the live search), and saving a ten-line member ticket paid by card, each
// next to the same statements run bare. 20 000 members; 10 000, 100 000 and
// 1 000 000 item rows. The figures must stay flat as the item rows grow.
// The save's bare figure replays the statements the program's own save ran,
// values and all, on a twin of the shop's file.
//
// Usage: bench_intake [largest item count, default 1000000]

#include "common/session.h"
#include "members/membercard.h"
#include "members/memberledger.h"
#include "orders/intake/intakesave.h"
#include "orders/intake/intakecustomer.h"
#include "orders/intake/shouyifrm.h"
#include "platform/database/database.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"
#include "largeshop.h"
#include "paymentscript.h"
#include "testshop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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

constexpr int kTicketLines = 10;
const QString kPayingCard = QStringLiteral("112345");

/// The paying member: a large balance and a card password.
void prepareTicketSave(platform::Database& db)
{
    db.exec(QStringLiteral("UPDATE 会员信息 SET 卡内金额 = 100000000, 密码 = '123' WHERE 会员卡号 = ?"), {kPayingCard});
}

/// Ten lines of 衬衫 at 30, discount 9, on the shop's tags A1 to A10.
orders::SaveTicket memberTicket()
{
    orders::SaveTicket t;
    for (int i = 1; i <= kTicketLines; ++i) {
        orders::SaveLine l;
        l.service = QStringLiteral("洗衣服务");
        l.itemName = QStringLiteral("衬衫");
        l.colour = QStringLiteral("白色");
        l.listPrice = QStringLiteral("30");
        l.discount = QStringLiteral("9");
        l.unitPrice = QStringLiteral("27");
        l.quantity = QStringLiteral("1");
        l.total = QStringLiteral("27");
        l.points = QStringLiteral("27");
        l.tag = QStringLiteral("A%1").arg(i);
        t.rows << l;
    }
    t.cardNumber = kPayingCard;
    t.memberName = QStringLiteral("会员12345");
    t.memberPhone = QStringLiteral("13910012345");
    t.intakeDate = QDate::currentDate();
    t.expectedPickup = t.intakeDate.addDays(3);
    return t;
}

// The program's connection, caught as it opens: the statements of one save
// are read off it with their values written in.
sqlite3* programConnection = nullptr;

int catchConnection(sqlite3* connection, const char**, const sqlite3_api_routines*)
{
    programConnection = connection;  // the last one opened is the one kept
    return SQLITE_OK;
}

int recordStatement(unsigned, void* context, void* statement, void* text)
{
    // A trigger's statements are reported as a comment naming it; the replay fires the trigger itself.
    if (std::strncmp(static_cast<const char*>(text), "--", 2) == 0)
        return 0;
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    static_cast<QStringList*>(context)->append(QString::fromUtf8(expanded));
    sqlite3_free(expanded);
    return 0;
}

/// The save as the screen's 保存 runs it (orders::SaveIntakeTicket), the
/// confirmation and the card password answered, the receipt declined; the
/// statements it ran go into ran.
void saveThroughTheProgram(testing::ScriptedPaymentDialogs& payments, QStringList& ran)
{
    QLineEdit cardBox;
    cardBox.setText(kPayingCard);
    orders::IntakeSaveScreen screen;
    screen.ticket = memberTicket();
    screen.cardBox = &cardBox;
    screen.confirm = [](const QString&, const QString&, const QString&, const QString&) { return true; };
    payments.typePassword(QStringLiteral("123"));
    ran.clear();
    sqlite3_trace_v2(programConnection, SQLITE_TRACE_STMT, recordStatement, &ran);
    const bool saved = orders::SaveIntakeTicket(screen).has_value();
    sqlite3_trace_v2(programConnection, 0, nullptr, nullptr);
    if (!saved) {
        std::fprintf(stderr, "the ticket was not saved\n");
        std::exit(1);
    }
}

/// Those statements run bare, in order, on the twin file (the transaction's
/// BEGIN and COMMIT among them).
void saveBare(testing::BareSql& twin, const QStringList& statements)
{
    for (const QString& sql : statements)
        twin.run(sql, {});
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

/// The twin starts as a copy of the shop's file; from then on it gets every
/// save the program makes, replayed, so each replay meets the rows its
/// statements were made for.
void measureSave(platform::Database& db, testing::ScriptedPaymentDialogs& payments, const QString& twinPath)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(twinPath + QLatin1String(suffix));
    db.backupTo(twinPath);
    testing::BareSql twin(twinPath);
    // The program's settings: the write-ahead log, temporary tables in memory.
    twin.run(QStringLiteral("PRAGMA journal_mode=WAL"), {});
    twin.run(QStringLiteral("PRAGMA temp_store=MEMORY"), {});
    // Each commit waits for the disk: the two take turns, so both see the
    // same disk and load, and the medians leave out the odd slow flush.
    // Recording the program's statements costs it a few microseconds.
    QStringList ran;
    saveThroughTheProgram(payments, ran);
    saveBare(twin, ran);
    QList<double> programRuns, bareRuns;
    QElapsedTimer t;
    for (int i = 0; i < kRepeats; ++i) {
        t.start();
        saveThroughTheProgram(payments, ran);
        programRuns << t.nsecsElapsed() / 1e6;
        t.start();
        saveBare(twin, ran);
        bareRuns << t.nsecsElapsed() / 1e6;
    }
    const double program = median(programRuns);
    const double bare = median(bareRuns);
    std::printf("  %-36s %9.3f ms   bare %9.3f ms   ratio %5.2f   (%lld statements)\n", "save a 10-line ticket paid by card",
                program, bare, program / bare, static_cast<long long>(ran.size()));
    std::fflush(stdout);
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
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(catchConnection));
    platform::setDb(platform::Database::open(platform::databasePath(), platform::databasePassword()));
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(catchConnection));
    if (!programConnection) {
        std::fprintf(stderr, "the program's connection was not caught\n");
        return 1;
    }
    platform::Database& db = platform::db();
    db.runInTransaction([&] { addMembers(db); });
    prepareTicketSave(db);

    // The save asks: the card password, the receipt (declined).
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    auto prompts = std::make_unique<testing::ScriptedPrompts>();
    prompts->defaultAnswer = seams::Answer::No;
    seams::setPrompts(std::move(prompts));
    auto paymentDialogs = std::make_unique<testing::ScriptedPaymentDialogs>();
    testing::ScriptedPaymentDialogs& payments = *paymentDialogs;
    members::setPaymentDialogs(std::move(paymentDialogs));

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
        measureSave(db, payments, dir.filePath(QStringLiteral("twin.db")));
    }
    platform::setDb(nullptr);
    return 0;
}
