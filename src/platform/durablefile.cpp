/*
 * Writes files so that their bytes reach the disk, and words disk errors for the operator.
 * writeFileDurably is the careful way: it fills a temporary file beside the target, syncs it,
 * renames it over the target and syncs the folder, so a failure before the rename leaves the old
 * file whole. writeFileToDisk and copyFileToDisk write into the target itself and sync only that
 * file. Failures travel through errno, which must be read before another call can change it. A
 * fault function set by setDiskFault can make write and rename steps fail on purpose.
 */
#include "platform/durablefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Sets error to why writing the file named failed: the reason first, then
// the file's name (never the temporary file's).
void failed(QString* error, const QString& named, int err)
{
    if (error)
        *error = QStringLiteral("%1，无法写入“%2”。").arg(diskErrorText(err), QFileInfo(named).fileName());
}

// Kept inside a function so that it exists at first use; setDiskFault writes through the reference
// and refused reads it.
std::function<int(DiskStep, const QString&)>& diskFault()
{
    static std::function<int(DiskStep, const QString&)> fault;
    return fault;
}

// True when the disk refuses the step; errno then tells why.
bool refused(DiskStep step, const QString& path)
{
    if (!diskFault())
        return false;
    const int number = diskFault()(step, path);
    if (number == 0)
        return false;
    // With errno set, callers report a made-up refusal just like a real one.
    errno = number;
    return true;
}

// Writes every byte or reports why not: a short write (a full disk, a file
// size limit) is a failure, not a success.
bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            // A signal came before any byte was written, so the same write is tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write of 0 bytes sets no errno, so one is chosen here; going on could loop for ever.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        // A write may take only part of the data: after 4096 of 10000 bytes the next turn offers
        // the remaining 5904.
        data += n;
        size -= n;
    }
    return true;
}

// Writes bytes to the open file fd, forces them to disk and closes it. The
// disk fault and the reason speak of named, the file the caller means.
bool writeAndClose(int fd, const QByteArray& bytes, const QString& named, QString* error)
{
    // The chain stops at the first failure, so errno still belongs to that step when it is
    // reported. The sync comes before close because close alone doesn't force data to disk.
    bool ok = !refused(DiskStep::Write, named) && writeAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
    if (!ok)
        failed(error, named, errno);
    // The file is closed in either case, but a close error is reported only if nothing failed
    // earlier, so the first reason is kept.
    if (::close(fd) != 0 && ok) {
        failed(error, named, errno);
        ok = false;
    }
    return ok;
}

// The temporary files of a durable write of path: ".NAME.XXXXXX.part", six
// letters or digits in the middle.
constexpr int kPartTagLength = 6;
const QLatin1String kPartSuffix(".part");

// For /data/shop.db this gives "/data/.shop.db.". Staying in the target's folder keeps the later
// rename within one file system, where it can replace the target in one step.
QString partPrefix(const QString& path)
{
    const QFileInfo target(path);
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.');
}

