#pragma once
// A disk with no room left under one folder, as SQLite meets it: a VFS over
// the system's default one, made the default while this object lives (a
// connection opened meanwhile uses it, also after it ends). While full, a
// write that would make a file under the folder longer fails as the unix VFS
// reports a full disk (SQLITE_FULL), and the log's index (-shm) of a file
// there can be neither made nor grown (SQLITE_IOERR_SHMSIZE, errno ENOSPC).
// Writes within a file's present length still go through, as on a real disk.
// A nearly full disk (setFreeBytes) lets the files there grow by that much in
// all, a file removed or cut short giving its room back.

#include <QString>
#include <QtGlobal>

namespace testing {

class FullDiskVfs {
public:
    explicit FullDiskVfs(const QString& folder);
    ~FullDiskVfs();
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    /// Fills the disk (true) or frees room on it (false). Starts full.
    void setFull(bool full);
    /// Leaves bytes of room on the disk, counted from the files there now.
    void setFreeBytes(qint64 bytes);
};

}  // namespace testing
