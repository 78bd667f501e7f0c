// Times the heavy paths of the program on a generated shop whose history
// grows with its size (about 550 lines a day, so 1 000 000 lines are five
// years), with some old items still in the shop, unpaid or cancelled. Each
// figure stands next to the same SQL run bare through libsqlcipher on a
// connection of its own, with the ratio; the long jobs report the longest
// pause of the counter's thread while they run.
//
// Usage: bench_shop [intake lines, default 100000] [long]
// With "long", only the long work over the whole file is timed.

#include "admin/backup.h"
#include "admin/datainit.h"
#include "admin/historypurge.h"
#include "common/exportgrid.h"
#include "common/longjob.h"
#include "common/reportgrid.h"
#include "members/memberimport.h"
#include "members/memberlist.h"
#include "members/recharge.h"
#include "largeshop.h"
#include "lookupstatements.h"
#include "orders/intake/numbering.h"
#include "orders/pickup/pickup.h"
#include "orders/pickup/qiankuanjiezhangfrm.h"
#include "orders/pickup/quyifrm.h"
#include "orders/pickup/ticklist.h"
#include "platform/database/database.h"
#include "platform/database/schema.h"
#include "platform/database/sheetimport.h"
#include "platform/database/sqltext.h"
#include "platform/files/export.h"
#include "platform/files/paths.h"
#include "platform/files/xls.h"
#include "platform/helpers/config.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/seams.h"
#include "retail/goodsrecords.h"
#include "retail/goodssale.h"
#include "testshop.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

void step(const char* name, const std::function<void()>& work)
{
    std::printf("%-46s %10.1f ms\n", name, testing::bestOfMs(work));
    std::fflush(stdout);
}

void compare(const QString& name, double program, double bare) { testing::printComparison(name, program, bare); }

// The bare runs of the purge and the restore's check keep the page cache long
// work had before (1 GiB): the program's figure next to them is what its
// smaller cache costs.
constexpr int kFormerLongWorkCacheKiB = 1024 * 1024;

// The longest pause of the window's thread while it waits: a 10 ms timer
// that must keep firing.
struct PauseWatch {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    PauseWatch()
    {
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        tick.start();
    }
    /// The whole time.
    qint64 stop()
    {
        tick.stop();
        const qint64 total = clock.elapsed();
        longest = std::max(longest, total - last);
        return total;
    }
};

// The export's save dialog answered with one file, as the Excel entry.
class SaveAs : public seams::FileDialogs {
public:
    explicit SaveAs(QString path) : path_(std::move(path)) {}
    QString saveFile(const QString&, const QString&, const QString&, int* filterIndex) override
    {
        if (filterIndex)
            *filterIndex = 5;
        return path_;
    }
    QString openFile(const QString&, const QString&) override { return {}; }
    QString folder(const QString&) override { return {}; }

private:
    QString path_;
};

// Boxes answered at once (the export's "导出数据成功！").
class QuietPrompts : public seams::Prompts {
public:
    void message(const QString&, const QString& text, seams::Icon) override { std::printf("  box: %s\n", qPrintable(text)); }
    seams::Answer ask(const QString&, const QString&, seams::Buttons, seams::Icon) override { return seams::Answer::Yes; }
    void selfClosingInfo(const QString&) override {}
};

/// Forgets the highest resident memory so far (Linux), so the next
/// residentPeakKb is the peak of what runs in between.
void resetResidentPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

long residentPeakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Runs a long job as the program does and reports its whole time, the
// longest pause of the counter's thread (a 10 ms timer that must keep firing)
// and the highest resident memory while it ran, over what the program held
// when it began. Returns the whole time in ms.
double longJob(const char* name, const std::function<void()>& work)
{
    resetResidentPeak();
    const long before = testing::residentKb();
    PauseWatch watch;
    common::RunLongJobOrThrow(QString::fromUtf8(name), work);
    const qint64 total = watch.stop();
    std::printf("%-46s %10lld ms, longest pause of the window %lld ms, resident peak %+ld MiB over the start (%ld MiB), "
                "%ld MiB after (%+ld MiB over the start)\n",
                name, static_cast<long long>(total), static_cast<long long>(watch.longest), (residentPeakKb() - before) / 1024,
                residentPeakKb() / 1024, testing::residentKb() / 1024, (testing::residentKb() - before) / 1024);
    std::fflush(stdout);
    return double(total);
}

