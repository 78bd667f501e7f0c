// The first start of a large file made by the former version (its former
// indexes, no kept name and phone pairs, no planner statistics): the index
// change and the statistics as the program runs them at start, each next to
// the same statements run bare through libsqlcipher on a copy of the file, and
// the building of the main and long-lived windows; then 数据备份 started
// while a report grid reads the whole history: the longest pause of the
// window before the backup's first statement, and in all.
//
// Usage: bench_startup [intake lines, default 1000000] [folder]
// The former file is generated once into folder (a temporary one when none is
// named) as former.db; a later run with the same folder starts from it.

#include "admin/backupcommands.h"
#include "app/dm1frm.h"
#include "app/mainfrm.h"
#include "app/maincommands.h"
#include "app/startuplist.h"
#include "common/longjob.h"
#include "common/reportgrid.h"
#include "freezemeter.h"
#include "largeshop.h"
#include "platform/database/database.h"
#include "platform/database/schema.h"
#include "platform/database/schemaindexes.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"
#include "platform/helpers/seams.h"
#include "testshop.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <cstdio>

namespace {

const QStringList& formerIndexScript()
{
    // The former version's indexes: two led by a yes/no column, the small ones
    // under their former names, the ticket and card numbers alone.
    static const QStringList script = {
        QStringLiteral("CREATE INDEX 收衣明细_在店 ON 收衣明细(收衣日期) WHERE 取走 = 0 AND 撤单标志 = '否'"),
        QStringLiteral("CREATE INDEX 收衣明细_未付款 ON 收衣明细(收衣日期) WHERE 付款情况 = '未付款'"),
        QStringLiteral("CREATE INDEX 收衣明细_撤单 ON 收衣明细(收衣日期) WHERE 撤单标志 = '是'"),
        QStringLiteral("CREATE INDEX 收衣明细_撤单_业务员 ON 收衣明细(撤单标志, 业务员, 收衣日期, 价格, 数量, 总价格)"),
        QStringLiteral("CREATE INDEX 充值记录_新卡_业务员 ON 充值记录(新卡, 业务员, 日期, 充值金额)"),
        QStringLiteral("CREATE INDEX 收衣明细_收衣单号 ON 收衣明细(收衣单号)"),
        QStringLiteral("CREATE INDEX 收衣明细_会员卡号 ON 收衣明细(会员卡号)"),
    };
    return script;
}

const QStringList& indexesTheFormerFileLacks()
{
    static const QStringList names = {
        QStringLiteral("收衣明细_业务员_未撤单"),   QStringLiteral("充值记录_业务员"),       QStringLiteral("收衣明细_在店_收衣日期"),
        QStringLiteral("收衣明细_未付款_收衣日期"), QStringLiteral("收衣明细_撤单_收衣日期"), QStringLiteral("收衣明细_在店_收衣单号"),
        QStringLiteral("收衣明细_衣架_取走"),       QStringLiteral("收衣明细_收衣日期_业务员"), QStringLiteral("收衣明细_收衣单号_收衣日期"),
        QStringLiteral("收衣明细_会员卡号_收衣日期"), QStringLiteral("收衣明细_顾客姓名_联系电话"),
    };
    return names;
}

/// Makes the shop's file as the former version left it: its indexes, no
/// pairs table or triggers, no planner statistics, the rollback journal.
void makeFormer(platform::Database& db)
{
    for (const QString& name : indexesTheFormerFileLacks())
        db.execScript(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(name));
    for (const QString& create : formerIndexScript())
        db.execScript(create);
    for (const platform::Row& r : db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND instr(sql, ?) > 0"),
                                            {platform::kCustomerPairs}))
        db.execScript(QStringLiteral("DROP TRIGGER \"%1\"").arg(r.text(QStringLiteral("name"))));
    db.execScript(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(platform::kCustomerPairs));
    if (db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")).toInt() > 0)
        db.execScript(QStringLiteral("DROP TABLE sqlite_stat1"));
    db.execScript(QStringLiteral("VACUUM"));
}

/// The statements of the index change as the program runs them, in its
/// transactions, read from the schema script and the former file.
QStringList indexChangeScripts(platform::Database& former)
{
    const QString schema = platform::schemaSql();
    auto scratch = platform::Database::create(QStringLiteral(":memory:"), QStringLiteral("scratch"));
    scratch->execScript(schema);
    QString retired = QStringLiteral("BEGIN;");
    for (const QString& name : platform::presentIndexes(former, platform::retiredIndexNames()))
        retired += QStringLiteral("DROP INDEX \"%1\";").arg(name);
    QString indexes = QStringLiteral("BEGIN;");
    QString pairs = QStringLiteral("BEGIN;");
    for (const platform::SchemaIndex& index : platform::missingIndexes(former, platform::schemaIndexes(schema))) {
        if (index.table != platform::kCustomerPairs)
            indexes += index.sql + QLatin1Char(';');
    }
    pairs += scratch->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {platform::kCustomerPairs}).toString() + QLatin1Char(';');
    pairs += QStringLiteral("INSERT INTO 顾客姓名电话 (顾客姓名, 联系电话, 行数) SELECT 顾客姓名, 联系电话, count(*) FROM 收衣明细 GROUP BY 顾客姓名, 联系电话;");
    for (const platform::Row& r : scratch->select(QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                                                 "AND (tbl_name = ?1 OR instr(sql, ?1) > 0) AND sql IS NOT NULL ORDER BY rowid"),
                                                  {platform::kCustomerPairs}))
        pairs += r.text(QStringLiteral("sql")) + QLatin1Char(';');
    return {retired + QStringLiteral("COMMIT;"), indexes + QStringLiteral("COMMIT;"), pairs + QStringLiteral("COMMIT;")};
}

