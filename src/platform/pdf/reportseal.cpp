#include "platform/pdf/reportseal.h"

#include "platform/files/durablefile.h"
#include "platform/pdf/reportpdf.h"

#include <QFile>

#include <openssl/evp.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr QByteArrayView kSealTag("%LaundryReport-SHA256 ");
constexpr qsizetype kDigestHexLength = 64;
constexpr qsizetype kSealLength = kSealTag.size() + kDigestHexLength + 1;
// How much of a file's start is looked at for the document's creator (the
// PDF writer puts it a few dozen bytes in, after the title), and of its end
// for a seal: what tells a damaged report of ours from another file.
constexpr qsizetype kMarkReach = 64 * 1024;

// The SHA-256 digest of bytes in lower-case hex. OpenSSL's, not Qt's: it
// uses the processor's own instructions and is eight times as fast.
QByteArray digestHex(QByteArrayView bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), size_t(bytes.size()), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}

// The creator as the PDF writer stores it in the document's information:
// UTF-16, high byte first.
const QByteArray& creatorMark()
{
    static const QByteArray mark = [] {
        QByteArray bytes;
        for (const QChar c : reportPdfCreator()) {
            bytes += char(c.unicode() >> 8);
            bytes += char(c.unicode() & 0xff);
        }
        return bytes;
    }();
    return mark;
}

// True when tail ends a PDF document: "%%EOF" and blanks at most.
bool endsDocument(QByteArrayView tail)
{
    while (!tail.isEmpty() && QByteArrayView(" \r\n\t").contains(tail.back()))
        tail.chop(1);
    return tail.endsWith("%%EOF");
}

// True when a file that begins with head and ends with tail, and holds no
// seal that fits, is a damaged report of the program: a seal not whole or
// not last, or the report's creator in a document that stops before its end
// (cut short). A whole document without a seal is not damaged: another
// program's, or one saved before reports were sealed.
bool damagedReport(QByteArrayView head, QByteArrayView tail)
{
    return tail.indexOf(kSealTag) >= 0 || (head.indexOf(creatorMark()) >= 0 && !endsDocument(tail));
}

QByteArray refuse(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return {};
}

QString damagedText() { return QStringLiteral("该报表文件已损坏，无法打开。"); }
QString foreignText() { return QStringLiteral("该文件不是本软件保存的报表。"); }
QString unsealedText()
{
    return QStringLiteral("该报表是本软件的旧版本保存的，无法核对它是否完整，本软件不能打开。请用其他 PDF 阅读器打开它。");
}

// Why a file that begins with head and ends with tail, and holds no seal that
// fits, is refused. A whole document with the report's creator and no seal
// was saved before reports were sealed.
QString unsealedFileText(QByteArrayView head, QByteArrayView tail)
{
    if (damagedReport(head, tail))
        return damagedText();
    if (head.startsWith("%PDF-") && head.indexOf(creatorMark()) >= 0)
        return unsealedText();
    return foreignText();
}

// Reads up to size bytes at offset into to; how many were read, -1 on an error.
qint64 readAt(int fd, char* to, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, to + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// An open file that closes itself.
struct OpenFile {
    int fd = -1;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

QByteArray sealReportPdf(const QByteArray& pdf)
{
    if (pdf.isEmpty())
        return {};
    QByteArray sealed;
    sealed.reserve(pdf.size() + 1 + kSealLength);
    sealed.append(pdf);
    if (!sealed.endsWith('\n'))
        sealed += '\n';
    const QByteArray digest = digestHex(sealed);
    if (digest.isEmpty())
        return {};
    sealed += kSealTag;
    sealed += digest;
    sealed += '\n';
    return sealed;
}

bool saveSealedReport(const QString& path, const QByteArray& pdf, QString* error, const QString& command)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QByteArray sealed = sealReportPdf(pdf);
    if (sealed.isEmpty())
        return fail(QStringLiteral("无法生成报表文件"));
    // What 打开 would refuse is not saved.
    if (sealed.size() > kMaxReportFileBytes) {
        constexpr qint64 kMiB = 1024 * 1024;
        return fail(QStringLiteral("报表文件有%1 MB，超过了本软件能打开的%2 MB，请缩短报表的日期范围后再%3！")
                        .arg((sealed.size() + kMiB - 1) / kMiB)
                        .arg(kMaxReportFileBytes / kMiB)
                        .arg(command));
    }
    return writeFileDurably(path, sealed, error);
}

QByteArray readSealedReport(const QString& path, QString* why)
{
    const QByteArray name = QFile::encodeName(path);
    // Only a regular file is opened: a pipe would wait for a writer, a device
    // may answer for ever.
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return refuse(why, fileReadErrorText(path, errno));
    if (!S_ISREG(st.st_mode))
        return refuse(why, foreignText());
    OpenFile file;
    file.fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0)
        return refuse(why, fileReadErrorText(path, errno));
    // What was opened may not be what was looked at a moment before.
    if (::fstat(file.fd, &st) != 0)
        return refuse(why, fileReadErrorText(path, errno));
    if (!S_ISREG(st.st_mode))
        return refuse(why, foreignText());
    const qint64 size = st.st_size;

    if (size > kMaxReportFileBytes) {
        // Too large to be ours unchanged: only its ends are looked at.
        QByteArray head(kMarkReach, Qt::Uninitialized);
        QByteArray tail(kMarkReach, Qt::Uninitialized);
        const qint64 headRead = readAt(file.fd, head.data(), kMarkReach, 0);
        const qint64 tailRead = readAt(file.fd, tail.data(), kMarkReach, size - kMarkReach);
        if (headRead < 0 || tailRead < 0)
            return refuse(why, fileReadErrorText(path, errno));
        head.truncate(headRead);
        tail.truncate(tailRead);
        return refuse(why, unsealedFileText(head, tail));
    }

    QByteArray bytes(size, Qt::Uninitialized);
    const qint64 got = readAt(file.fd, bytes.data(), size, 0);
    if (got < 0)
        return refuse(why, fileReadErrorText(path, errno));
    bytes.truncate(got);  // shorter than it said: cut while it was read

    const qsizetype body = bytes.size() - kSealLength;
    if (body > 0 && bytes.endsWith('\n') && QByteArrayView(bytes).sliced(body).startsWith(kSealTag)) {
        const QByteArrayView digest = QByteArrayView(bytes).sliced(body + kSealTag.size(), kDigestHexLength);
        const QByteArray computed = digestHex(QByteArrayView(bytes).first(body));
        if (computed.isEmpty() || digest != computed)
            return refuse(why, damagedText());
        bytes.truncate(body);
        return bytes;
    }
    const QByteArrayView all(bytes);
    const qsizetype reach = qMin(all.size(), kMarkReach);
    return refuse(why, unsealedFileText(all.first(reach), all.last(reach)));
}

}  // namespace platform
