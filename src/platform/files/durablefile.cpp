#include "platform/files/durablefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Sets error to why writing the file named failed: the reason first, then
// the file's name (never the temporary file's).
void failedBecause(QString* error, const QString& named, const QString& why)
{
    if (error)
        *error = QStringLiteral("%1，无法写入“%2”。").arg(why, QFileInfo(named).fileName());
}

void failed(QString* error, const QString& named, int err) { failedBecause(error, named, diskErrorText(err)); }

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
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Writes bytes to the open file fd, forces them to disk and closes it. The
// disk fault and the reason speak of named, the file the caller means.
bool writeAndClose(int fd, const QByteArray& bytes, const QString& named, QString* error)
{
    bool ok = !refused(DiskStep::Write, named) && writeAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
    if (!ok)
        failed(error, named, errno);
    if (::close(fd) != 0 && ok) {
        failed(error, named, errno);
        ok = false;
    }
    return ok;
}

// The temporary files of a durable write of path: ".NAME.XXXXXX.part", six
// letters or digits in the middle. A copy checked by SQLite before it is
// renamed may have its journals beside it for a while.
constexpr int kPartTagLength = 6;
const QLatin1String kPartSuffix(".part");
const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

QString partPrefix(const QString& path)
{
    const QFileInfo target(path);
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.');
}

// When entry is a temporary file of a durable write (or a journal of one),
// the name of the file written, and in part the temporary file's own name;
// otherwise empty.
QStringView partTarget(QStringView entry, QStringView* part)
{
    for (const char* journal : kJournalSuffixes) {
        if (entry.endsWith(QLatin1String(journal))) {
            entry.chop(qsizetype(std::strlen(journal)));
            break;
        }
    }
    const qsizetype tagAt = entry.size() - kPartSuffix.size() - kPartTagLength;
    if (tagAt < 3 || !entry.startsWith(QLatin1Char('.')) || !entry.endsWith(kPartSuffix)
        || entry.at(tagAt - 1) != QLatin1Char('.'))
        return {};
    for (QChar c : entry.mid(tagAt, kPartTagLength)) {
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return {};
    }
    *part = entry;
    return entry.mid(1, tagAt - 2);
}

