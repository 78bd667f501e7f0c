#include "platform/database/schemaindexes.h"

#include <QRegularExpression>
#include <QSet>

namespace platform {

namespace {

/// What the schema script makes for the customer pairs: the table, its
/// indexes and the triggers on the lines that keep it, as sqlite_master keeps them.
struct PairsObjects {
    QString table;
    QList<std::pair<QString, QString>> indexes;   // name, statement
    QList<std::pair<QString, QString>> triggers;  // name, statement
};

PairsObjects pairsObjects(const QString& schemaScript)
{
    auto scratch = Database::create(QStringLiteral(":memory:"), QStringLiteral("scratch"));
    scratch->execScript(schemaScript);
    PairsObjects o;
    for (const Row& r : scratch->select(QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                                       "WHERE (tbl_name = ?1 OR (type = 'trigger' AND instr(sql, ?1) > 0)) "
                                                       "AND sql IS NOT NULL ORDER BY rowid"),
                                        {kCustomerPairs})) {
        const QString type = r.text(QStringLiteral("type"));
        const std::pair<QString, QString> object{r.text(QStringLiteral("name")), r.text(QStringLiteral("sql"))};
        if (type == QStringLiteral("table"))
            o.table = object.second;
        else if (type == QStringLiteral("index"))
            o.indexes << object;
        else if (type == QStringLiteral("trigger"))
            o.triggers << object;
    }
    if (o.table.isEmpty())
        throw DbError(QStringLiteral("the schema has no table %1").arg(kCustomerPairs));
    return o;
}

QString quotedName(const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

/// The pairs table filled again from the lines as they are now.
void countPairsFromTheLines(Database& db)
{
    db.exec(QStringLiteral("DELETE FROM ") + quotedName(kCustomerPairs));
    db.exec(QStringLiteral("INSERT INTO %1 (顾客姓名, 联系电话, 行数) "
                           "SELECT 顾客姓名, 联系电话, count(*) FROM 收衣明细 GROUP BY 顾客姓名, 联系电话")
                .arg(quotedName(kCustomerPairs)));
}

}  // namespace

QList<SchemaIndex> schemaIndexes(const QString& schemaScript)
{
    // SQLite itself reads the script, so the statements come out exactly as
    // the shipped file keeps them, comments and all other statements aside.
    // (The connection layer always keys a file; this one never reaches a disk.)
    auto scratch = Database::create(QStringLiteral(":memory:"), QStringLiteral("scratch"));
    scratch->execScript(schemaScript);
    QList<SchemaIndex> indexes;
    for (const Row& r : scratch->select(QStringLiteral(
             "SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid")))
        indexes << SchemaIndex{r.text(QStringLiteral("name")), r.text(QStringLiteral("tbl_name")), r.text(QStringLiteral("sql"))};
    return indexes;
}

QList<SchemaIndex> missingIndexes(Database& db, const QList<SchemaIndex>& indexes)
{
    QSet<QString> present;
    for (const Row& r : db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")))
        present << r.text(QStringLiteral("name"));
    QList<SchemaIndex> missing;
    for (const SchemaIndex& index : indexes) {
        if (!present.contains(index.name))
            missing << index;
    }
    return missing;
}

QStringList presentIndexes(Database& db, const QStringList& names)
{
    QStringList present;
    for (const QString& name : names) {
        if (db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {name}).toInt() > 0)
            present << name;
    }
    return present;
}

void dropRetiredIndexes(Database& db, const QStringList& names)
{
    if (names.isEmpty())
        return;
    db.runInTransaction([&] {
        for (const QString& name : names)
            db.execScript(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
    });
}

bool statisticsWanted(Database& db, const QString& table, qint64 minimumRows)
{
    const QString quoted = QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const qint64 rows = db.scalar(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM \"%1\"").arg(quoted)).toLongLong();
    if (rows < minimumRows)
        return false;
    if (db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'")).toInt() == 0)
        return true;
    // Each row of an index reads "<rows> <rows per value> ...".
    const QVariant stat = db.scalar(QStringLiteral("SELECT max(CAST(stat AS INTEGER)) FROM sqlite_stat1 WHERE tbl = ?"), {table});
    // Ten times fewer or more rows than they counted (grown, or purged and
    // initialised since) and they no longer describe it.
    return stat.isNull() || stat.toLongLong() * 10 <= rows || stat.toLongLong() >= rows * 10;
}

void makeStatistics(Database& db)
{
    db.runInTransaction([&] { db.execScript(QStringLiteral("ANALYZE")); });
}

void createIndexes(Database& db, const QList<SchemaIndex>& indexes)
{
    if (indexes.isEmpty())
        return;
    // sqlite_master keeps "CREATE INDEX" or "CREATE UNIQUE INDEX" in this form.
    static const QRegularExpression head(QStringLiteral("^CREATE (UNIQUE )?INDEX "));
    db.runInTransaction([&] {
        // A file keeps statistics when sqlite_stat1 has rows: one emptied of
        // them has none, and the start makes them whole.
        const bool analysed =
            db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'")).toInt() > 0
            && db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM sqlite_stat1 LIMIT 1)")).toInt() > 0;
        QStringList toAnalyse;
        for (const SchemaIndex& index : indexes) {
            QString sql = index.sql;
            const auto m = head.match(sql);
            if (!m.hasMatch())
                throw DbError(QStringLiteral("not an index statement: %1").arg(index.sql));
            sql.replace(0, m.capturedLength(), QStringLiteral("CREATE %1INDEX IF NOT EXISTS ").arg(m.captured(1)));
            db.execScript(sql);
            if (analysed)
                toAnalyse << index.name;
        }
        // Only the new indexes: the table's own figures and its other
        // indexes' are kept as they were.
        for (const QString& name : toAnalyse)
            db.execScript(QStringLiteral("ANALYZE ") + quotedName(name));
    });
}

bool hasCustomerPairs(Database& db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {kCustomerPairs}).toInt() > 0;
}

