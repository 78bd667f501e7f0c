/*
 * Builds absolute paths from one base folder, worked out afresh on every call.
 */
#include "platform/files/paths.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

QString programFolder()
{
    const QString home = qEnvironmentVariable("LAUNDRY_HOME");
    // An empty variable counts as unset; a relative value is resolved against the current
    // directory.
    QString folder = home.isEmpty() ? QCoreApplication::applicationDirPath() : home;
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    return folder;
}

QString programPath(const QString& relative) { return programFolder() + QLatin1Char('/') + relative; }

QString databasePath() { return programPath(QStringLiteral("database/database.db")); }

}  // namespace platform