double bareMs(const QString& file, const QString& journalMode, const QStringList& scripts)
{
    testing::BareSql bare(file);
    if (!journalMode.isEmpty())
        bare.run(QStringLiteral("PRAGMA journal_mode=%1").arg(journalMode), {});
    return testing::bestOfMs([&] {
        for (const QString& script : scripts) {
            char* error = nullptr;
            if (sqlite3_exec(bare.handle(), script.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
                std::fprintf(stderr, "bare script failed: %s\n", error ? error : "");
            sqlite3_free(error);
        }
    });
}

/// 数据备份 as the menu runs it, started as a report grid begins to read the
/// whole history (its connection still opening): the window's longest pause
/// before the backup's first statement and over the whole backup.
void benchManualBackup(const QString& folder)
{
    const QString target = folder + QStringLiteral("/manual");
    auto* files = new testing::ScriptedFileDialogs;
    auto dialogs = seams::setFileDialogs(std::unique_ptr<seams::FileDialogs>(files));
    auto prompts = seams::setPrompts(std::make_unique<testing::ScriptedPrompts>());
    app::TMAIN main;
    admin::installBackupCommands(main);
    main.show();
    for (int run = 0; run < 3; ++run) {
        files->choices.enqueue({target});
        common::ReportGrid grid;
        grid.setQuery(QStringLiteral("SELECT * FROM 收衣明细"));
        std::atomic<qint64> firstStatement{-1};
        QElapsedTimer clock;
        QThread* windowThread = QThread::currentThread();
        platform::db().setStatementObserver([&](const QString&) {
            qint64 none = -1;
            if (QThread::currentThread() != windowThread)
                firstStatement.compare_exchange_strong(none, clock.elapsed());
        });
        qint64 last = 0;
        qint64 before = 0;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            if (firstStatement < 0 || now <= firstStatement)
                before = std::max(before, now - last);
            last = now;
        });
        clock.start();
        tick.start();
        main.InvokeMainCommand(QStringLiteral("N3"));
        tick.stop();
        platform::db().setStatementObserver({});
        std::printf("数据备份 with a grid reading: %lld ms; window held at most %lld ms before its first statement (at %lld ms), "
                    "%lld ms in all\n",
                    static_cast<long long>(clock.elapsed()), static_cast<long long>(before), static_cast<long long>(firstStatement.load()),
                    static_cast<long long>(longest));
        std::fflush(stdout);
        QFile::remove(target + QStringLiteral(".bak"));
    }
    seams::setPrompts(std::move(prompts));
    seams::setFileDialogs(std::move(dialogs));
}

