#include "admin/backup.h"

#include "platform/database/database.h"
#include "platform/files/durablefile.h"
#include "platform/files/filelocks.h"
#include "platform/files/inifile.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"
#include "platform/helpers/seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace admin {

namespace {

QStringList columnsOf(platform::Database& database, const QString& table)
{
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    QStringList names;
    for (const platform::Row& r : database.select(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted)))
        names << r.text(QStringLiteral("name"));
    return names;
}

// Copies a file byte for byte and forces it to disk before returning.
bool copyToDisk(const QString& from, const QString& to, QString* error)
{
    return platform::copyFileToDisk(from, to, error);
}

// Replaces target by source in one step (the rename replaces an existing
// file) and forces the folder entry to disk.
bool replaceFile(const QString& source, const QString& target, QString* error)
{
    return platform::renameDurably(source, target, error);
}

// Journal files SQLite keeps beside a database; a left-over one must never
// be applied to the file that replaces the database.
void removeJournals(const QString& databaseFile)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(databaseFile + QLatin1String(suffix));
}

// Another program (another running copy of this one) has the database open:
// a copy running on the write-ahead log keeps a lock on its index as long as
// its connection is open, one kept to its connection locks the file itself.
bool heldElsewhere(const QString& databaseFile)
{
    return platform::lockedByAnotherProcess(databaseFile) ||
           platform::lockedByAnotherProcess(databaseFile + QStringLiteral("-shm"));
}

}  // namespace

QString heldElsewhereText()
{
    return QStringLiteral("另一个程序（可能是另一个正在运行的本软件）正在使用数据库，数据没有恢复。"
                          "请先关闭它，再重新打开本软件恢复数据！");
}

QString exitBackupPath(const QDate& day)
{
    return platform::programPath(QStringLiteral("backup/%1.bak").arg(day.toString(QStringLiteral("yyyy-MM-dd"))));
}