// Unlinks entry when no writer holds the temporary file at part: the lock of
// part is taken first and held across the unlink, so that a writer that
// locks its new file at this instant either holds it first (and it stays)
// or finds, once it has the lock, that its name went (and makes another).
// A file this process cannot open is left: it cannot be judged.
void unlinkUnlessHeld(const QString& part, const QString& entry)
{
    const QByteArray partName = QFile::encodeName(part);
    const int fd = ::open(partName.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // A journal whose temporary file is gone belongs to no write.
        if (errno == ENOENT && entry != part)
            ::unlink(QFile::encodeName(entry).constData());
        return;
    }
    struct stat held;
    struct stat named;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0
        && ::lstat(partName.constData(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        ::unlink(QFile::encodeName(entry).constData());
    ::close(fd);  // and with it the lock
}

// Removes what earlier writes left behind in path's folder: regular files of
// our temporary form (and their journals) for the names clears covers, none
// that a running write holds, nothing else.
void clearStaleParts(const QString& path, Leftovers clears)
{
    const QFileInfo target(path);
    const QString name = target.fileName();
    const QString suffix = QLatin1Char('.') + target.suffix();
    const auto covered = [&](QStringView of) {
        if (clears == Leftovers::SameName || suffix.size() == 1)
            return of == name;
        return of.size() > suffix.size() && of.endsWith(suffix);
    };
    QStringList patterns{QStringLiteral(".*.part")};
    for (const char* journal : kJournalSuffixes)
        patterns << QStringLiteral(".*.part") + QLatin1String(journal);
    QDirIterator it(target.absolutePath(), patterns, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QString entryName = it.fileName();
        QStringView part;
        if (!covered(partTarget(entryName, &part)))
            continue;
        struct stat st;
        if (::lstat(QFile::encodeName(entry).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        unlinkUnlessHeld(target.absolutePath() + QLatin1Char('/') + part.toString(), entry);
    }
}

std::function<void(const QString&)>& partMadeHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// The most symbolic links a write follows, as many as the kernel follows in
// one path.
constexpr int kMostLinks = 40;

// The file a write of path replaces, found as the kernel finds it when it
// opens path: path itself, or when path is a symbolic link, the file it
// leads to (through a chain of links too). Each folder on the way is the one
// the kernel reaches (realpath), never one found by cleaning the text: a link
// "sub/../x.xls" beside a linked folder "sub" leads to x.xls in the folder
// above the one sub leads to. A link to no file leads to the name it holds,
// which the write then makes, as open would. The link itself stays as it
// was. 0, or the error number that stops the kernel: ELOOP for links that
// lead round in a circle (or more than it follows), ENOENT or ENOTDIR for a
// folder that is not there, EISDIR for a name that can only be a folder
// ("..", "x/").
int linkedFile(const QString& path, QString* file)
{
    QByteArray at = QFile::encodeName(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path);
    for (int hops = 0;; ++hops) {
        const qsizetype slash = at.lastIndexOf('/');
        const QByteArray name = at.mid(slash + 1);
        if (name.isEmpty() || name == "." || name == "..")
            return EISDIR;
        char* real = ::realpath(slash <= 0 ? "/" : at.left(slash).constData(), nullptr);
        if (!real)
            return errno;
        QByteArray folder(real);
        std::free(real);
        if (!folder.endsWith('/'))
            folder += '/';
        at = folder + name;
        struct stat st;
        if (::lstat(at.constData(), &st) != 0) {
            if (errno != ENOENT)
                return errno;
            break;
        }
        if (!S_ISLNK(st.st_mode))
            break;
        if (hops == kMostLinks)
            return ELOOP;
        QByteArray to(qsizetype(st.st_size > 0 ? st.st_size : 4096) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(at.constData(), to.data(), size_t(to.size()));
        if (n < 0 && errno != EINVAL)
            return errno;
        if (n <= 0 || n >= to.size())
            continue;  // changed since: looked at again
        to.truncate(n);
        at = to.startsWith('/') ? to : folder + to;
    }
    *file = QFile::decodeName(at);
    return 0;
}

// Why a write of path may not replace what it leads to, in Chinese, or empty
// when it may; file is then the file written (linkedFile). Only a regular
// file is replaced. A file the writer may not write is refused as open
// refuses it for writing (the effective ids), and so is a read-only one
// even when the writer is the administrator, whom the permissions do not
// stop: one with no write permission for anybody, or whose owner is the
// writer and has none.
QString whyNotReplaced(const QString& path, QString* file)
{
    if (const int err = linkedFile(path, file); err != 0)
        return err == EISDIR ? QStringLiteral("这是一个文件夹，不是文件") : diskErrorText(err);
    const QByteArray name = QFile::encodeName(*file);
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT ? QString() : diskErrorText(errno);
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("这是一个文件夹，不是文件");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("这不是一个普通文件");
    if ((st.st_mode & 0222) == 0 || (st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR) == 0))
        return QStringLiteral("文件是只读的");
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        return errno == EACCES || errno == EPERM ? QStringLiteral("没有修改这个文件的权限") : diskErrorText(errno);
    return {};
}

// Makes a new temporary file for a durable write of target and locks it; -1
// (errno set) when the folder refuses it. It is private to this user while
// written when target exists (commit gives it target's mode); a new file has
// the mode any new file of the process has (0666 less the umask). Locked only
// once made, it may be taken as a leftover by a write clearing the folder at
// that instant: once it holds the lock, the writer checks that its name
// still leads to it, and makes another if not.
int openPart(const QString& target, QString* part)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QString prefix = partPrefix(target);
    struct stat st;
    const mode_t mode = ::stat(QFile::encodeName(target).constData(), &st) == 0 ? 0600 : 0666;
    for (int attempt = 0; attempt < 32; ++attempt) {
        QString tag;
        for (int i = 0; i < kPartTagLength; ++i)
            tag += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        *part = prefix + tag + kPartSuffix;
        const QByteArray name = QFile::encodeName(*part);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno != EEXIST)
                return fd;
            continue;
        }
        if (partMadeHook())
            partMadeHook()(*part);
        // A file system that takes no locks leaves the file unlocked, as
        // it leaves every other.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat held;
        struct stat named;
        if (::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Gives the file open at fd the owner, group and permissions of the file at
// target, when there is one. A process may not give a file away: the owner
// (and a group it is not in) then stay its own, which is not an error.
bool takeOverMode(int fd, const QString& target)
{
    struct stat st;
    if (::stat(QFile::encodeName(target).constData(), &st) != 0)
        return true;
    if (::fchown(fd, st.st_uid, st.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), st.st_gid);
    return ::fchmod(fd, st.st_mode & 0777) == 0;
}

// Opens from to be read; -1 (with why it could not be read) otherwise.
int openToRead(const QString& from, QString* error)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0 && error)
        *error = fileReadErrorText(from, errno);
    return in;
}

// Hands every byte of the open file in (named from) to put, a piece at a
// time. False when a piece could not be read (error says why) or put refused it.
bool readPieces(int in, const QString& from, QString* error, const std::function<bool(const char*, qint64)>& put)
{
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (error)
                *error = fileReadErrorText(from, errno);
            return false;
        }
        if (n == 0)
            return true;
        if (!put(buffer.constData(), n))
            return false;
    }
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
    case ELOOP: return QStringLiteral("符号链接绕成了一个圈，找不到它指向的文件");
    default: return QStringLiteral("磁盘操作出错（%1）").arg(QString::fromLocal8Bit(std::strerror(err)));
    }
}