void copyFormer(const QString& former, const QString& to)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(to + QLatin1String(suffix));
    QFile::copy(former, to);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    const QString shop = folder + QStringLiteral("/shop");
    const QString former = folder + QStringLiteral("/former.db");
    qputenv("LAUNDRY_HOME", QFile::encodeName(shop));
    if (!QFileInfo::exists(former)) {
        QDir(shop).removeRecursively();
        if (!testing::copyTree(QStringLiteral(LAUNDRY_SHIPPED_DEFAULT), shop)) {
            std::fprintf(stderr, "cannot copy the shipped program folder\n");
            return 1;
        }
        std::printf("generating %d lines ...\n", lines);
        std::fflush(stdout);
        platform::setDb(platform::Database::open(platform::databasePath(), platform::databasePassword()));
        platform::db().runInTransaction([&] { testing::generateLargeShop(platform::db(), lines); });
        makeFormer(platform::db());
        platform::db().execScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
        platform::setDb(nullptr);
        QFile::copy(platform::databasePath(), former);
    }
    std::printf("former file of %d lines: %lld MiB\n", lines, static_cast<long long>(QFileInfo(former).size() >> 20));

    QStringList scripts;
    {
        copyFormer(former, platform::databasePath());
        auto db = platform::Database::open(platform::databasePath(), platform::databasePassword());
        scripts = indexChangeScripts(*db);
    }
    const QString bareFile = folder + QStringLiteral("/bare.db");

    for (int run = 0; run < 2; ++run) {
        std::printf("\nrun %d\n", run + 1);
        copyFormer(former, platform::databasePath());
        app::TDM1 dataModule;
        dataModule.connectDatabase();
        const long rssStart = testing::residentKb();
        testing::FreezeMeter meter;
        QElapsedTimer clock;
        meter.start();
        clock.start();
        dataModule.addMissingIndexes();
        std::printf("index change (program)                  %8lld ms, window held at most %.0f ms\n", static_cast<long long>(clock.elapsed()),
                    meter.stop());
        meter.start();
        clock.start();
        dataModule.refreshStatistics();
        std::printf("statistics (program)                    %8lld ms, window held at most %.0f ms\n", static_cast<long long>(clock.elapsed()),
                    meter.stop());
        std::printf("resident after the start's long work    %8ld MiB (%+ld MiB over its start)\n", testing::residentKb() / 1024,
                    (testing::residentKb() - rssStart) / 1024);
        {
            QElapsedTimer built;
            built.start();
            app::TMAIN mainWindow;
            app::createStartupWindows();
            app::installMainCommands(mainWindow);
            std::printf("main and long-lived windows built       %8lld ms\n", static_cast<long long>(built.elapsed()));
            app::destroyStartupWindows();
        }
        dataModule.closeDatabase();

        copyFormer(former, bareFile);
        std::printf("index change bare, rollback journal     %8.0f ms\n", bareMs(bareFile, QString(), scripts));
        {
            testing::BareSql bare(bareFile);
            std::printf("statistics bare (ANALYZE)               %8.0f ms\n", testing::bestOfMs([&] {
                            sqlite3_exec(bare.handle(), "BEGIN; ANALYZE; COMMIT;", nullptr, nullptr, nullptr);
                        }));
        }
        copyFormer(former, bareFile);
        std::printf("index change bare, write-ahead log      %8.0f ms\n", bareMs(bareFile, QStringLiteral("WAL"), scripts));
        std::fflush(stdout);
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(bareFile + QLatin1String(suffix));

    // The file as the start left it.
    std::printf("\n");
    {
        app::TDM1 dataModule;
        dataModule.connectDatabase();
        benchManualBackup(folder);
        dataModule.closeDatabase();
    }
    return 0;
}