bool customerPairsMissing(Database& db, const QString& schemaScript)
{
    const PairsObjects o = pairsObjects(schemaScript);
    QStringList wanted{kCustomerPairs};
    for (const auto& t : o.triggers)
        wanted << t.first;
    for (const QString& name : wanted) {
        if (db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {name}).toInt() == 0)
            return true;
    }
    return false;
}

void buildCustomerPairs(Database& db, const QString& schemaScript)
{
    const PairsObjects o = pairsObjects(schemaScript);
    static const QRegularExpression tableHead(QStringLiteral("^CREATE TABLE "));
    static const QRegularExpression indexHead(QStringLiteral("^CREATE (UNIQUE )?INDEX "));
    db.runInTransaction([&] {
        // The triggers go first: the table is filled from the lines as they
        // are, then kept from there on.
        for (const auto& t : o.triggers)
            db.execScript(QStringLiteral("DROP TRIGGER IF EXISTS ") + quotedName(t.first));
        QString table = o.table;
        table.replace(tableHead, QStringLiteral("CREATE TABLE IF NOT EXISTS "));
        db.execScript(table);
        countPairsFromTheLines(db);
        for (const auto& [name, sql] : o.indexes) {
            QString index = sql;
            const auto m = indexHead.match(index);
            index.replace(0, m.capturedLength(), QStringLiteral("CREATE %1INDEX IF NOT EXISTS ").arg(m.captured(1)));
            db.execScript(index);
        }
        for (const auto& t : o.triggers)
            db.execScript(t.second);
    });
}

void withPairTriggersSetAside(Database& db, const std::function<void()>& work)
{
    db.runInTransaction([&] {
        if (!hasCustomerPairs(db)) {
            work();
            return;
        }
        // The file's own triggers on the lines that write the pairs, made
        // again afterwards exactly as they were.
        const Rows triggers = db.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' "
                                                       "AND tbl_name = '收衣明细' AND instr(sql, ?) > 0 ORDER BY rowid"),
                                        {kCustomerPairs});
        for (const Row& t : triggers)
            db.execScript(QStringLiteral("DROP TRIGGER ") + quotedName(t.text(QStringLiteral("name"))));
        work();
        countPairsFromTheLines(db);
        for (const Row& t : triggers)
            db.execScript(t.text(QStringLiteral("sql")));
    });
}

}  // namespace platform
