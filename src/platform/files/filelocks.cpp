#include "platform/files/filelocks.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

bool lockedByAnotherProcess(const QString& path)
{
#ifdef Q_OS_LINUX
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // The kernel's list of every file lock: "1: POSIX  ADVISORY  READ 1234
    // fe:00:10953075 128 128", a waiting lock with "->" after the number. The
    // file is named by its device (hexadecimal major:minor) and inode.
    const QString file = QStringLiteral("%1:%2:%3")
                             .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(quint64(info.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const qint64 self = ::getpid();
    for (const QByteArray& line : locks.readAll().split('\n')) {
        QStringList fields = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        fields.removeAll(QStringLiteral("->"));
        // number, kind, advisory, mode, process, file, start, end
        if (fields.size() >= 6 && fields.at(5) == file && fields.at(4).toLongLong() != self)
            return true;
    }
    return false;
#else
    Q_UNUSED(path);
    return false;
#endif
}

}  // namespace platform
