#include "admin/backup.h"

#include "platform/database.h"
#include "platform/paths.h"
#include "platform/seams.h"

#include <QDir>

namespace admin {

QString exitBackupPath(const QDate& day)
{
    return platform::programPath(QStringLiteral("backup/%1.bak").arg(day.toString(QStringLiteral("yyyy-MM-dd"))));
}

bool makeExitBackup(QString* error)
{
    try {
        if (!QDir().mkpath(platform::programPath(QStringLiteral("backup"))))
            throw platform::DbError(QStringLiteral("cannot create the backup folder"));
        platform::db().backupTo(exitBackupPath(seams::today()));
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

}  // namespace admin