QString fileReadErrorText(const QString& path, int err)
{
    QString why;
    switch (err) {
    case ENOENT:
    case ENOTDIR: why = QStringLiteral("文件不存在"); break;
    case EACCES:
    case EPERM: why = QStringLiteral("没有读取这个文件的权限"); break;
    default: why = diskErrorText(err);
    }
    return QStringLiteral("无法读取文件“%1”：%2。").arg(QFileInfo(path).fileName(), why);
}

void setDiskFault(std::function<int(DiskStep step, const QString& path)> fault) { diskFault() = std::move(fault); }

void setPartMadeHook(std::function<void(const QString& part)> hook) { partMadeHook() = std::move(hook); }

bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

namespace {

// renameDurably, with the disk fault and the reason speaking of named.
bool renameNamed(const QString& from, const QString& to, const QString& named, QString* error)
{
    if (refused(DiskStep::Rename, named)
        || std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        failed(error, named, errno);
        return false;
    }
    if (!syncFolder(QFileInfo(to).absolutePath())) {
        failed(error, named, errno);
        return false;
    }
    return true;
}

}  // namespace

bool renameDurably(const QString& from, const QString& to, QString* error) { return renameNamed(from, to, to, error); }

bool copyFileToDisk(const QString& from, const QString& to, QString* error)
{
    const int in = openToRead(from, error);
    if (in < 0)
        return false;
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        failed(error, to, errno);
        ::close(in);
        return false;
    }
    bool ok = readPieces(in, from, error, [&](const char* data, qint64 size) {
        if (refused(DiskStep::Write, to) || !writeAll(out, data, size)) {
            failed(error, to, errno);
            return false;
        }
        return true;
    });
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

bool writeFileToDisk(const QString& path, const QByteArray& bytes, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        failed(error, path, errno);
        return false;
    }
    return writeAndClose(fd, bytes, path, error);
}

DurableWriter::DurableWriter(const QString& path, Leftovers clears) : path_(path), clears_(clears) {}

DurableWriter::~DurableWriter()
{
    if (!committed_ && !part_.isEmpty()) {
        QFile::remove(part_);
        for (const char* journal : kJournalSuffixes)
            QFile::remove(part_ + QLatin1String(journal));
    }
    if (fd_ >= 0)
        ::close(fd_);  // and with it the lock
}

bool DurableWriter::open(QString* error)
{
    if (const QString why = whyNotReplaced(path_, &target_); !why.isEmpty()) {
        failedBecause(error, path_, why);
        return false;
    }
    clearStaleParts(target_, clears_);
    fd_ = openPart(target_, &part_);
    if (fd_ < 0) {
        failed(error, path_, errno);
        part_.clear();
        return false;
    }
    return true;
}

bool DurableWriter::write(const char* data, qint64 size, QString* error)
{
    // The disk is asked about every piece, so that a test can stop a long
    // write half-way.
    constexpr qint64 kPiece = 1 << 20;
    do {
        const qint64 piece = qMin(size, kPiece);
        if (fd_ < 0 || committed_ || refused(DiskStep::Write, path_) || !writeAll(fd_, data, piece)) {
            failed(error, path_, fd_ < 0 || committed_ ? EBADF : errno);
            return false;
        }
        data += piece;
        size -= piece;
    } while (size > 0);
    return true;
}

bool DurableWriter::copyFrom(const QString& from, QString* error)
{
    const int in = openToRead(from, error);
    if (in < 0)
        return false;
    const bool ok = readPieces(in, from, error, [&](const char* data, qint64 size) { return write(data, size, error); });
    ::close(in);
    return ok;
}

bool DurableWriter::commit(QString* error)
{
    if (fd_ < 0 || committed_) {
        failed(error, path_, EBADF);
        return false;
    }
    if (!takeOverMode(fd_, target_) || ::fsync(fd_) != 0) {
        failed(error, path_, errno);
        return false;
    }
    // Renamed while still locked: nothing clears it on the way.
    committed_ = renameNamed(part_, target_, path_, error);
    return committed_;
}

bool writeFileDurably(const QString& path, const QByteArray& bytes, QString* error)
{
    DurableWriter writer(path);
    return writer.open(error) && writer.write(bytes.constData(), bytes.size(), error) && writer.commit(error);
}

}  // namespace platform
