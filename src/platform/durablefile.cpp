#include "platform/durablefile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemError(const QString& what)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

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

}  // namespace

void setDiskFault(std::function<int(DiskStep step, const QString& path)> fault) { diskFault() = std::move(fault); }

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
        setError(error, systemError(path));
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok)
        setError(error, systemError(path));
    ::close(fd);
    return ok;
}

bool renameDurably(const QString& from, const QString& to, QString* error)
{
    if (refused(DiskStep::Rename, to) || std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        setError(error, systemError(to));
        return false;
    }
    if (!syncFolder(QFileInfo(to).absolutePath())) {
        setError(error, systemError(QFileInfo(to).absolutePath()));
        return false;
    }
    return true;
}

bool copyFileToDisk(const QString& from, const QString& to, QString* error)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        setError(error, systemError(from));
        return false;
    }
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        setError(error, systemError(to));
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
            setError(error, systemError(from));
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (refused(DiskStep::Write, to) || !writeAll(out, buffer.constData(), n)) {
            setError(error, systemError(to));
            ok = false;
            break;
        }
    }
    if (ok && ::fsync(out) != 0) {
        setError(error, systemError(to));
        ok = false;
    }
    if (::close(out) != 0 && ok) {
        setError(error, systemError(to));
        ok = false;
    }
    ::close(in);
    return ok;
}

bool writeFileToDisk(const QString& path, const QByteArray& bytes, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, systemError(path));
        return false;
    }
    bool ok = !refused(DiskStep::Write, path) && writeAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
    if (!ok)
        setError(error, systemError(path));
    if (::close(fd) != 0 && ok) {
        setError(error, systemError(path));
        ok = false;
    }
    return ok;
}

bool writeFileDurably(const QString& path, const QByteArray& bytes, QString* error)
{
    const QString temp = path + QStringLiteral(".part");
    if (!writeFileToDisk(temp, bytes, error) || !renameDurably(temp, path, error)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

}  // namespace platform