bool isPartOf(const QString& entry, const QString& fileName)
{
    // The 2 stands for the dots around the name. For "shop.db" the prefix is 9 long, so an entry
    // must have 9 + 6 + 5 = 20 characters, as ".shop.db.a1B2c3.part" has. The size test comes
    // first and keeps the later positions in range.
    const int prefix = int(fileName.size()) + 2;
    if (entry.size() != prefix + kPartTagLength + kPartSuffix.size() || !entry.startsWith(QLatin1Char('.'))
        || !entry.endsWith(kPartSuffix) || QStringView(entry).mid(1, fileName.size()) != fileName
        || entry.at(prefix - 1) != QLatin1Char('.'))
        return false;
    for (QChar c : QStringView(entry).mid(prefix, kPartTagLength)) {
        // isLetterOrNumber also accepts letters of other scripts, which openPart never uses, hence
        // the ASCII limit.
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

// Removes what earlier writes of path left behind: regular files of our
// temporary form for that name, nothing else.
void clearStaleParts(const QString& path)
{
    const QFileInfo target(path);
    const QString name = target.fileName();
    // The pattern also finds other files' parts; isPartOf narrows it to this name. lstat doesn't
    // follow links, so a symbolic link is left alone.
    QDirIterator it(target.absolutePath(), {QStringLiteral(".*.part")},
                    QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString entry = it.next();
        struct stat st;
        if (isPartOf(it.fileName(), name) && ::lstat(QFile::encodeName(entry).constData(), &st) == 0
            && S_ISREG(st.st_mode))
            ::unlink(QFile::encodeName(entry).constData());
    }
}

// Makes a new temporary file for a durable write of path; -1 (errno set) when
// the folder refuses it.
int openPart(const QString& path, QString* part)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QString prefix = partPrefix(path);
    for (int attempt = 0; attempt < 32; ++attempt) {
        QString tag;
        // sizeof counts the closing zero byte, so 1 is taken off; bounded excludes its upper
        // limit, which leaves the 62 letters and digits.
        for (int i = 0; i < kPartTagLength; ++i)
            tag += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        *part = prefix + tag + kPartSuffix;
        // O_EXCL makes the open fail if the name exists, so no other file is overwritten. Only
        // that case draws a new tag; any other error is returned at once.
        const int fd = ::open(QFile::encodeName(*part).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

}  // namespace

QString diskErrorText(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("磁盘空间不足");
    case EFBIG: return QStringLiteral("文件超出了这个磁盘能存放的大小");
    case EACCES:
    case EPERM: return QStringLiteral("没有写入这个文件夹的权限");
    case EROFS: return QStringLiteral("磁盘是只读的");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("文件夹不存在");
    case EISDIR: return QStringLiteral("已有同名的文件夹");
    case ENAMETOOLONG: return QStringLiteral("文件名太长");
    case EIO: return QStringLiteral("磁盘读写出错");
    default: return QStringLiteral("磁盘操作出错（%1）").arg(QString::fromLocal8Bit(std::strerror(err)));
    }
}

QString fileReadErrorText(const QString& path, int err)
{
    QString why;
    // When reading, ENOENT means the file itself is absent, whereas diskErrorText, worded for
    // writing, would blame the folder.
    switch (err) {
    case ENOENT:
    case ENOTDIR: why = QStringLiteral("文件不存在"); break;
    case EACCES:
    case EPERM: why = QStringLiteral("没有读取这个文件的权限"); break;
    default: why = diskErrorText(err);
    }
    return QStringLiteral("无法读取文件“%1”：%2。").arg(QFileInfo(path).fileName(), why);
}

// An empty function switches the faults off again.
void setDiskFault(std::function<int(DiskStep step, const QString& path)> fault) { diskFault() = std::move(fault); }

// A rename changes the folder, not the file, so the folder needs its own sync for the new name to
// outlast a power cut.
bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool syncFile(const QString& path, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failed(error, path, errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok)
        failed(error, path, errno);
    ::close(fd);
    return ok;
}

// If only the folder sync fails, the result is false although the new content already stands at
// to.
bool renameDurably(const QString& from, const QString& to, QString* error)
{
    if (refused(DiskStep::Rename, to) || std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        failed(error, to, errno);
        return false;
    }
    if (!syncFolder(QFileInfo(to).absolutePath())) {
        failed(error, to, errno);
        return false;
    }
    return true;
}

bool copyFileToDisk(const QString& from, const QString& to, QString* error)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (error)
            *error = fileReadErrorText(from, errno);
        return false;
    }
    // O_TRUNC empties the target before the first read, so from and to must be different files,
    // and a failed copy leaves to incomplete.
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        failed(error, to, errno);
        ::close(in);
        return false;
    }
    bool ok = true;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (error)
                *error = fileReadErrorText(from, errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // The fault is asked once per block of up to 1 MiB, so it can strike in the middle of a
        // copy.
        if (refused(DiskStep::Write, to) || !writeAll(out, buffer.constData(), n)) {
            failed(error, to, errno);
            ok = false;
            break;
        }
    }
    if (ok && ::fsync(out) != 0) {
        failed(error, to, errno);
        ok = false;
    }
    if (::close(out) != 0 && ok) {
        failed(error, to, errno);
        ok = false;
    }
    ::close(in);
    return ok;
}

// The old content is gone once the open succeeds, so a failure later leaves a partial file.
bool writeFileToDisk(const QString& path, const QByteArray& bytes, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        failed(error, path, errno);
        return false;
    }
    return writeAndClose(fd, bytes, path, error);
}

bool writeFileDurably(const QString& path, const QByteArray& bytes, QString* error)
{
    // Leftovers of an interrupted write go first. Two writes of the same path must not overlap, as
    // this step would remove the other's temporary file.
    clearStaleParts(path);
    QString part;
    const int fd = openPart(path, &part);
    if (fd < 0) {
        failed(error, path, errno);
        return false;
    }
    // The rename comes only after the bytes are synced and the file closed, so the target's name
    // never points to half-written data. After a completed rename the remove finds nothing and
    // does no harm.
    if (!writeAndClose(fd, bytes, path, error) || !renameDurably(part, path, error)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

}  // namespace platform