bool makeExitBackup(QString* error)
{
    try {
        if (!QDir().mkpath(platform::programPath(QStringLiteral("backup"))))
            throw platform::DbError(QStringLiteral("cannot create the backup folder"));
        return makeBackupCopy(exitBackupPath(seams::today()), error);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

QString manualBackupTarget(const QString& chosen)
{
    if (chosen.isEmpty())
        return {};
    return chosen + QStringLiteral(".bak");
}

bool makeBackupCopy(const QString& target, QString* error)
{
    try {
        if (target.isEmpty())
            throw platform::DbError(QStringLiteral("no backup file named"));
        platform::Database& database = platform::db();
        if (QFileInfo(target).absoluteFilePath() == QFileInfo(database.path()).absoluteFilePath())
            throw platform::DbError(QStringLiteral("the backup cannot replace the database itself"));
        database.backupTo(target);
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

bool isRestorableBackup(const QString& file, QString* why)
{
    QString reason;
    try {
        if (file.isEmpty() || !QFileInfo(file).isFile())
            throw platform::DbError(QStringLiteral("file not found"));
        // Open checks the key and the 27 tables.
        auto candidate = platform::Database::open(file, platform::databasePassword());
        // The check walks every table and index: keep their pages at hand.
        const platform::LongWorkCache cache(*candidate);
        if (!candidate->integrityOk())
            throw platform::DbError(QStringLiteral("the file failed the integrity check"));
        if (platform::hasDb()) {
            for (const QString& table : platform::Database::shopTables()) {
                const QStringList present = columnsOf(*candidate, table);
                const QSet<QString> have(present.begin(), present.end());
                for (const QString& column : columnsOf(platform::db(), table)) {
                    if (!have.contains(column))
                        throw platform::DbError(QStringLiteral("table %1 lacks column %2").arg(table, column));
                }
            }
        }
        return true;
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    }
    if (why)
        *why = reason;
    return false;
}

QString safetyCopyPath(const QDateTime& stamp)
{
    const QString base = platform::programPath(QStringLiteral("backup/恢复前-%1").arg(stamp.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    QString path = base + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("-%1.bak").arg(n);
    return path;
}

RestoreResult restoreFrom(const QString& file)
{
    RestoreResult result;
    const QString live = platform::databasePath();
    const auto refuseWhenHeld = [&result, &live] {
        result.heldElsewhere = heldElsewhere(live);
        if (result.heldElsewhere)
            result.error = heldElsewhereText();
        return result.heldElsewhere;
    };
    if (refuseWhenHeld())
        return result;
    const QString incoming = live + QStringLiteral(".restore");
    QFile::remove(incoming);
    removeJournals(incoming);

    // 1. Copy the chosen file beside the database and check the copy itself,
    //    so what is checked is exactly what will be put in place.
    QString why;
    if (!copyToDisk(file, incoming, &why)) {
        QFile::remove(incoming);
        result.error = why;
        return result;
    }
    if (!isRestorableBackup(incoming, &why)) {
        QFile::remove(incoming);
        removeJournals(incoming);
        result.error = why;
        return result;
    }
    removeJournals(incoming);

    // 2. Keep the current database.
    if (!QDir().mkpath(platform::programPath(QStringLiteral("backup")))) {
        QFile::remove(incoming);
        result.error = QStringLiteral("cannot create the backup folder");
        return result;
    }
    const QString safety = safetyCopyPath(seams::now());
    bool kept = false;
    if (platform::hasDb()) {
        kept = makeBackupCopy(safety, &why);
    } else {
        // Saves may still wait in the log beside a closed file: a copy
        // through a connection holds them too. A file that no longer opens
        // is kept as it is.
        try {
            platform::Database::open(live, platform::databasePassword())->backupTo(safety);
            kept = true;
        } catch (const std::exception&) {
            kept = copyToDisk(live, safety, &why);
        }
    }
    if (!kept) {
        QFile::remove(safety);
        QFile::remove(incoming);
        result.error = why;
        return result;
    }
    result.safetyCopy = safety;

    // 3. Close the connection: nothing may write to the old file from now on,
    //    and nothing is written to the new one by this program either. Its
    //    log belongs to the old file (the safety copy holds what it held):
    //    it must never be read as the log of the file put in its place.
    platform::setDb(nullptr);
    // A program that opened the database meanwhile keeps it as it is: its log
    // is its own, and its saves must not go into a replaced file.
    if (refuseWhenHeld()) {
        QFile::remove(incoming);
        return result;
    }
    removeJournals(live);

    // 4. Put the checked copy in place in one rename.
    if (!replaceFile(incoming, live, &why)) {
        QFile::remove(incoming);
        result.error = why;
        return result;
    }

    // 5. Prove the database in place opens; otherwise put the kept one back.
    try {
        auto check = platform::Database::open(live, platform::databasePassword());
        check.reset();
        removeJournals(live);
        result.restored = true;
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
        QString ignored;
        const QString back = live + QStringLiteral(".restore");
        removeJournals(live);
        if (copyToDisk(safety, back, &ignored))
            replaceFile(back, live, &ignored);
    }
    return result;
}

QStringList removeInterruptedCopies()
{
    QStringList removed;
    auto remove = [&removed](const QString& file) {
        if (QFileInfo(file).isFile() && QFile::remove(file))
            removed << file;
    };
    // A copy cut short, with the journals its check left beside it. Only
    // names ending in ".part" or ".restore" (and their journals) go: the
    // database's own journals are never touched, they may hold its latest
    // saves.
    const QStringList partial = {QStringLiteral("*.part"), QStringLiteral("*.part-journal"), QStringLiteral("*.part-wal"),
                                 QStringLiteral("*.part-shm")};
    for (const QString& folder : {QStringLiteral("backup"), QStringLiteral("database")}) {
        QDir dir(platform::programPath(folder));
        for (const QString& name : dir.entryList(partial, QDir::Files | QDir::Hidden))
            remove(dir.filePath(name));
    }
    const QString incoming = platform::databasePath() + QStringLiteral(".restore");
    remove(incoming);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        remove(incoming + QLatin1String(suffix));
    // The settings file's replacement, written in full before it is renamed
    // over myini.ini: a left-over one never became the settings.
    remove(platform::Settings::filePath() + QStringLiteral(".part"));
    return removed;
}

}  // namespace admin
