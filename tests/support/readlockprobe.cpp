#include "readlockprobe.h"

#include "platform/database/database.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"

#include <QFile>

#include <sqlcipher/sqlite3.h>

namespace testing {

ReadLockProbe::ReadLockProbe(const QString& path)
{
    const QString file = path.isEmpty() ? platform::databasePath() : path;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray key = platform::databasePassword().toUtf8();
    sqlite3_key(db_, key.constData(), key.size());
    const QByteArray pageSize = "PRAGMA cipher_page_size = " + QByteArray::number(platform::Database::kCipherPageSize);
    sqlite3_exec(db_, pageSize.constData(), nullptr, nullptr, nullptr);
    // No busy wait: a file held by another connection answers "busy" at once.
    sqlite3_busy_timeout(db_, 0);
}

ReadLockProbe::~ReadLockProbe() { sqlite3_close_v2(db_); }

bool ReadLockProbe::othersHoldFile()
{
    sqlite3_stmt* st = nullptr;
    QByteArray mode;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        mode = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
    sqlite3_finalize(st);
    if (mode == "wal") {
        // Under the write-ahead log a reader keeps no writer out; what it does
        // keep out is starting the log over while its snapshot still reads from
        // the log. A row written here puts every read begun afterwards on the log.
        int logFrames = 0;
        int copied = 0;
        if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, &logFrames, &copied) == SQLITE_BUSY)
            return true;
        sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS 读取探测 (x); INSERT INTO 读取探测 VALUES (1)", nullptr, nullptr, nullptr);
        return false;
    }
    // With a rollback journal the file alone can be had only while nobody else reads it.
    const int rc = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc == SQLITE_BUSY;
}

}  // namespace testing
