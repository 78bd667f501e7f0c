#pragma once
// Where the program folder and its files are.

#include <QString>

namespace platform {

/// The program folder: LAUNDRY_HOME when set, else the executable's folder.
/// Always ends without a slash.
QString programFolder();
/// A path under the program folder, e.g. programPath("database/database.db").
QString programPath(const QString& relative);
/// The database file of the installation.
QString databasePath();

}  // namespace platform
