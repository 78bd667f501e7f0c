#include "admin/datainit.h"

#include "platform/database/database.h"
#include "platform/database/schema.h"
#include "platform/database/schemaindexes.h"

#include <QRegularExpression>

namespace admin {

QStringList tablesEmptiedByDefaults()
{
    static const QRegularExpression deleteAll(QStringLiteral("^\\s*DELETE\\s+FROM\\s+([^\\s;]+)\\s*;"),
                                              QRegularExpression::CaseInsensitiveOption
                                                  | QRegularExpression::MultilineOption);
    QStringList tables;
    auto it = deleteAll.globalMatch(platform::defaultsSql());
    while (it.hasNext()) {
        const QString table = it.next().captured(1);
        if (!tables.contains(table))
            tables << table;
    }
    return tables;
}

void initialiseData()
{
    platform::Database& database = platform::db();
    const QStringList emptied = tablesEmptiedByDefaults();
    const QString script = platform::defaultsSql();
    // Emptying every table writes nearly every page of the file.
    const platform::LongWriteJournals journals(database);
    database.runInTransaction([&] {
        // Counters of emptied tables start again, as in a new installation.
        const bool hasCounters =
            database.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'")).toInt() > 0;
        if (hasCounters) {
            for (const QString& table : emptied)
                database.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table});
        }
        // The lines are emptied whole, not one by one through the triggers
        // that keep their name and phone pairs; the pairs are emptied with them.
        platform::withPairTriggersSetAside(database, [&] { database.execScript(script); });
    });
}

}  // namespace admin
