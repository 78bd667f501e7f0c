/*
 * Makes shops of a chosen size and gives the tools to time the program's reads against bare SQLite
 * on the same file. openGeneratedShop copies the shipped folder, runs a fill function in one
 * transaction and reopens the database. BareSql then opens the encrypted file by itself and
 * fetches the values of each row, so that both sides do like work, while bestOfMs and
 * printComparison measure and report it.
 */
#include "largeshop.h"

#include "platform/files/paths.h"
#include "platform/helpers/config.h"
#include "testshop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace testing {

QList<int> shopSizes(int argc, char** argv)
{
    QList<int> sizes;
    // Text that is not a number counts as size 0, and the default sizes apply only when no
    // argument is given.
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {100000, 1000000};
    return sizes;
}

// About 550 lines a day: 100000 lines span 181 days and a million span 1818. Below 49500 lines the
// span stays at 90 days.
int largeShopSpanDays(int lines) { return std::max(90, lines / 550); }

// The end is fixed and the start moves back with the size: 100000 lines begin on 2026-06-18.
QDate largeShopFirstDay(int lines) { return QDate(2026, 12, 16).addDays(-largeShopSpanDays(lines)); }

void generateLargeShop(platform::Database& db, int lines)
{
    // The global generator is seeded afresh in each process, so row counts and dates repeat from
    // run to run, but prices, cards and states do not.
    auto* rng = QRandomGenerator::global();
    const QDate first = largeShopFirstDay(lines);
    const int span = largeShopSpanDays(lines);
    const int members = qMax(1000, lines / 15);
    auto member = db.prepare(QStringLiteral(
        "INSERT INTO 会员信息 (会员卡号, 会员姓名, 会员类型, 折扣, 卡内金额, 积分, 联系电话, 起用日期) VALUES (?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < members; ++i) {
        member->reset();
        // Card, name and phone all derive from i. The lines below build theirs from a random index
        // under members in the same way, so a member's line matches a row made here.
        member->bindAll({QStringLiteral("%1").arg(100000 + i), QStringLiteral("会员%1").arg(i), QStringLiteral("金卡"), 9.0,
                         double(rng->bounded(100000)) / 100.0, double(rng->bounded(500)),
                         QStringLiteral("139%1").arg(10000000 + i), first.addDays(i % span)});
        member->execute();
    }
    // The lines go through a scratch table, into 收衣明细 a batch at a time:
    // its triggers give every writing statement a statement journal (pages the
    // cipher encrypts), once per statement rather than once per line.
    const QString columns = QStringLiteral(
        "id, 收衣单号, 流水号, 会员卡号, 顾客姓名, 联系电话, 顾客类型, 服务项目, 服装类型, 衣架, 折前价格, 折扣, 价格, "
        "数量, 总价格, 总折前价格, 付款情况, 取走, 取衣日期, 收衣日期, 收衣时间, 收衣经手人, 撤单标志, 备注2, 业务员");
    // WHERE 0 takes the columns without any row. The same column list serves this table, the
    // insert and the copy, and the values are bound by position, so a change to the list must be
    // made in bindAll too.
    db.execScript(QStringLiteral("CREATE TEMP TABLE 新行 AS SELECT %1 FROM 收衣明细 WHERE 0").arg(columns));
    auto item = db.prepare(QStringLiteral("INSERT INTO temp.新行 (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)").arg(columns));
    const auto flushLines = [&] {
        // Sorted by rowid so that the lines arrive in the order they were made. The scratch table
        // is then emptied, or the next batch would copy them again.
        db.exec(QStringLiteral("INSERT INTO 收衣明细 (%1) SELECT %1 FROM temp.新行 ORDER BY rowid").arg(columns));
        db.exec(QStringLiteral("DELETE FROM temp.新行"));
    };
    auto payment = db.prepare(QStringLiteral("INSERT INTO 收款记录 (金额, 日期, 时间, 类别, 经手人, 卡号, 姓名, 优惠) VALUES (?,?,?,?,?,?,?,?)"));
    const QDate last = first.addDays(span);
    for (int i = 0; i < lines; ++i) {
        // The days rise evenly from the first to the one before last. The product needs 64 bits:
        // two million lines over 3636 days would overflow an int.
        const QDate day = first.addDays(qint64(i) * span / lines);
        // Three lines in a row share a ticket: 0 to 2 are on ticket 1, 3 to 5 on ticket 2.
        const int ticket = i / 3 + 1;
        const int card = rng->bounded(members);
        const bool walkIn = rng->bounded(4) == 0;
        // Recent items wait in the shop; of the old ones a few were never fetched.
        const bool inShop = day.daysTo(last) <= 10 || rng->bounded(200) == 0;
        const bool cancelled = rng->bounded(100) == 0;
        const bool unpaid = rng->bounded(50) == 0;
        const double price = 10 + rng->bounded(40);
        item->reset();
        item->bindAll({i + 1, ticket, day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0')),
                       walkIn ? QString() : QString::number(100000 + card),
                       walkIn ? QStringLiteral("散客%1").arg(card) : QStringLiteral("会员%1").arg(card), QStringLiteral("139%1").arg(10000000 + card),
                       walkIn ? QStringLiteral("散客") : QStringLiteral("会员"), QStringLiteral("洗衣服务"), QStringLiteral("衬衫"),
                       QStringLiteral("A%1").arg(1 + i % 1000), price, 9.0, price * 0.9, 1.0, price * 0.9, price,
                       unpaid ? QStringLiteral("未付款") : QStringLiteral("已付款"), inShop ? 0 : 1,
                       inShop ? QVariant() : QVariant(day.addDays(3)), day, QStringLiteral("10:00:00"), QStringLiteral("0001"),
                       cancelled ? QStringLiteral("是") : QStringLiteral("否"), QStringLiteral("未转出"),
                       QStringLiteral("业务员%1").arg(i % 7)});
        item->execute();
        if (i % 20000 == 19999)
            flushLines();
        // One payment for each ticket, made at its first line, with the ticket's number in 优惠.
        if (i % 3 == 0) {
            payment->reset();
            payment->bindAll({price * 0.9, day, QStringLiteral("10:00:00"), QStringLiteral("现金"), QStringLiteral("0001"),
                              QString(), QString(), double(ticket)});
            payment->execute();
        }
    }
    // Copies what is left after the last full batch: of 50000 lines, 10000 are still waiting here.
    flushLines();
    // The statement is released before its table is dropped, as SQLite will not drop a table that
    // a running statement uses.
    item.reset();
    db.execScript(QStringLiteral("DROP TABLE temp.新行"));
}

void fillGoodsSales(platform::Database& db, int saleLines)
{
    auto* rng = QRandomGenerator::global();
    const QDate first(2024, 1, 1);
    auto product = db.prepare(QStringLiteral("INSERT INTO 商品管理 (商品编号, 商品名称, 单位, 进价, 售价, 数量) VALUES (?,?,?,?,?,?)"));
    auto stockIn = db.prepare(QStringLiteral(
        "INSERT INTO 商品入库记录 (商品编号, 商品名称, 单位, 进价, 售价, 数量, 总进价, 总售价, 日期, 经手人) VALUES (?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < 200; ++i) {
        const QString code = QStringLiteral("69%1").arg(10000 + i);
        product->reset();
        product->bindAll({code, QStringLiteral("商品%1").arg(i), QStringLiteral("个"), 5.0, 12.0, 100000.0});
        product->execute();
        // Twelve monthly deliveries of 50 pieces, 250 at cost and 600 at the selling price, make
        // 2400 rows for the 200 products.
        for (int m = 0; m < 12; ++m) {
            stockIn->reset();
            stockIn->bindAll({code, QStringLiteral("商品%1").arg(i), QStringLiteral("个"), 5.0, 12.0, 50.0, 250.0, 600.0,
                              first.addMonths(m), QStringLiteral("0001")});
            stockIn->execute();
        }
    }
    auto line = db.prepare(QStringLiteral(
        "INSERT INTO 商品销售记录 (编号, 商品编号, 商品名称, 单位, 进价, 售价, 数量, 总进价, 总售价, 折扣, 折后金额, 付款方式, 会员卡号, "
        "会员姓名, 日期, 时间, 经手人, 备注1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < saleLines; ++i) {
        // Drawn below 200, the number of products made above, so each sale line names a product
        // that exists.
        const int p = rng->bounded(200);
        const bool member = i % 2 == 0;
        line->reset();
        line->bindAll({QStringLiteral("%1").arg(i / 3 + 1, 10, 10, QLatin1Char('0')), QStringLiteral("69%1").arg(10000 + p),
                       QStringLiteral("商品%1").arg(p), QStringLiteral("个"), 5.0, 12.0, 1.0, 5.0, 12.0, 10.0, 12.0,
                       member ? QStringLiteral("会员") : QStringLiteral("散客"),
                       member ? QStringLiteral("%1").arg(100000 + rng->bounded(1000)) : QString(), QStringLiteral("顾客"),
                       first.addDays(i * 366 / saleLines), QStringLiteral("10:00:00"), QStringLiteral("0001"),
                       QStringLiteral("12")});
        line->execute();
    }
}

void forgetPlannerStatistics(platform::Database& db)
{
    for (const QString& table : {QStringLiteral("sqlite_stat1"), QStringLiteral("sqlite_stat4")}) {
        // These tables exist only once ANALYZE has run, and sqlite_stat4 only in some builds, so a
        // plain DELETE could fail.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {table}).toInt() > 0)
            db.execScript(QStringLiteral("DELETE FROM %1").arg(table));
    }
}

bool openGeneratedShop(const QString& folder, const std::function<void(platform::Database&)>& fill)
{
    if (!copyTree(TestShop::shippedFolder(), folder)) {
        std::fprintf(stderr, "cannot copy the shipped program folder\n");
        return false;
    }
    // Set before the database path is asked for below, so that the copy is opened and not the
    // shipped folder.
    qputenv("LAUNDRY_HOME", QFile::encodeName(folder));
    platform::setDb(platform::Database::open(platform::databasePath(), platform::databasePassword()));
    // One transaction for the whole fill spares a commit, with its wait for the disk, on each
    // insert.
    platform::db().runInTransaction([&] { fill(platform::db()); });
    forgetPlannerStatistics(platform::db());
    // SQLite loads the planner's statistics with the schema, so the first connection could go on
    // using those just deleted. A new one starts without them.
    platform::setDb(platform::Database::open(platform::databasePath(), platform::databasePassword()));
    return true;
}

long residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    // The second field is the resident size in pages, taken as 4 KiB each: 25000 pages give
    // 100000. The result is 0 where the file cannot be opened.
    return parts.size() > 1 ? parts.at(1).toLong() * 4 : 0;
}

double bestOfMs(const std::function<void()>& work, int runs)
{
    // The fastest run is kept, since other load on the machine only adds time. With runs at 0 this
    // start value is returned.
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

void printComparison(const QString& name, double program, double bare, int nameWidth)
{
    // The width counts bytes, and a Chinese character takes three in UTF-8. A bare time of 0
    // prints a ratio of 0 instead of dividing by it.
    std::printf("%-*s %10.2f ms %10.2f ms %7.2fx\n", nameWidth, qPrintable(name), program, bare, bare > 0 ? program / bare : 0.0);
    std::fflush(stdout);
}

BareSql::BareSql(const QString& path)
{
    const QString file = path.isEmpty() ? platform::databasePath() : path;
    // Without the create flag a missing file is not made.
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray key = platform::databasePassword().toUtf8();
    // The key and then the cipher's page size must be set before anything reads the file, as the
    // first page cannot be decrypted without them.
    sqlite3_key(db_, key.constData(), key.size());
    sqlite3_exec(db_, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    // A negative size is in KiB, so this is a cache of 64 MiB.
    sqlite3_exec(db_, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
}

BareSql::~BareSql() { sqlite3_close_v2(db_); }

qint64 BareSql::run(const QString& sql, const platform::Params& params, const std::function<void(sqlite3_stmt*)>& perRow)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    // Only the first statement in the text is prepared and run.
    if (sqlite3_prepare_v2(db_, text.constData(), text.size(), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare SQL failed: %s\n", sqlite3_errmsg(db_));
        return 0;
    }
    // SQLite numbers its parameters from 1, the list from 0. Dates are bound as ISO text such as
    // 2026-12-16.
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(st, i + 1, v.toDouble());
        } else if (v.isNull()) {
            sqlite3_bind_null(st, i + 1);
        } else {
            const QByteArray b = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toUtf8() : v.toString().toUtf8();
            // SQLite must take its own copy, because b is gone at the end of this block, before
            // the first step.
            sqlite3_bind_text(st, i + 1, b.constData(), b.size(), SQLITE_TRANSIENT);
        }
    }
    qint64 rows = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        // Every value fetched as the program needs it: numbers as
        // numbers, texts and blobs as bytes with their length.
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                sink += sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                sink += qint64(sqlite3_column_double(st, c));
                break;
            case SQLITE_TEXT:
                // Even an empty text ends in a zero byte, so its first byte can be read. The text
                // is asked for before its length, which then counts the UTF-8 form.
                sink += sqlite3_column_text(st, c)[0];
                sink += sqlite3_column_bytes(st, c);
                break;
            case SQLITE_BLOB:
                sink += qint64(reinterpret_cast<quintptr>(sqlite3_column_blob(st, c)));
                sink += sqlite3_column_bytes(st, c);
                break;
            default:
                break;
            }
        }
        // Called while the statement still stands on the row; pointers to its values last only
        // until the next step.
        if (perRow)
            perRow(st);
    }
    // The loop ends at an error as well as at the last row, so the code is checked here, before
    // finalize. After an error the rows counted so far are returned.
    if (sqlite3_errcode(db_) != SQLITE_OK && sqlite3_errcode(db_) != SQLITE_DONE && sqlite3_errcode(db_) != SQLITE_ROW)
        std::fprintf(stderr, "bare SQL failed: %s\n", sqlite3_errmsg(db_));
    sqlite3_finalize(st);
    return rows;
}

}  // namespace testing
