#include "app/dm1frm.h"

#include "common/longjob.h"
#include "platform/config.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "platform/schema.h"
#include "platform/schemaindexes.h"

namespace app {

TDM1::TDM1(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("DM1")); }

bool TDM1::connectDatabase()
{
    closeDatabase();
    try {
        platform::setDb(platform::Database::open(platform::databasePath(), platform::databasePassword()));
        return true;
    } catch (const platform::DbError&) {
        return false;
    }
}

void TDM1::addMissingIndexes()
{
    if (!platform::hasDb())
        return;
    QList<platform::SchemaIndex> missing;
    bool pairsMissing = false;
    try {
        const QString schema = platform::schemaSql();
        missing = platform::missingIndexes(platform::db(), platform::schemaIndexes(schema));
        pairsMissing = platform::customerPairsMissing(platform::db(), schema);
    } catch (const platform::DbError&) {
        return;
    }
    if (missing.isEmpty() && !pairsMissing)
        return;
    common::RunLongJob(QStringLiteral("正在为数据库建立索引，请稍候…"), [missing, pairsMissing] {
        const QString failed = QStringLiteral("数据库索引建立失败，数据没有任何改变，程序照常运行，但查询可能较慢。\n");
        // The kept name and phone pairs first: their index is among the
        // missing ones. Should they fail, the other indexes are still made
        // (the searches read the lines themselves while the pairs are missing).
        QString pairsError;
        QList<platform::SchemaIndex> indexes = missing;
        if (pairsMissing) {
            try {
                platform::buildCustomerPairs(platform::db(), platform::schemaSql());
            } catch (const platform::DbError& e) {
                pairsError = e.message();
                indexes.removeIf([](const platform::SchemaIndex& i) { return i.table == platform::kCustomerPairs; });
            }
        }
        try {
            platform::createIndexes(platform::db(), indexes);
        } catch (const platform::DbError& e) {
            throw platform::DbError(failed + e.message());
        }
        if (!pairsError.isEmpty())
            throw platform::DbError(failed + pairsError);
    });
}

void TDM1::closeDatabase() { platform::setDb(nullptr); }

}  // namespace app
