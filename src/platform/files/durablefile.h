#pragma once
// Files that must survive a full disk or a power cut: written whole to a
// hidden temporary file beside the target, forced to disk, renamed over the
// target, and the folder forced to disk too. A failure leaves the old file
// whole. Failures are told in Chinese with the name of the file written.

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

/// Why the disk refused a write, in Chinese, from the error number:
/// "磁盘空间不足", "没有写入这个文件夹的权限", "磁盘是只读的", "文件夹不存在",
/// "符号链接绕成了一个圈，找不到它指向的文件", ...
QString diskErrorText(int err);
/// Why the file at path could not be read, as the operator is told it:
/// "无法读取文件“NAME”：文件不存在。" (or 没有读取这个文件的权限, or as diskErrorText).
QString fileReadErrorText(const QString& path, int err);

/// Which leftovers of earlier writes a new write clears in its folder.
enum class Leftovers {
    SameName,    ///< the temporary files of writes of the same name
    SameSuffix,  ///< those of every name with the same last suffix (".bak")
};

/// A file written piece by piece that replaces path only when complete: the
/// pieces go to a hidden ".NAME.XXXXXX.part" beside path (made by open, and
/// locked for as long as the writer lives, so that no other write clears it),
/// commit forces it to disk and renames it over path. The new file has the
/// permissions, and where the process may, the owner and group, of the file
/// it replaces (a new name: 0666 less the umask). When path is a symbolic
/// link (or a chain of them), the file it leads to is written, in that
/// file's folder, and the link stays: the file the kernel reaches, each
/// folder on the way resolved as it resolves it ("sub/../x.xls" through a
/// linked folder sub is x.xls above where sub leads), a link to no file
/// making the file it names. open refuses, nothing made, links that lead
/// round in a circle, a folder, a file that is not a regular one, a file the
/// process may not write and a read-only one (no write permission for
/// anybody, or none for its owner when that is the process), the last even
/// for the administrator. Dropped before commit,
/// the temporary file goes, and path is untouched. The temporary files (with
/// the journals a check by SQLite made beside them) that earlier writes left
/// (a kill, a power cut) are cleared by open. Failures are told as
/// writeFileDurably tells them, with the name of path.
class DurableWriter {
public:
    explicit DurableWriter(const QString& path, Leftovers clears = Leftovers::SameName);
    ~DurableWriter();
    DurableWriter(const DurableWriter&) = delete;
    DurableWriter& operator=(const DurableWriter&) = delete;

    bool open(QString* error = nullptr);
    /// Appends size bytes at data.
    bool write(const char* data, qint64 size, QString* error = nullptr);
    /// Appends every byte of the file at from.
    bool copyFrom(const QString& from, QString* error = nullptr);
    /// The temporary file, for a reader of its own (a copy checked before it
    /// replaces path); empty before open.
    QString partPath() const { return part_; }
    /// Forces the temporary file to disk and renames it over path.
    bool commit(QString* error = nullptr);

private:
    QString path_;
    QString target_;  // path, or the file its links lead to
    QString part_;
    Leftovers clears_;
    int fd_ = -1;
    bool committed_ = false;
};

/// Replaces path by bytes. False (with a reason) when any byte could not be
/// written or synced; the old file is then untouched. The bytes go first to
/// ".NAME.XXXXXX.part" in the same folder; such files that an earlier write
/// of the same name left behind (a kill, a power cut) are removed first. The
/// mode, owner and links of path are kept as DurableWriter keeps them.
bool writeFileDurably(const QString& path, const QByteArray& bytes, QString* error = nullptr);
/// Writes bytes to path (made or emptied first) and forces them to disk,
/// without any rename: a file staged beside the one it will replace. False
/// (with a reason) when any byte could not be written or synced.
bool writeFileToDisk(const QString& path, const QByteArray& bytes, QString* error = nullptr);
/// Copies from into to byte for byte and forces the copy to disk (no rename).
bool copyFileToDisk(const QString& from, const QString& to, QString* error = nullptr);
/// Renames from over to in one step and forces the folder to disk.
bool renameDurably(const QString& from, const QString& to, QString* error = nullptr);
/// Forces a folder's entries (new names, renames) to disk.
bool syncFolder(const QString& folder);

/// A step of the functions above that a disk may refuse.
enum class DiskStep { Write, Rename };
/// Makes the disk refuse (tests: a disk with no room left, a rename that
/// fails): before each write of a file's bytes and each rename, fault is
/// asked with the step and the file written (for writeFileDurably the
/// target, not its temporary file) or the rename's target, and returns the
/// error number the step then fails with (ENOSPC for a full disk), or 0 to
/// let it happen. An empty function ends it.
void setDiskFault(std::function<int(DiskStep step, const QString& path)> fault);

/// Tests: called with the path of each temporary file a DurableWriter makes,
/// the moment it is made and before its writer holds it (a write clearing
/// the folder at that instant). An empty function ends it.
void setPartMadeHook(std::function<void(const QString& part)> hook);

}  // namespace platform