/// The member import of a 10 000-row workbook, step by step, next to a bare
/// insert of the same rows through the database layer in one transaction.
void benchMemberImport(platform::Database& db, const QString& folder)
{
    platform::ExportTable table;
    table.titles = members::memberSheetColumns();
    for (int i = 0; i < 10000; ++i)
        table.rows << QVariantList{900000 + i, QStringLiteral("导入会员%1").arg(i), QString(), 13700000000.0 + i,
                                   QStringLiteral("幸福路%1号").arg(i), QStringLiteral("金卡"), 9, i % 500, QString()};
    const QString path = folder + QStringLiteral("/members_10000.xls");
    QByteArray bytes;
    QFile file(path);
    if (!platform::xlsFile(table, &bytes) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write the member workbook\n");
        return;
    }
    file.close();

    step("member import: bare insert of the same rows", [&] {
        db.runInTransaction([&] {
            auto insert = db.prepare(QStringLiteral(
                "INSERT INTO 会员信息 (会员卡号, 会员姓名, 身份证号, 联系电话, 地址, 会员类型, 折扣, 卡内金额, 密码, 起用日期) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (const QVariantList& r : table.rows) {
                insert->reset();
                insert->bindAll({r[0].toString(), r[1], r[2], platform::sheetNumberText(r[3].toDouble()), r[4], r[5], r[6], r[7], r[8],
                                 QDate::currentDate()});
                insert->execute();
            }
        });
    });
    db.exec(QStringLiteral("DELETE FROM 会员信息 WHERE 会员卡号 >= '900000' AND 会员卡号 < '910000'"));

    platform::SheetTable sheet;
    members::MemberSheetCheck check;
    QString error;
    step("member import: read the 10 000-row sheet", [&] {
        platform::ImportSheet(path, QString(), members::memberSheetColumns(), &sheet, &error);
    });
    step("member import: check every row", [&] { check = members::checkMemberSheet(db, sheet); });
    step("member import: insert (one transaction)", [&] {
        db.runInTransaction([&] { members::insertImportedMembers(db, check.members, QDate::currentDate()); });
    });
    std::printf("  (%lld members imported%s)\n", static_cast<long long>(check.members.size()),
                check.refusal.isEmpty() && error.isEmpty() ? "" : ", refused");
}

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// A checked copy of the shop's file (its log written back first), for a bare run.
QString copyOfTheShop(platform::Database& db, const QString& folder, const QString& name)
{
    const QString copy = folder + QLatin1Char('/') + name;
    QFile::remove(copy);
    db.backupTo(copy);
    return copy;
}

/// The triggers on 收衣明细 that keep the customer pairs, as the file has them.
QList<std::pair<QString, QString>> pairTriggers(platform::Database& db)
{
    QList<std::pair<QString, QString>> triggers;
    for (const platform::Row& r : db.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' "
                                                           "AND tbl_name = '收衣明细' AND instr(sql, '顾客姓名电话') > 0")))
        triggers << std::pair{r.text(QStringLiteral("name")), r.text(QStringLiteral("sql"))};
    return triggers;
}

