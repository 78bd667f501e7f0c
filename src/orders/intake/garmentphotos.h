#pragma once
// Photos of the garments taken in: one folder per item under photo/ of the
// program folder, one JPEG (quality 100) per snapshot. Folder names are the
// time of the first photo, "yyMMddHHmmsszzz", with "_2", "_3", ... when
// that name is already taken; a folder name read from the database is only
// used when it is a plain name (no path separator, no "..").
// Nothing here shows a message except the refusals of the manual commands;
// a missing camera, frame, sound or disk space saves nothing, silently.

#include "platform/database/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class QImage;

namespace orders {

/// The time text of photo folders and files: zero-padded "yyMMddHHmmsszzz".
QString photoTimeText(const QDateTime& moment);
/// True for a folder name that stays inside photo/: not empty, no "/" or
/// "\", no "..", no control characters, not "." itself.
bool isPlainPhotoFolder(const QString& name);
/// photo/<name> under the program folder; empty when the name is not plain.
QString photoFolderPath(const QString& name);
/// A new folder name for the clock's time now, unique against the folders
/// on disk and the names in taken (the lines of the ticket on screen).
QString NewPhotoFolderName(const QStringList& taken = {});

/// Writes a picture as a JPEG of quality 100 into photo/<folder>/, the
/// folder made when missing, the file named by the time of saving (made
/// unique, so a second picture in the same millisecond is kept too). The
/// saved file's path; empty when nothing was saved. Never throws.
QString SaveGarmentPhoto(const QImage& picture, const QString& folderName);
/// One snapshot of the camera's current frame, saved by SaveGarmentPhoto.
QString GrabGarmentPhoto(const QString& folderName);
/// sound/camera.wav, played without waiting; any failure is ignored.
void PlayShutterSound();

/// The first JPEG of an item's folder (by name, so the earliest photo);
/// empty when the name is not plain or the folder holds none.
QString FirstGarmentPhoto(const QString& folderName);
/// Opens the first photo of an item with the desktop's picture viewer.
/// False (and nothing opened, nothing shown) when there is no picture.
bool ShowGarmentPhoto(const QString& folderName);

/// The refusal of the manual photo commands while 拍照 is "否".
extern const QString kPhotosSwitchedOff;

/// The photo of a line being added: only when 拍照 is "是", a new folder
/// name, one snapshot and the shutter sound. The folder name for the line's
/// 照片 cell; empty when photos are off.
QString PhotoForNewLine(const QStringList& taken = {});

/// "拍多张照片" on a grid row. rowHasContent: any of 服务项目 … 总价 filled.
/// Refuses with kPhotosSwitchedOff while 拍照 is "否". Otherwise takes one
/// more photo into the row's folder (a new folder when the cell is empty or
/// not a plain name) and returns the folder name for the cell; nothing when
/// the row is empty or photos are off.
std::optional<QString> TakeAnotherPhoto(const QString& cellFolder, bool rowHasContent,
                                        const QStringList& taken = {});

/// "补拍照片" on a saved item (by rowid): its folder, or a new one written
/// to its 照片 first; then one snapshot and the sound. Every error is
/// ignored. Returns the folder used (empty when the item is gone).
QString RephotoSavedItem(platform::Database& db, qint64 rowid);

}  // namespace orders
