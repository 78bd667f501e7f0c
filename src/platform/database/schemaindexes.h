#pragma once
// Bringing a database file up to the indexes of the schema script: a file made
// before an index joined the script (or by an older program) gets the missing
// ones, and the tables the lines' triggers keep (the distinct customer name
// and phone pairs) are made and filled from the lines. No shop table and no
// row of one is touched.

#include "platform/database/database.h"

#include <QList>
#include <QString>

#include <functional>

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

/// Whether the planner's statistics of table are worth making: it holds at
/// least minimumRows rows (read from its largest rowid, without counting) and
/// the file keeps no statistics of it, or keeps those of a tenth or ten times
/// its size.
/// The statements never need them to take their indexes; they only help the
/// planner choose between indexes that all serve.
bool statisticsWanted(Database& db, const QString& table, qint64 minimumRows);

/// Makes the planner's statistics of every table and index (ANALYZE) in one
/// transaction; the connection uses them at once, others from their opening.
void makeStatistics(Database& db);

/// Creates the indexes (CREATE INDEX IF NOT EXISTS) in one transaction. When
/// the file keeps the planner's statistics (rows in sqlite_stat1), the new
/// indexes alone are analysed in the same transaction, so the statistics
/// cover them; a file without them is left without.
/// Throws DbError on a failure, and the file is then as it was.
void createIndexes(Database& db, const QList<SchemaIndex>& indexes);

/// The table of the distinct (顾客姓名, 联系电话) pairs of 收衣明细 with the
/// number of lines of each, kept by triggers on 收衣明细.
inline const QString kCustomerPairs = QStringLiteral("顾客姓名电话");

/// True when the file has the customer pairs table (the program made it at
/// start; a file it could not be made in has none, and searches read the lines).
bool hasCustomerPairs(Database& db);

/// True when the file lacks the customer pairs table or one of the triggers
/// that keep it (as the schema script makes them).
bool customerPairsMissing(Database& db, const QString& schemaScript);

/// Makes the customer pairs table of the schema script with its indexes,
/// fills it from the lines and makes its triggers, in one transaction; a
/// table already there is filled again. Throws DbError on a failure, and the
/// file is then as it was.
void buildCustomerPairs(Database& db, const QString& schemaScript);

/// Runs work in one transaction with the triggers that keep the customer
/// pairs set aside: a DELETE without WHERE on 收衣明细 then empties it at once
/// instead of running the triggers line by line. Afterwards the pairs are
/// counted again from the lines that stay and the triggers are made again as
/// the file had them, in the same transaction. A file without the pairs table
/// runs work alone. Throws what work or SQLite throws, and the file is then as
/// it was, its triggers too.
void withPairTriggersSetAside(Database& db, const std::function<void()>& work);

}  // namespace platform