void bareScript(testing::BareSql& bare, const QString& script)
{
    char* error = nullptr;
    if (sqlite3_exec(bare.handle(), script.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        std::fprintf(stderr, "bare script failed: %s\n", error ? error : "");
    sqlite3_free(error);
}

/// The long work over the whole file: the restore's check, the backup, the
/// history purge of half the history and data initialisation, each as the
/// program runs it (a worker thread behind the progress dialog), next to the
/// same work bare through libsqlcipher on a copy of the file.
void benchLongWork(platform::Database& big, const QString& folder, int lines)
{
    // The restore's check of a copy of the file, next to the same check bare
    // with the former 1 GiB cache.
    {
        const QString copy = copyOfTheShop(big, folder, QStringLiteral("check.db"));
        resetResidentPeak();
        const long rssBeforeCheck = testing::residentKb();
        const double program = testing::bestOfMs([&] { admin::isRestorableBackup(copy); });
        std::printf("  restore check: resident peak %ld MiB (%+ld MiB over before)\n", residentPeakKb() / 1024,
                    (residentPeakKb() - rssBeforeCheck) / 1024);
        const double bareCheck = testing::bestOfMs([&] {
            testing::BareSql check(copy);
            check.run(QStringLiteral("PRAGMA cache_size = -%1").arg(kFormerLongWorkCacheKiB), {});
            check.run(QStringLiteral("PRAGMA integrity_check"), {});
        });
        compare(QStringLiteral("restore: check of the file to restore"), program, bareCheck);
        QFile::remove(copy);
    }

    std::printf("\nlong work (worker thread, progress dialog)\n");
    const double backup = longJob("automatic exit backup", [] { admin::makeExitBackup(); });
    // Bare: the log written back, the file copied and forced to disk, the copy checked.
    const double bareBackup = testing::bestOfMs([&] {
        {
            testing::BareSql live;
            live.run(QStringLiteral("PRAGMA wal_checkpoint(FULL)"), {});
        }
        const QString copy = folder + QStringLiteral("/bare-backup.db");
        QFile::remove(copy);
        QFile::copy(platform::databasePath(), copy);
        {
            QFile f(copy);
            if (f.open(QIODevice::ReadWrite))
                ::fsync(f.handle());
        }
        testing::BareSql check(copy);
        check.run(QStringLiteral("PRAGMA journal_mode=DELETE"), {});
        check.run(QStringLiteral("PRAGMA quick_check"), {});
        QFile::remove(copy);
    });
    compare(QStringLiteral("automatic exit backup"), backup, bareBackup);

    const QDate purgeDay = testing::largeShopFirstDay(lines).addDays(testing::largeShopSpanDays(lines) / 2);
    const qint64 oldInShop = big.scalar(QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE 收衣日期 < ? AND 取走 = 0 AND 撤单标志 = '否'"),
                                        {purgeDay}).toLongLong();
    std::printf("  purge before %s: %lld old items still in the shop\n", qPrintable(purgeDay.toString(Qt::ISODate)),
                static_cast<long long>(oldInShop));
    // The same statements bare, with the former 1 GiB cache, on a copy made first.
    const QString purgeCopy = copyOfTheShop(big, folder, QStringLiteral("purge.db"));
    // As the window runs it: its own transaction.
    const double purgeProgram = longJob("history purge of half the history", [&] { admin::purgeHistory(purgeDay); });
    const double purgeBare = testing::bestOfMs([&] {
        testing::BareSql copy(purgeCopy);
        copy.run(QStringLiteral("PRAGMA cache_size = -%1").arg(kFormerLongWorkCacheKiB), {});
        const platform::Params day{platform::isoDate(purgeDay)};
        copy.run(QStringLiteral("BEGIN"), {});
        for (const auto& [table, column] : {std::pair{"充值记录", "日期"}, std::pair{"挂失记录", "日期"}, std::pair{"会员刷卡记录", "收衣日期"},
                                            std::pair{"商品入库记录", "日期"}, std::pair{"商品销售记录", "日期"}, std::pair{"收款记录", "日期"}}) {
            copy.run(QStringLiteral("DELETE FROM %1 WHERE %2 IS NOT NULL AND %2 <> '' AND %2 < ?")
                         .arg(QString::fromUtf8(table), QString::fromUtf8(column)),
                     day);
        }
        copy.run(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 0, 状态2 = 0 WHERE 鞋牌 IN "
                                "(SELECT trim(衣架) FROM 收衣明细 WHERE 收衣日期 IS NOT NULL AND 收衣日期 <> '' AND 收衣日期 < ?1 "
                                "AND 取走 = 0 AND 撤单标志 = '否' AND trim(衣架) <> '') "
                                "AND NOT EXISTS (SELECT 1 FROM 收衣明细 AS m WHERE m.衣架 = 鞋牌.鞋牌 AND m.取走 = 0 AND m.撤单标志 = '否' "
                                "AND NOT (m.收衣日期 IS NOT NULL AND m.收衣日期 <> '' AND m.收衣日期 < ?1))"),
                 day);
        copy.run(QStringLiteral("DELETE FROM 收衣明细 WHERE 收衣日期 IS NOT NULL AND 收衣日期 <> '' AND 收衣日期 < ?"), day);
        copy.run(QStringLiteral("COMMIT"), {});
    });
    compare(QStringLiteral("history purge of half the history"), purgeProgram, purgeBare);
    QFile::remove(purgeCopy);

    // Data initialisation, next to its statements bare on a copy: the pair
    // triggers set aside, the default data (the lines emptied whole), the
    // pairs counted again and the triggers made again, in one transaction.
    const QString initCopy = copyOfTheShop(big, folder, QStringLiteral("init.db"));
    const QList<std::pair<QString, QString>> triggers = pairTriggers(big);
    const double init = longJob("data initialisation", [] { admin::initialiseData(); });
    const double bareInit = testing::bestOfMs([&] {
        testing::BareSql copy(initCopy);
        QString script = QStringLiteral("BEGIN;");
        for (const auto& trigger : triggers)
            script += QStringLiteral("DROP TRIGGER \"%1\";").arg(trigger.first);
        script += platform::defaultsSql();
        script += QStringLiteral(";DELETE FROM 顾客姓名电话;INSERT INTO 顾客姓名电话 (顾客姓名, 联系电话, 行数) "
                                 "SELECT 顾客姓名, 联系电话, count(*) FROM 收衣明细 GROUP BY 顾客姓名, 联系电话;");
        for (const auto& trigger : triggers)
            script += trigger.second + QLatin1Char(';');
        bareScript(copy, script + QStringLiteral("COMMIT;"));
    });
    compare(QStringLiteral("data initialisation"), init, bareInit);
    QFile::remove(initCopy);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    if (!testing::copyTree(QStringLiteral(LAUNDRY_SHIPPED_DEFAULT), dir.path())) {
        std::fprintf(stderr, "cannot copy the shipped program folder\n");
        return 1;
    }
    qputenv("LAUNDRY_HOME", QFile::encodeName(dir.path()));
    std::printf("shop with %d intake lines over %d days in %s\n", lines, testing::largeShopSpanDays(lines), qPrintable(dir.path()));

    step("open the shipped database", [] {
        platform::setDb(platform::Database::open(platform::databasePath(), platform::databasePassword()));
    });
    step("generate the shop (one transaction, no ANALYZE)", [&] {
        platform::db().runInTransaction([&] { testing::generateLargeShop(platform::db(), lines); });
    });
    // A shop's own file has no planner statistics: time it as it is.
    step("forget the planner statistics (a shop's file has none)", [] { testing::forgetPlannerStatistics(platform::db()); });
    step("reopen the large database", [] {
        platform::setDb(platform::Database::open(platform::databasePath(), platform::databasePassword()));
    });
    std::printf("database file %lld MiB, cipher page %d bytes\n",
                static_cast<long long>(QFileInfo(platform::databasePath()).size() >> 20), platform::db().cipherPageSize());
    auto& big = platform::db();
    if (argc > 2 && QByteArray(argv[2]) == "long") {
        benchLongWork(big, dir.path(), lines);
        std::printf("peak memory %ld MiB\n", peakKb() / 1024);
        platform::setDb(nullptr);
        return 0;
    }
    step("items of one card still in the shop", [&] {
        big.select(QStringLiteral("SELECT * FROM 收衣明细 WHERE 会员卡号 = ? AND 取走 = 0 AND 撤单标志 = '否'"), {QStringLiteral("100123")});
    });
    step("items on one tag", [&] {
        big.select(QStringLiteral("SELECT * FROM 收衣明细 WHERE 衣架 = ? AND 取走 = 0"), {QStringLiteral("A500")});
    });
    // The member list of a shop with 20 000 members, and one recharge; each
    // next to the same SQL run bare through the database layer.
    {
        common::ReportGrid warmUp;  // the first grid of the run sets up its fonts and styles
        warmUp.setRows(big.select(QStringLiteral("SELECT 会员卡号 FROM 会员信息 LIMIT 1")));
    }
    for (const auto& [column, text] : {std::pair{QStringLiteral("联系电话"), QStringLiteral("1391000123")},
                                       std::pair{QStringLiteral("会员姓名"), QStringLiteral("会员123")}}) {
        const platform::BoundQuery q = members::filteredMembersQuery(column, text);
        common::ReportGrid list;
        const QByteArray shown = "member list: filter " + column.toUtf8() + " in the grid";
        const QByteArray bare = "member list: filter " + column.toUtf8() + " bare SQL";
        big.select(q.sql, q.params);  // the pages read and decrypted once, so both runs start warm
        step(shown.constData(), [&] { list.setQuery(q.sql, q.params); });
        step(bare.constData(), [&] { big.select(q.sql, q.params); });
        std::printf("  (%d rows)\n", list.rowCount());
    }
    {
        common::ReportGrid list;
        const platform::BoundQuery all = members::allMembersQuery();
        step("member list: all members in the grid", [&] { list.setQuery(all.sql, all.params); });
        step("member list: all members bare SQL", [&] { big.select(all.sql, all.params); });
    }
    step("recharge save", [&] {
        members::RechargeEntry entry{QStringLiteral("100123"), QStringLiteral("会员123"), QStringLiteral("金卡"), 9, 100, 80,
                                     QString(), QString(), QDate(2026, 1, 5)};
        members::saveRecharge(big, entry);
    });
    step("recharge save bare SQL", [&] {
        big.runInTransaction([&] {
            big.exec(QStringLiteral("UPDATE 会员信息 SET 卡内金额 = round(卡内金额 + ?, 2), 会员类型 = ?, 折扣 = ? WHERE 会员卡号 = ?"),
                     {100.0, QStringLiteral("金卡"), 9.0, QStringLiteral("100124")});
            big.exec(QStringLiteral("INSERT INTO 充值记录 (会员卡号, 姓名, 日期, 时间, 充值金额, 实收金额, 经手人, 业务员, 备注, 新卡) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                     {QStringLiteral("100124"), QStringLiteral("会员124"), QDate(2026, 1, 5), QStringLiteral("9:00:00"), 100.0, 80.0,
                      QStringLiteral("0001"), QString(), QString()});
            big.exec(QStringLiteral("INSERT INTO 收款记录 (金额, 日期, 时间, 类别, 经手人, 卡号, 姓名, 优惠) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                     {80.0, QDate(2026, 1, 5), QStringLiteral("9:00:00"), QStringLiteral("充值"), QStringLiteral("0001"),
                      QStringLiteral("100124"), QStringLiteral("会员124")});
        });
    });
    step("next ticket number", [&] { big.scalar(QStringLiteral("SELECT max(收衣单号) FROM 收衣明细")); });
    step("takings of one month by operator", [&] {
        big.select(QStringLiteral("SELECT 经手人, sum(金额) FROM 收款记录 WHERE 日期 BETWEEN ? AND ? GROUP BY 经手人"),
                   {QDate(2024, 5, 1), QDate(2024, 5, 31)});
    });
    benchMemberImport(big, dir.path());
    step("generate a year of goods (100000 sale lines)", [&] { big.runInTransaction([&] { testing::fillGoodsSales(big, 100000); }); });
    retail::GoodsSale sale;
    sale.cardNumber = QStringLiteral("100123");
    sale.name = QStringLiteral("会员123");
    sale.date = QDate(2024, 12, 31);
    sale.cardPayment = members::CardPayment{*members::findMember(big, sale.cardNumber), 0, 0};
    for (int i = 0; i < 5; ++i)
        sale.lines << retail::SaleLine{QStringLiteral("69%1").arg(10000 + i), QStringLiteral("商品%1").arg(i), QStringLiteral("个"),
                                       QStringLiteral("100"), QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("12"), {}};
    step("goods sale save: 5-line member sale", [&] { retail::SaveGoodsSale(big, sale); });
    step("  the same statements bare", [&] {
        big.runInTransaction([&] {
            const QString number = big.scalar(QStringLiteral("SELECT max(编号) FROM 商品销售记录")).toString();
            big.exec(QStringLiteral("UPDATE 会员信息 SET 积分 = 积分 + 60 WHERE 会员卡号 = '100123'"));
            big.exec(QStringLiteral("INSERT INTO 流水记录 (会员卡号, 增减积分, 日期) VALUES ('100123', 60, '2024-12-31')"));
            for (int i = 0; i < 5; ++i) {
                const QString code = QStringLiteral("69%1").arg(10000 + i);
                big.scalar(QStringLiteral("SELECT 进价 FROM 商品管理 WHERE 商品编号 = ?"), {code});
                big.exec(QStringLiteral("UPDATE 商品管理 SET 数量 = 数量 - 1 WHERE 商品编号 = ?"), {code});
                big.exec(QStringLiteral("INSERT INTO 商品销售记录 (编号, 商品编号, 数量, 总售价, 日期) VALUES (?, ?, 1, 12, '2024-12-31')"),
                         {number, code});
            }
            big.exec(QStringLiteral("UPDATE 会员信息 SET 卡内金额 = 卡内金额 - 60 WHERE 会员卡号 = '100123'"));
            big.exec(QStringLiteral("INSERT INTO 会员刷卡记录 (会员卡号, 总金额) VALUES ('100123', 60)"));
        });
    });
    retail::RecordFilter year;
    year.period = common::Period::days(QDate(2024, 1, 1), QDate(2024, 12, 31));
    platform::Rows found;
    step("sales records query over a year, with profit", [&] {
        const platform::BoundQuery q = retail::salesQuery(year);
        found = big.select(q.sql, q.params);
        retail::salesProfit(big, year);
    });
    std::printf("  (%lld rows)\n", static_cast<long long>(found.size()));
    step("  the same statements bare", [&] {
        big.select(QStringLiteral("SELECT * FROM 商品销售记录 WHERE 日期 BETWEEN ? AND ? ORDER BY 日期"), {year.period.from, year.period.to});
        big.select(QStringLiteral("SELECT sum(总进价), sum(总售价) FROM 商品销售记录 WHERE 日期 BETWEEN ? AND ?"), {year.period.from, year.period.to});
    });
    step("stock-in records query over a year", [&] {
        const platform::BoundQuery q = retail::stockInQuery(year);
        big.select(q.sql, q.params);
    });
    step("  the same statement bare", [&] {
        big.select(QStringLiteral("SELECT * FROM 商品入库记录 WHERE 日期 BETWEEN ? AND ? ORDER BY 日期"), {year.period.from, year.period.to});
    });
    testing::BareSql bare;

    std::printf("\n%-46s %13s %13s %8s\n", "look-up", "program", "bare SQL", "ratio");
    const QDate today(2026, 12, 16);
    // The numbers as the program takes them, next to their statements.
    compare(QStringLiteral("next ticket number (NextTicketNumber)"), testing::bestOfMs([&] { orders::NextTicketNumber(big); }, 5),
            testing::bestOfMs([&] { bare.run(QStringLiteral("SELECT coalesce(max(收衣单号), 0) FROM 收衣单"), {}); }, 5));
    // The day before the clock's day is a full day of the generated history.
    compare(QStringLiteral("next running number (NextRunningNumber)"), testing::bestOfMs([&] { orders::NextRunningNumber(big, today.addDays(-1)); }, 5),
            testing::bestOfMs([&] {
                bare.run(QStringLiteral("SELECT coalesce(max(CAST(substr(流水号, 7) AS INTEGER)), 0) FROM 收衣明细 "
                                        "WHERE 流水号 > ? AND 流水号 < ? "
                                        "AND substr(流水号, 7) NOT GLOB '*[^0-9]*' AND length(流水号) <= 24"),
                         {QStringLiteral("261215"), QStringLiteral("261215:")});
            }, 5));
    for (const testing::LookUp& look : testing::counterLookUps()) {
        if (look.name == QStringLiteral("a quarter's lines") || look.name == QStringLiteral("next running number"))
            continue;
        compare(look.name, testing::bestOfMs([&] { big.select(look.sql, look.params); }, 3), testing::bestOfMs([&] { bare.run(look.sql, look.params); }, 3));
    }

    // The lists as the windows read them: the function the window calls,
    // next to the statement it ran, run bare with the same values.
    std::printf("\n%-46s %13s %13s %8s\n", "the windows' own lists", "program", "bare SQL", "ratio");
    const QDate lastDay = today.addDays(-1);
    const QDate firstDayOfQuarter = lastDay.addDays(-90);
    auto windowList = [&](const QString& name, const std::function<void()>& run, const platform::Params& params) {
        QString sql;
        big.setStatementObserver([&](const QString& text) { sql = text; });
        run();
        big.setStatementObserver({});
        compare(name, testing::bestOfMs(run, 3), testing::bestOfMs([&] { bare.run(sql, params); }, 3));
    };
    windowList(QStringLiteral("pickup: all in the shop"), [&] { orders::listAllAtPickup(big); }, {});
    windowList(QStringLiteral("pickup: live filter \"会员12\""), [&] { orders::liveFilter(big, QStringLiteral("会员12")); },
               {platform::containsPattern(QStringLiteral("会员12"))});
    windowList(QStringLiteral("pickup: in the shop, taken in this quarter"),
               [&] { orders::listByIntakeDate(big, firstDayOfQuarter, lastDay); },
               {platform::isoDate(firstDayOfQuarter), platform::isoDate(lastDay)});
    windowList(QStringLiteral("arrears window: the quarter"),
               [&] { orders::unpaidTakenItems(big, std::pair{firstDayOfQuarter, lastDay}, 0, std::nullopt); },
               {platform::isoDate(firstDayOfQuarter), platform::isoDate(lastDay)});
    windowList(QStringLiteral("arrears window: one name"),
               [&] { orders::unpaidTakenItems(big, std::nullopt, 1, QStringLiteral("会员123")); }, {QStringLiteral("会员123")});

    // The pickup window itself: its list filled, coloured, counted and
    // painted, next to the statement it ran, bare.
    {
        orders::Tquyi pickup;
        pickup.resize(1180, 600);
        pickup.show();
        // Each run starts from an empty list (a text that finds nothing).
        auto pickupWindow = [&](const QString& name, const std::function<void()>& run, const platform::Params& params) {
            QString sql;
            big.setStatementObserver([&](const QString& text) { sql = text; });
            run();
            big.setStatementObserver({});
            double shown = 1e300;
            for (int i = 0; i < 3; ++i) {
                pickup.Edit8->setText(QStringLiteral("无此顾客"));
                pickup.repaint();
                shown = std::min(shown, testing::bestOfMs([&] {
                    run();
                    pickup.repaint();
                }));
            }
            compare(QStringLiteral("%1 (%2 rows)").arg(name).arg(pickup.ListView1->rowCount()), shown,
                    testing::bestOfMs([&] { bare.run(sql, params); }, 3));
        };
        pickupWindow(QStringLiteral("pickup window: 显示全部未付物品"), [&] { pickup.BitBtn9->click(); }, {});
        for (const QString& key : {QStringLiteral("1"), QStringLiteral("13"), QStringLiteral("会员12")}) {
            pickupWindow(QStringLiteral("pickup window: live filter \"%1\"").arg(key),
                         [&] { pickup.Edit8->setText(key); },
                         {platform::containsPattern(key)});
        }
        pickup.close();
    }

    // The intake screen's walk-in search per key: bench_history.

    // A quarter's report in the grid, and the whole history.
    const QDate quarterEnd = today.addDays(-1);
    const QDate quarterStart = quarterEnd.addDays(-90);
    const QString quarterSql = QStringLiteral("SELECT * FROM 收衣明细 WHERE 收衣日期 >= ? AND 收衣日期 <= ? ORDER BY 收衣日期");
    const platform::Params quarter{quarterStart, quarterEnd};
    qint64 quarterRows = 0;
    const double bareQuarter = testing::bestOfMs([&] { quarterRows = bare.run(quarterSql, quarter); }, 3);
    common::ReportGrid grid;
    grid.setColumns({{QStringLiteral("收衣单号"), QStringLiteral("单号"), 70}, {QStringLiteral("顾客姓名"), QStringLiteral("顾客姓名"), 90},
                     {QStringLiteral("服装类型"), QStringLiteral("服装类型"), 80}, {QStringLiteral("总价格"), QStringLiteral("总价格"), 70},
                     {QStringLiteral("收衣日期"), QStringLiteral("收衣日期"), 90}, {QStringLiteral("付款情况"), QStringLiteral("付款情况"), 70}});
    grid.setFooter(QStringLiteral("收衣单号"), common::FooterKind::Count);
    grid.setFooter(QStringLiteral("总价格"), common::FooterKind::Sum);
    grid.resize(1000, 600);
    grid.show();
    auto openGrid = [&](const QString& sql, const platform::Params& params) {
        grid.setQuery(sql, params);
        grid.repaint();
    };
    compare(QStringLiteral("quarter report in the grid (%1 rows)").arg(quarterRows), testing::bestOfMs([&] { openGrid(quarterSql, quarter); }, 3),
            bareQuarter);
    const QString wholeSql = QStringLiteral("SELECT * FROM 收衣明细 ORDER BY 收衣日期");
    grid.setQuery(QStringLiteral("SELECT 1 AS 收衣单号"));
    const long before = testing::residentKb();
    const double wholeGrid = testing::bestOfMs([&] { openGrid(wholeSql, {}); });
    // The footer sums follow on a worker thread; the bare run waits for them.
    grid.waitForFooter();
    const long after = testing::residentKb();
    qint64 wholeRows = 0;
    compare(QStringLiteral("whole history in the grid (%1 rows)").arg(wholeRows = grid.rowCount()), wholeGrid,
            testing::bestOfMs([&] { bare.run(wholeSql, {}); }));
    std::printf("  memory held by the grid of the whole history: %ld MiB\n", (after - before) / 1024);
    compare(QStringLiteral("whole history in the grid, sums ready"), testing::bestOfMs([&] {
                openGrid(wholeSql, {});
                grid.waitForFooter();
                grid.repaint();
            }),
            testing::bestOfMs([&] {
                bare.run(QStringLiteral("SELECT count(*) FROM 收衣明细"), {});
                testing::BareSql fresh;  // the sums are read over a connection of their own, with a small cache
                fresh.run(QStringLiteral("PRAGMA cache_size = -4096"), {});
                fresh.run(QStringLiteral("SELECT total(总价格) FROM 收衣明细"), {});
            }));
    compare(QStringLiteral("scroll that grid to the bottom"), testing::bestOfMs([&] {
                grid.view()->scrollToBottom();
                grid.textAt(grid.rowCount() - 1, QStringLiteral("收衣单号"));
                grid.repaint();
            }),
            testing::bestOfMs([&] { bare.run(wholeSql + QStringLiteral(" LIMIT 512 OFFSET ?"), {qMax<qint64>(0, wholeRows - 512)}); }));

    // The quarter's report scrolled page by page to its end, next to one
    // bare pass over its rows.
    openGrid(quarterSql, quarter);
    {
        const long rssBefore = testing::residentKb();
        const double scrolled = testing::bestOfMs([&] {
            // A screenful at a time, each read as the view reads it.
            for (int row = 0; row < grid.rowCount(); row += 25) {
                grid.view()->scrollTo(grid.view()->model()->index(row, 0), QAbstractItemView::PositionAtTop);
                for (int r = row; r < row + 25 && r < grid.rowCount(); ++r)
                    grid.textAt(r, QStringLiteral("收衣单号"));
            }
            grid.view()->scrollToBottom();
            grid.repaint();
        });
        compare(QStringLiteral("quarter report scrolled to the end (%1 rows)").arg(grid.rowCount()), scrolled,
                testing::bestOfMs([&] { bare.run(quarterSql, quarter); }));
        std::printf("  resident memory after scrolling: %ld MiB (grid held %+ld MiB)\n", testing::residentKb() / 1024,
                    (testing::residentKb() - rssBefore) / 1024);
    }

    // Export of the quarter: streamed by the grid, next to a plain writer.
    openGrid(quarterSql, quarter);
    const QString csv = dir.path() + QStringLiteral("/x.csv");
    const double programCsv = testing::bestOfMs([&] {
        platform::writeExportRows(csv, platform::ExportFormat::Csv, grid.exportHead(),
                                  [&](const std::function<void(const QVariantList&)>& take) { grid.forEachExportRow(take); });
    }, 3);
    const QStringList fields = grid.visibleFields();
    const double bareCsv = testing::bestOfMs([&] {
        FILE* out = std::fopen(QFile::encodeName(dir.path() + QStringLiteral("/bare.csv")).constData(), "wb");
        bare.run(QStringLiteral("SELECT %1 FROM (%2)").arg(fields.join(QStringLiteral(", ")), quarterSql), quarter, [&](sqlite3_stmt* st) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                std::fputs(reinterpret_cast<const char*>(sqlite3_column_text(st, c) ? sqlite3_column_text(st, c) : (const unsigned char*)""), out);
                std::fputc(c + 1 < sqlite3_column_count(st) ? ',' : '\n', out);
            }
        });
        std::fclose(out);
    }, 3);
    compare(QStringLiteral("CSV export of the quarter"), programCsv, bareCsv);
    // An Excel 97 sheet holds 65 535 rows: a month, which it accepts.
    const platform::Params month{quarterEnd.addDays(-30), quarterEnd};
    openGrid(quarterSql, month);
    const QString xls = dir.path() + QStringLiteral("/x.xls");
    bool xlsWritten = false;
    // The peak is measured from here: earlier work set a higher one.
    resetResidentPeak();
    const long rssBeforeXls = testing::residentKb();
    const double programXls = testing::bestOfMs([&] {
        xlsWritten = platform::writeExportRows(xls, platform::ExportFormat::Xls, grid.exportHead(),
                                               [&](const std::function<void(const QVariantList&)>& take) { grid.forEachExportRow(take); });
    });
    std::printf("  XLS export of a month: resident peak %ld MiB (%+ld MiB over before)\n", residentPeakKb() / 1024,
                (residentPeakKb() - rssBeforeXls) / 1024);
    compare(QStringLiteral("XLS export of a month (%1 rows%2)").arg(grid.rowCount()).arg(xlsWritten ? "" : ", REFUSED"), programXls,
            testing::bestOfMs([&] { bare.run(QStringLiteral("SELECT %1 FROM (%2)").arg(fields.join(QStringLiteral(", ")), quarterSql), month); }));
    // The XLS export of the quarter as a window runs it (common::ExportGrid:
    // long work, the rows read on a worker): the whole time and the longest
    // pause of the window's thread, next to the quarter's statement bare.
    {
        openGrid(quarterSql, quarter);
        const QString quarterXls = dir.path() + QStringLiteral("/quarter.xls");
        auto dialogs = seams::setFileDialogs(std::make_unique<SaveAs>(quarterXls));
        auto prompts = seams::setPrompts(std::make_unique<QuietPrompts>());
        resetResidentPeak();
        const long rssBeforeExport = testing::residentKb();
        PauseWatch watch;
        const bool exported = common::ExportGrid(grid, QStringLiteral("季度"), false);
        const qint64 total = watch.stop();
        seams::setPrompts(std::move(prompts));
        seams::setFileDialogs(std::move(dialogs));
        const double bareQuarter =
            testing::bestOfMs([&] { bare.run(QStringLiteral("SELECT %1 FROM (%2)").arg(fields.join(QStringLiteral(", ")), quarterSql), quarter); });
        compare(QStringLiteral("XLS export of the quarter, window (%1 rows%2)").arg(grid.rowCount()).arg(exported ? "" : ", REFUSED"),
                double(total), bareQuarter);
        std::printf("  longest pause of the window %lld ms; resident peak %ld MiB (%+ld MiB over before)\n",
                    static_cast<long long>(watch.longest), residentPeakKb() / 1024, (residentPeakKb() - rssBeforeExport) / 1024);
    }
    grid.setQuery(QString());
    grid.hide();

    benchLongWork(big, dir.path(), lines);
    std::printf("peak memory %ld MiB\n", peakKb() / 1024);
    platform::setDb(nullptr);
    return 0;
}
