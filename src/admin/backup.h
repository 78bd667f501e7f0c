#pragma once
// Copies of the shop database: the automatic copy on exit, manual backups and
// restoring a backup over the database.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace admin {

/// backup/<yyyy-MM-dd>.bak under the program folder for the given day.
QString exitBackupPath(const QDate& day);
/// Copies the open database to the day's automatic backup, creating the
/// folder when missing. False when the copy could not be made and checked.
bool makeExitBackup(QString* error = nullptr);

/// The file a manual backup writes: the chosen name with ".bak" appended,
/// always (x.bak becomes x.bak.bak). Empty for an empty name.
QString manualBackupTarget(const QString& chosen);
/// Writes a consistent copy of the open database to target (replacing it)
/// and checks that it opens with the key. False when no sound copy was made;
/// a failed copy leaves no file behind. The copy is made under a hidden name
/// beside target; such copies that a killed backup left in that folder go first.
bool makeBackupCopy(const QString& target, QString* error = nullptr);

/// True when file is a shop database this installation can use: it opens
/// with the key, passes the integrity check and holds every shop table with
/// the columns of the open database.
bool isRestorableBackup(const QString& file, QString* why = nullptr);

/// The copy of the current database taken before a restore replaces it:
/// backup/恢复前-<yyyyMMdd-HHmmss>.bak, with a number added when taken.
QString safetyCopyPath(const QDateTime& stamp);

struct RestoreResult {
    bool restored = false;
    QString safetyCopy;         ///< the copy of the replaced database, when one was made
    QString error;              ///< why nothing was restored
    bool heldElsewhere = false;  ///< refused: another program has the database open (error says so)
};

/// Why a restore is refused while another program (another running copy of
/// this one) has the database open.
QString heldElsewhereText();

/// Puts a backup in place of the database. The file is first copied next
/// to the database and checked; a bad one is refused and the database is
/// left untouched. A good one replaces the database in one rename after a
/// safety copy of the current one. The application's connection is closed
/// before the replacement and stays closed (the program ends afterwards).
/// Refused, the database untouched, while another process holds a lock on
/// the database or its log index (another running copy of the program):
/// that copy would go on saving into the replaced file.
RestoreResult restoreFrom(const QString& file);

/// Removes what a backup, a restore or a settings write killed half-way
/// leaves behind: "*.part" copies (hidden ones too) in backup/ and database/ with their
/// journals, database/database.db.restore with its journals, and
/// myini.ini.part. The database's own journals stay. Run at start-up, before
/// the database is opened, by the one running copy of the program. Returns
/// the files removed.
QStringList removeInterruptedCopies();

}  // namespace admin
