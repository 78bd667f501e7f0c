#include "app/dm1frm.h"

#include "common/longjob.h"
#include "platform/database/database.h"
#include "platform/database/schema.h"
#include "platform/database/schemaindexes.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"
#include "platform/helpers/seams.h"

namespace app {

namespace {
// Below this many lines every statement is quick whatever the planner chooses.
constexpr qint64 kLinesWorthStatistics = 1000;
}  // namespace

TDM1::TDM1(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("DM1")); }

bool TDM1::connectDatabase()
{
    closeDatabase();
    try {
        platform::setDb(platform::Database::open(platform::databasePath(), platform::databasePassword()));
    } catch (const platform::DbError&) {
        return false;
    }
    // On a full disk the file opens for reading only in effect: say so
    // before anyone types a ticket that could not be saved.
    if (platform::db().openedOnFullDisk())
        seams::warning(diskFullText(), QStringLiteral("系统提示"));
    return true;
}

QString TDM1::diskFullText()
{
    return QStringLiteral("磁盘空间已满，数据无法保存，请清理磁盘后再试。\n"
                          "现在可以查询数据，也可以把数据备份到其他磁盘；清理磁盘后请重新运行本软件。");
}

void TDM1::addMissingIndexes()
{
    if (!platform::hasDb())
        return;
    QList<platform::SchemaIndex> missing;
    QStringList retired;
    bool pairsMissing = false;
    try {
        const QString schema = platform::schemaSql();
        missing = platform::missingIndexes(platform::db(), platform::schemaIndexes(schema));
        retired = platform::presentIndexes(platform::db(), platform::retiredIndexNames());
        pairsMissing = platform::customerPairsMissing(platform::db(), schema);
    } catch (const platform::DbError&) {
        return;
    }
    if (missing.isEmpty() && retired.isEmpty() && !pairsMissing)
        return;
    common::RunLongJob(QStringLiteral("正在为数据库建立索引，请稍候…"), [missing, retired, pairsMissing] {
        const QString failed = QStringLiteral("数据库索引建立失败，数据没有任何改变，程序照常运行，但查询可能较慢。\n");
        try {
            platform::dropRetiredIndexes(platform::db(), retired);
        } catch (const platform::DbError& e) {
            throw platform::DbError(failed + e.message());
        }
        // The lines' indexes first: the kept name and phone pairs are then
        // counted through the new index of the lines' names and phones
        // instead of a sort of every line. Should either fail, the other is
        // still made (the searches read the lines themselves while the pairs
        // are missing); the pairs bring their own index.
        QString error;
        QList<platform::SchemaIndex> indexes = missing;
        if (pairsMissing)
            indexes.removeIf([](const platform::SchemaIndex& i) { return i.table == platform::kCustomerPairs; });
        try {
            platform::createIndexes(platform::db(), indexes);
        } catch (const platform::DbError& e) {
            error = e.message();
        }
        if (pairsMissing) {
            try {
                platform::buildCustomerPairs(platform::db(), platform::schemaSql());
            } catch (const platform::DbError& e) {
                if (error.isEmpty())
                    error = e.message();
            }
        }
        if (!error.isEmpty())
            throw platform::DbError(failed + error);
    });
}

void TDM1::refreshStatistics()
{
    if (!platform::hasDb())
        return;
    try {
        if (!platform::statisticsWanted(platform::db(), QStringLiteral("收衣明细"), kLinesWorthStatistics))
            return;
    } catch (const platform::DbError&) {
        return;
    }
    common::RunLongJob(QStringLiteral("正在整理数据库的查询统计，请稍候…"), [] {
        try {
            platform::makeStatistics(platform::db());
        } catch (const platform::DbError&) {
            // Rolled back: the file is as it was, and the statements do without.
        }
    });
}

void TDM1::closeDatabase() { platform::setDb(nullptr); }

}  // namespace app
