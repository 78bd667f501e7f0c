#pragma once
// Files that must survive a full disk or a power cut: written whole to a
// temporary file beside the target, forced to disk, renamed over the target,
// and the folder forced to disk too. A failure leaves the old file whole.

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

/// Replaces path by bytes. False (with a reason) when any byte could not be
/// written or synced; the old file is then untouched.
bool writeFileDurably(const QString& path, const QByteArray& bytes, QString* error = nullptr);
/// Writes bytes to path (made or emptied first) and forces them to disk,
/// without any rename: a file staged beside the one it will replace. False
/// (with a reason) when any byte could not be written or synced.
bool writeFileToDisk(const QString& path, const QByteArray& bytes, QString* error = nullptr);
/// Copies from into to byte for byte and forces the copy to disk (no rename).
bool copyFileToDisk(const QString& from, const QString& to, QString* error = nullptr);
/// Renames from over to in one step and forces the folder to disk.
bool renameDurably(const QString& from, const QString& to, QString* error = nullptr);
/// Forces a file's data to disk.
bool syncFile(const QString& path, QString* error = nullptr);
/// Forces a folder's entries (new names, renames) to disk.
bool syncFolder(const QString& folder);

/// A step of the functions above that a disk may refuse.
enum class DiskStep { Write, Rename };
/// Makes the disk refuse (tests: a disk with no room left, a rename that
/// fails): before each write of a file's bytes and each rename, fault is
/// asked with the step and the file written or the rename's target, and
/// returns the error number the step then fails with (ENOSPC for a full
/// disk), or 0 to let it happen. An empty function ends it.
void setDiskFault(std::function<int(DiskStep step, const QString& path)> fault);

}  // namespace platform
