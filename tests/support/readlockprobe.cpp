#include "readlockprobe.h"

#include "platform/config.h"
#include "platform/database.h"
#include "platform/paths.h"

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
    // The file alone can be had only while nobody else reads it.
    const int rc = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc == SQLITE_BUSY;
}

}  // namespace testing
