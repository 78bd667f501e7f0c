#pragma once
// Bringing a database file up to the indexes of the schema script: a file made
// before an index joined the script (or by an older program) gets the missing
// ones. No table and no row is touched.

#include "platform/database.h"

#include <QList>
#include <QString>

namespace platform {

/// One index of the schema script: its name, its table and its CREATE INDEX
/// statement as SQLite keeps it in sqlite_master.
struct SchemaIndex {
    QString name;
    QString table;
    QString sql;
};

/// The indexes a schema script creates, in its order (read by running the
/// script on an empty database in memory).
QList<SchemaIndex> schemaIndexes(const QString& schemaScript);

/// Those of indexes for which db holds no index of the same name.
QList<SchemaIndex> missingIndexes(Database& db, const QList<SchemaIndex>& indexes);

/// Those of names that db holds as indexes, in the order of names.
QStringList presentIndexes(Database& db, const QStringList& names);

/// Drops the named indexes (DROP INDEX IF EXISTS) in one transaction; their
/// statistics go with them.
void dropRetiredIndexes(Database& db, const QStringList& names);

/// Creates the indexes (CREATE INDEX IF NOT EXISTS) in one transaction. When
/// the file keeps the planner's statistics (sqlite_stat1), their tables are
/// analysed again in the same transaction, so the statistics cover the new
/// indexes; a file without them is left without. Throws DbError on a failure,
/// and the file is then as it was.
void createIndexes(Database& db, const QList<SchemaIndex>& indexes);

}  // namespace platform
