#pragma once
// Copies of the shop database: the automatic copy on exit.

#include <QDate>
#include <QString>

namespace admin {

/// backup/<yyyy-MM-dd>.bak under the program folder for the given day.
QString exitBackupPath(const QDate& day);
/// Copies the open database to the day's automatic backup, creating the
/// folder when missing. False when the copy could not be made and checked.
bool makeExitBackup(QString* error = nullptr);

}  // namespace admin
