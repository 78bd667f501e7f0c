// Saved reports sealed with the digest of their bytes: a sealed report reads
// back as written (and PDF readers still read it), and every damaged or
// foreign file is refused before any PDF reader sees it, with the right
// words. The durable write behind every save: its hidden temporary file, the
// ones a kill left behind cleared, and why a write failed in Chinese.

#include "platform/files/durablefile.h"
#include "platform/pdf/reportpdf.h"
#include "platform/pdf/reportseal.h"
#include "platform/print/a4report.h"
#include "a4pages.h"
#include "waits.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kDamaged = QStringLiteral("该报表文件已损坏，无法打开。");
const QString kForeign = QStringLiteral("该文件不是本软件保存的报表。");
const QString kUnsealed =
    QStringLiteral("该报表是本软件的旧版本保存的，无法核对它是否完整，本软件不能打开。请用其他 PDF 阅读器打开它。");

// A two-page report titled 汇总报表, as the preview lays it out.
QByteArray reportPdf()
{
    platform::A4Report report;
    report.title = QStringLiteral("汇总报表");
    report.pageHeader = {QStringLiteral("2026-12-1 至 2026-12-16")};
    platform::A4Table table;
    table.columns = {{QStringLiteral("日期"), 1}, {QStringLiteral("顾客"), 1}, {QStringLiteral("金额"), 1, Qt::AlignRight}};
    for (int i = 1; i <= 60; ++i)
        table.rows << QStringList{QStringLiteral("2026-12-%1").arg(1 + i % 16), QStringLiteral("顾客%1").arg(i),
                                  QString::number(12.5 * i, 'f', 2)};
    report.tables << table;
    report.printedAt = QStringLiteral("2026-12-16 9:05:03");
    return platform::a4ReportPdf(report, platform::a4PageLayout());
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The offset of the middle of the stream of the object that key refers to
// ("/Contents 9 0 R": object 9).
qsizetype middleOfStream(const QByteArray& pdf, const QByteArray& key)
{
    const qsizetype ref = pdf.indexOf(key);
    if (ref < 0)
        return -1;
    const QByteArray object = pdf.mid(ref + key.size()).split(' ').value(0);
    const qsizetype at = pdf.indexOf("\n" + object + " 0 obj");
    const qsizetype start = pdf.indexOf("stream\n", at) + 7;
    const qsizetype end = pdf.indexOf("endstream", start);
    return at < 0 || start < 7 || end < 0 ? -1 : (start + end) / 2;
}

// Reads path off this thread: a read that waited on a pipe would otherwise
// hang the test instead of failing it.
QByteArray readGuarded(const QString& path, QString* why)
{
    auto read = std::async(std::launch::async, [path, why] { return platform::readSealedReport(path, why); });
    if (read.wait_for(std::chrono::milliseconds(testing::kHangGuardMs)) != std::future_status::ready) {
        // Let a reader waiting for a pipe's writer go, then fail.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        read.wait();
        if (fd >= 0)
            ::close(fd);
        *why = QStringLiteral("the read waited for ever");
    }
    return read.get();
}

// Everything under root, links not followed, one line each: its name, and
// what a link holds or a file's bytes; the hidden temporary files too.
QStringList treeOf(const QString& root)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QString name = QDir(root).relativeFilePath(entry);
        struct stat st;
        if (::lstat(QFile::encodeName(entry).constData(), &st) != 0)
            lines << name + QStringLiteral(" gone");
        else if (S_ISLNK(st.st_mode))
            lines << name + QStringLiteral(" -> ") + QFile::symLinkTarget(entry);
        else if (S_ISDIR(st.st_mode))
            lines << name + QLatin1Char('/');
        else if (S_ISREG(st.st_mode))
            lines << name + QStringLiteral(": ") + QString::fromUtf8(readBytes(entry));
        else
            lines << name + QStringLiteral(" (no file)");
    }
    lines.sort();
    return lines;
}

// Makes the links listed (name, then what it holds; "@" for the folder
// root), in the order listed.
bool makeLinks(const QString& root, const QStringList& links)
{
    for (int i = 0; i + 1 < links.size(); i += 2) {
        QString to = links.at(i + 1);
        to.replace(QStringLiteral("@"), root);
        if (!QFile::link(to, QDir(root).filePath(links.at(i))))
            return false;
    }
    return true;
}

// A write by another user than the administrator: the test runs its own
// executable again as that user (nobody), which writes "new" to path and
// says why it could not on its output.
const char* const kWriteAsUserChild = "LAUNDRY_DURABLE_WRITE_AS_USER";
constexpr uid_t kOtherUser = 65534;  // nobody
constexpr gid_t kOtherGroup = 65534;

int writeAsUser(const QString& path)
{
    QString why;
    const bool written = platform::writeFileDurably(path, "new", &why);
    std::fputs(why.toUtf8().constData(), stdout);
    return written ? 0 : 1;
}

// True when written; why the write was refused otherwise, as the writer said
// it (or why the writer could not be run).
bool writtenByOtherUser(const QString& path, QString* why)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kWriteAsUserChild), path);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0)
            ::_exit(3);
    });
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(testing::kHangGuardMs)) {
        child.kill();
        child.waitForFinished();
        *why = QStringLiteral("the writer run as another user did not end");
        return false;
    }
    *why = QString::fromUtf8(child.readAllStandardOutput());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() > 1)
        *why = QStringLiteral("the writer run as another user failed (%1): %2").arg(child.exitCode()).arg(*why);
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

// A folder no one may write in, root included, for as long as it lives.
struct ImmutableFolder {
    explicit ImmutableFolder(const QString& path) : path(path)
    {
        made = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~ImmutableFolder()
    {
        if (made)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    }
    QString path;
    bool made = false;
};

}  // namespace

class ReportSealTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        platform::setDiskFault({});
        platform::setPartMadeHook({});
    }
    void sealedReportReadsBackAsWritten();
    void damagedOrForeignFileRefused_data();
    void damagedOrForeignFileRefused();
    void durableWriteUsesHiddenPart();
    void stalePartsOfTheSameNameCleared();
    void leftoversOfEveryBackupNameCleared();
    void writesOfOneNameAtOnceBothLand();
    void replacedFileKeepsItsModeAndOwner_data();
    void replacedFileKeepsItsModeAndOwner();
    void writeGoesThroughSymbolicLinks_data();
    void writeGoesThroughSymbolicLinks();
    void writeThatCannotLandRefused_data();
    void writeThatCannotLandRefused();
    void fileThatMayNotBeWrittenRefused_data();
    void fileThatMayNotBeWrittenRefused();
    void clearingAsAWriteBeginsLeavesIt_data();
    void clearingAsAWriteBeginsLeavesIt();
    void reportOverTheSizeLimitNotSaved();
    void failedWriteSaysWhyInChinese_data();
    void failedWriteSaysWhyInChinese();
};

void ReportSealTest::sealedReportReadsBackAsWritten()
{
    QTemporaryDir dir;
    const QByteArray pdf = reportPdf();
    const QByteArray sealed = platform::sealReportPdf(pdf);
    QVERIFY(sealed.startsWith(pdf));
    QVERIFY(QRegularExpression(QStringLiteral("\n%LaundryReport-SHA256 [0-9a-f]{64}\n$"))
                .match(QString::fromLatin1(sealed.mid(pdf.size() - 1)))
                .hasMatch());
    const QString path = dir.filePath(QStringLiteral("汇总.pdf"));
    QVERIFY(platform::writeFileDurably(path, sealed));
    QString why;
    QCOMPARE(readGuarded(path, &why), pdf);
    QVERIFY(why.isEmpty());

    // PDF readers read the sealed file as the document itself.
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    QVERIFY(writeBytes(plain, pdf));
    const QStringList pages = testing::pdfPagesCompact(path);
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages.first().contains(QStringLiteral("汇总报表")));
    QCOMPARE(pages, testing::pdfPagesCompact(plain));
    const auto doc = platform::ReportPdf::load(sealed, true);
    QVERIFY(doc);
    QCOMPARE(doc->pageCount(), 2);
    QVERIFY(doc->text(0).text.contains(QStringLiteral("汇总报表")));
}

void ReportSealTest::damagedOrForeignFileRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("a byte of a page's drawing changed") << "page" << kDamaged;
    QTest::newRow("a byte of the cross-reference table changed") << "xref" << kDamaged;
    QTest::newRow("总 mapped to 퀻 in the character map") << "cmap" << kDamaged;
    QTest::newRow("a digit of the seal changed") << "digest" << kDamaged;
    QTest::newRow("cut short") << "cut" << kDamaged;
    QTest::newRow("cut inside the seal") << "cutseal" << kDamaged;
    QTest::newRow("bytes added after the seal") << "grown" << kDamaged;
    QTest::newRow("grown past the size limit, holes") << "hugeours" << kDamaged;
    QTest::newRow("saved before reports were sealed") << "unsealed" << kUnsealed;
    QTest::newRow("saved before reports were sealed, cut short") << "unsealedcut" << kDamaged;
    QTest::newRow("another program's PDF") << "foreign" << kForeign;
    QTest::newRow("another program's PDF with a made-up seal") << "forged" << kDamaged;
    QTest::newRow("a picture") << "picture" << kForeign;
    QTest::newRow("an empty file") << "empty" << kForeign;
    QTest::newRow("a pipe") << "fifo" << kForeign;
    QTest::newRow("a folder") << "folder" << kForeign;
    QTest::newRow("a device") << "device" << kForeign;
    QTest::newRow("just over the size limit, holes") << "overlimit" << kForeign;
    QTest::newRow("64 GiB of holes") << "huge" << kForeign;
    QTest::newRow("no such file") << "missing" << QStringLiteral("无法读取文件“坏.pdf”：文件不存在。");
}

void ReportSealTest::damagedOrForeignFileRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("坏.pdf"));
    const QByteArray pdf = reportPdf();
    QByteArray bytes = platform::sealReportPdf(pdf);
    const auto flip = [&bytes](qsizetype at) {
        QVERIFY(at > 0 && at < bytes.size());
        bytes[at] = char(bytes[at] ^ 0x01);
    };
    qint64 holes = 0;  // the file is then made that long
    if (kind == QLatin1String("page")) {
        flip(middleOfStream(bytes, "/Contents "));
    } else if (kind == QLatin1String("xref")) {
        flip(bytes.lastIndexOf("\nxref\n") + 40);
        QVERIFY(QByteArrayLiteral("0123456789").contains(bytes.at(bytes.lastIndexOf("\nxref\n") + 40)));
    } else if (kind == QLatin1String("cmap")) {
        const qsizetype at = bytes.indexOf("<603B>");
        QVERIFY(at > 0);
        bytes[at + 1] = 'D';
    } else if (kind == QLatin1String("digest")) {
        flip(bytes.size() - 10);
    } else if (kind == QLatin1String("cut")) {
        bytes.truncate(bytes.size() / 3);
    } else if (kind == QLatin1String("cutseal")) {
        bytes.chop(30);
    } else if (kind == QLatin1String("grown")) {
        bytes += "\n";
    } else if (kind == QLatin1String("hugeours")) {
        holes = platform::kMaxReportFileBytes + 1;
    } else if (kind == QLatin1String("unsealed")) {
        bytes = pdf;  // as the program wrote its reports before it sealed them
    } else if (kind == QLatin1String("unsealedcut")) {
        bytes = pdf.left(pdf.size() / 2);
    } else if (kind == QLatin1String("foreign") || kind == QLatin1String("forged")) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setCreator(QStringLiteral("别的软件"));
            QPainter painter(&writer);
            painter.drawText(100, 100, QStringLiteral("汇总报表"));
        }
        if (kind == QLatin1String("forged"))
            bytes += "%LaundryReport-SHA256 " + QByteArray(64, 'a') + "\n";
    } else if (kind == QLatin1String("picture")) {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
    } else if (kind == QLatin1String("empty")) {
        bytes.clear();
    } else if (kind == QLatin1String("overlimit")) {
        bytes.clear();
        holes = platform::kMaxReportFileBytes + 1;
    } else if (kind == QLatin1String("huge")) {
        bytes.clear();
        holes = qint64(64) << 30;
    }
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("device")) {
        path = QStringLiteral("/dev/zero");
    } else if (kind != QLatin1String("missing")) {
        QVERIFY(writeBytes(path, bytes));
        if (holes)
            QVERIFY(QFile::resize(path, holes));
    }

    QString said;
    QVERIFY(readGuarded(path, &said).isEmpty());
    QCOMPARE(said, why);
}

void ReportSealTest::durableWriteUsesHiddenPart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("收支.pdf"));
    QStringList whileWriting;
    QStringList faultPaths;
    platform::setDiskFault([&](platform::DiskStep step, const QString& at) {
        faultPaths << at;
        if (step == platform::DiskStep::Rename)
            whileWriting = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        return 0;
    });
    QVERIFY(platform::writeFileDurably(path, "bytes"));
    // The disk's faults are asked about the file chosen, never the temporary one.
    QCOMPARE(faultPaths, (QStringList{path, path}));
    QCOMPARE(whileWriting.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\.收支\\.pdf\\.[A-Za-z0-9]{6}\\.part$")).match(whileWriting.first()).hasMatch(),
             qPrintable(whileWriting.first()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("收支.pdf")});
    QCOMPARE(readBytes(path), QByteArray("bytes"));
}

void ReportSealTest::stalePartsOfTheSameNameCleared()
{
    QTemporaryDir dir;
    QDir folder(dir.path());
    const QStringList stale = {QStringLiteral(".收支.pdf.Ab12Cd.part"), QStringLiteral(".收支.pdf.zzzzzz.part")};
    const QStringList kept = {QStringLiteral(".收支.pdf.part"),       QStringLiteral("收支.pdf.part"),
                              QStringLiteral(".收支.pdf.Ab12C.part"), QStringLiteral(".收支.pdf.Ab12C-.part"),
                              QStringLiteral(".其他.pdf.Ab12Cd.part"), QStringLiteral("..收支.pdf.Ab12Cd.part"),
                              QStringLiteral(".收支.pdf.Ab12Cd.part.bak")};
    for (const QString& name : stale + kept)
        QVERIFY(writeBytes(folder.filePath(name), "left"));
    // A folder of that form is no file of ours.
    QVERIFY(folder.mkdir(QStringLiteral(".收支.pdf.Folder.part")));
    QVERIFY(platform::writeFileDurably(folder.filePath(QStringLiteral("收支.pdf")), "new"));
    QStringList expected = kept;
    expected << QStringLiteral("收支.pdf");
    expected.sort();
    QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, expected);
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral(".收支.pdf.Folder.part"))).isDir());
}

void ReportSealTest::leftoversOfEveryBackupNameCleared()
{
    // A backup clears what killed backups of any name left in its folder,
    // their journals too, but never a copy another backup is writing.
    QTemporaryDir dir;
    QDir folder(dir.path());
    const QStringList stale = {QStringLiteral(".周一.bak.Ab12Cd.part"), QStringLiteral(".周一.bak.Ab12Cd.part-journal"),
                               QStringLiteral(".周一.bak.Ab12Cd.part-wal"), QStringLiteral(".周一.bak.Ab12Cd.part-shm"),
                               QStringLiteral(".2026-12-16.bak.zzzzzz.part"), QStringLiteral(".新.bak.000000.part-journal")};
    const QStringList kept = {QStringLiteral("周一.bak"), QStringLiteral("周一.bak.part"), QStringLiteral(".bak.Ab12Cd.part"),
                              QStringLiteral(".收支.pdf.Ab12Cd.part"), QStringLiteral(".周一.bak.Ab12Cd.part-other"),
                              QStringLiteral(".周一.bak.Ab12C.part")};
    for (const QString& name : stale + kept)
        QVERIFY(writeBytes(folder.filePath(name), "left"));
    platform::DurableWriter running(folder.filePath(QStringLiteral("周二.bak")), platform::Leftovers::SameSuffix);
    QVERIFY(running.open());
    const QString runningPart = QFileInfo(running.partPath()).fileName();
    QVERIFY(writeBytes(running.partPath() + QStringLiteral("-journal"), "its check"));

    platform::DurableWriter backup(folder.filePath(QStringLiteral("周三.bak")), platform::Leftovers::SameSuffix);
    QVERIFY(backup.open());
    QVERIFY(backup.write("copy", 4));
    QVERIFY(backup.commit());
    QStringList expected = kept;
    expected << QStringLiteral("周三.bak") << runningPart << runningPart + QStringLiteral("-journal");
    expected.sort();
    QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, expected);
}

void ReportSealTest::writesOfOneNameAtOnceBothLand()
{
    // A second write of a name begun while the first is still writing clears
    // nothing of it: both land, the later one last.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("收支.xls"));
    platform::DurableWriter first(path);
    QVERIFY(first.open());
    QVERIFY(first.write("first", 5));
    QString why;
    platform::DurableWriter second(path);
    QVERIFY(second.open());
    QVERIFY(second.write("second", 6));
    QVERIFY2(first.commit(&why), qPrintable(why));
    QCOMPARE(readBytes(path), QByteArray("first"));
    QVERIFY2(second.commit(&why), qPrintable(why));
    QCOMPARE(readBytes(path), QByteArray("second"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("收支.xls")});
}

void ReportSealTest::replacedFileKeepsItsModeAndOwner_data()
{
    QTest::addColumn<int>("mode");   // of the file replaced (-1: no file yet)
    QTest::addColumn<int>("umask");  // of the process writing
    QTest::addColumn<int>("owner");  // of the file replaced (-1: the process's own)
    QTest::addColumn<int>("expected");
    QTest::newRow("private file") << 0600 << 022 << -1 << 0600;
    QTest::newRow("read by the group") << 0640 << 077 << -1 << 0640;
    QTest::newRow("read by everyone") << 0644 << 077 << -1 << 0644;
    QTest::newRow("new file") << -1 << 022 << -1 << 0644;
    QTest::newRow("new file, private umask") << -1 << 077 << -1 << 0600;
    QTest::newRow("another user's file") << 0640 << 022 << 65534 << 0640;
}

void ReportSealTest::replacedFileKeepsItsModeAndOwner()
{
    // The new file has the permissions (and where the process may, the owner
    // and group) of the file it replaces, as a file saved in place would: a
    // private member list stays private. A new name gets what any new file of
    // the process gets.
    QFETCH(int, mode);
    QFETCH(int, umask);
    QFETCH(int, owner);
    QFETCH(int, expected);
    if (owner >= 0 && ::geteuid() != 0)
        QSKIP("only the administrator can give a file to another user");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("会员.csv"));
    const QByteArray name = QFile::encodeName(path);
    if (mode >= 0) {
        QVERIFY(writeBytes(path, "earlier"));
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
        if (owner >= 0)
            QCOMPARE(::chown(name.constData(), uid_t(owner), gid_t(owner)), 0);
    }
    const mode_t before = ::umask(mode_t(umask));
    QString why;
    const bool written = platform::writeFileDurably(path, "new", &why);
    ::umask(before);
    QVERIFY2(written, qPrintable(why));
    QCOMPARE(readBytes(path), QByteArray("new"));
    struct stat st;
    QCOMPARE(::stat(name.constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), expected);
    QCOMPARE(int(st.st_uid), owner >= 0 ? owner : int(::geteuid()));
    QCOMPARE(int(st.st_gid), owner >= 0 ? owner : int(::getegid()));
}

void ReportSealTest::writeGoesThroughSymbolicLinks_data()
{
    QTest::addColumn<QStringList>("links");  // name -> what it holds, the first one written
    QTest::addColumn<QString>("file");       // the file the write lands in
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("link to another folder") << QStringList{QStringLiteral("会员.csv"), QStringLiteral("私人/会员.csv")}
                                            << QStringLiteral("私人/会员.csv") << true;
    QTest::newRow("absolute link") << QStringList{QStringLiteral("会员.csv"), QStringLiteral("@/私人/名单.csv")}
                                   << QStringLiteral("私人/名单.csv") << true;
    QTest::newRow("chain of links") << QStringList{QStringLiteral("会员.csv"), QStringLiteral("私人/中间.csv"),
                                                   QStringLiteral("私人/中间.csv"), QStringLiteral("../共享/会员.csv")}
                                    << QStringLiteral("共享/会员.csv") << true;
    QTest::newRow("link to no file") << QStringList{QStringLiteral("会员.csv"), QStringLiteral("私人/还没有.csv")}
                                     << QStringLiteral("私人/还没有.csv") << false;
    // ".." after a linked folder is the folder above the one it leads to.
    QTest::newRow("link climbing out of a linked folder")
        << QStringList{QStringLiteral("甲/会员.xls"), QStringLiteral("子/../名单.xls"), QStringLiteral("甲/子"),
                       QStringLiteral("../乙/深/里")}
        << QStringLiteral("乙/深/名单.xls") << true;
    QTest::newRow("chain through a linked folder")
        << QStringList{QStringLiteral("会员.xls"), QStringLiteral("甲/子/中间.xls"), QStringLiteral("甲/子"),
                       QStringLiteral("@/乙/深/里"), QStringLiteral("乙/深/里/中间.xls"), QStringLiteral("../名单.xls")}
        << QStringLiteral("乙/深/名单.xls") << true;
    QTest::newRow("link to no file out of a linked folder")
        << QStringList{QStringLiteral("甲/会员.xls"), QStringLiteral("子/../新.xls"), QStringLiteral("甲/子"),
                       QStringLiteral("../乙/深/里")}
        << QStringLiteral("乙/深/新.xls") << false;
}

void ReportSealTest::writeGoesThroughSymbolicLinks()
{
    // A name that is a symbolic link stays a link: the file it leads to, as
    // the system follows it, is written (its mode kept), its temporary file
    // made in that file's folder, and nothing else changes anywhere.
    QFETCH(QStringList, links);
    QFETCH(QString, file);
    QFETCH(bool, fileExists);
    QTemporaryDir dir;
    QDir folder(dir.path());
    for (const QString& made : {QStringLiteral("私人"), QStringLiteral("共享"), QStringLiteral("甲"), QStringLiteral("乙/深/里")})
        QVERIFY(folder.mkpath(made));
    const QString target = folder.filePath(file);
    if (fileExists) {
        QVERIFY(writeBytes(target, "earlier"));
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    }
    QVERIFY(makeLinks(dir.path(), links));
    QStringList expected = treeOf(dir.path());
    expected.removeOne(file + QStringLiteral(": earlier"));
    expected << file + QStringLiteral(": new");
    expected.sort();
    const QString path = folder.filePath(links.first());
    QStringList partFolders;
    platform::setPartMadeHook([&](const QString& part) { partFolders << QFileInfo(part).absolutePath(); });
    QString why;
    QVERIFY2(platform::writeFileDurably(path, "new", &why), qPrintable(why));
    QCOMPARE(treeOf(dir.path()), expected);
    QCOMPARE(readBytes(path), QByteArray("new"));
    if (fileExists) {
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0600);
    }
    QCOMPARE(partFolders, QStringList{QFileInfo(target).absolutePath()});
}

void ReportSealTest::writeThatCannotLandRefused_data()
{
    QTest::addColumn<QString>("name");       // the name written
    QTest::addColumn<QStringList>("links");  // name -> what it holds
    QTest::addColumn<QString>("why");
    const QString circle = QStringLiteral("符号链接绕成了一个圈，找不到它指向的文件，无法写入“%1”。");
    QTest::newRow("loop of links") << "会员.xls"
                                   << QStringList{QStringLiteral("会员.xls"), QStringLiteral("名单.xls"),
                                                  QStringLiteral("名单.xls"), QStringLiteral("会员.xls")}
                                   << circle.arg(QStringLiteral("会员.xls"));
    QTest::newRow("link to itself") << "会员.xls" << QStringList{QStringLiteral("会员.xls"), QStringLiteral("会员.xls")}
                                    << circle.arg(QStringLiteral("会员.xls"));
    QTest::newRow("loop through a linked folder")
        << "会员.xls"
        << QStringList{QStringLiteral("会员.xls"), QStringLiteral("甲/会员.xls"), QStringLiteral("甲"), QStringLiteral(".")}
        << circle.arg(QStringLiteral("会员.xls"));
    QTest::newRow("link to a folder") << "会员.xls" << QStringList{QStringLiteral("会员.xls"), QStringLiteral("私人")}
                                      << "这是一个文件夹，不是文件，无法写入“会员.xls”。";
    QTest::newRow("link to the folder above") << "会员.xls" << QStringList{QStringLiteral("会员.xls"), QStringLiteral("..")}
                                              << "这是一个文件夹，不是文件，无法写入“会员.xls”。";
    QTest::newRow("a folder") << "私人" << QStringList() << "这是一个文件夹，不是文件，无法写入“私人”。";
    QTest::newRow("link into no folder") << "会员.xls" << QStringList{QStringLiteral("会员.xls"), QStringLiteral("没有/会员.xls")}
                                         << "文件夹不存在，无法写入“会员.xls”。";
    QTest::newRow("link to something not a file") << "会员.xls" << QStringList{QStringLiteral("会员.xls"), QStringLiteral("私人/管道")}
                                                  << "这不是一个普通文件，无法写入“会员.xls”。";
}

void ReportSealTest::writeThatCannotLandRefused()
{
    // Links that lead nowhere a file can be written, or to what is no file,
    // are refused with the name written and why; nothing changes anywhere.
    QFETCH(QString, name);
    QFETCH(QStringList, links);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("私人")));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("私人/名单.xls")), "kept"));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("私人/管道"))).constData(), 0644), 0);
    QVERIFY(makeLinks(dir.path(), links));
    const QStringList before = treeOf(dir.path());
    QString error;
    QVERIFY2(!platform::writeFileDurably(dir.filePath(name), "new", &error), "written where it is to be refused");
    QCOMPARE(error, why);
    QCOMPARE(treeOf(dir.path()), before);
}

void ReportSealTest::fileThatMayNotBeWrittenRefused_data()
{
    QTest::addColumn<bool>("administrator");  // the writer: else an ordinary user
    QTest::addColumn<int>("mode");             // of the file replaced
    QTest::addColumn<bool>("writersOwn");      // the file is the writer's, else another user's
    QTest::addColumn<bool>("throughLink");     // 会员.csv is a link to it
    QTest::addColumn<QString>("why");          // empty: it is written
    const QString readOnly = QStringLiteral("文件是只读的，无法写入“会员.csv”。");
    QTest::newRow("user: own read-only file") << false << 0400 << true << false << readOnly;
    QTest::newRow("user: own read-only file, through a link") << false << 0400 << true << true << readOnly;
    QTest::newRow("user: another's file in the user's folder")
        << false << 0644 << false << false << "没有修改这个文件的权限，无法写入“会员.csv”。";
    QTest::newRow("user: own file") << false << 0600 << true << false << QString();
    QTest::newRow("administrator: own read-only file") << true << 0400 << true << false << readOnly;
    QTest::newRow("administrator: read-only for anybody") << true << 0444 << false << false << readOnly;
    QTest::newRow("administrator: own read-only file, through a link") << true << 0400 << true << true << readOnly;
    // The permissions do not stop the administrator, nor does the program.
    QTest::newRow("administrator: another's file") << true << 0600 << false << false << QString();
}

void ReportSealTest::fileThatMayNotBeWrittenRefused()
{
    // A file the writer may not write, and a read-only one, are refused with
    // the name written and why: the file keeps its bytes, mode and owner, and
    // nothing is left beside it. The administrator, whom permissions do not
    // stop, is still refused a read-only file. As the administrator, the
    // ordinary user's write is run as another user (nobody).
    QFETCH(bool, administrator);
    QFETCH(int, mode);
    QFETCH(bool, writersOwn);
    QFETCH(bool, throughLink);
    QFETCH(QString, why);
    const bool root = ::geteuid() == 0;
    if (administrator && !root)
        QSKIP("the administrator's write needs the test run as the administrator");
    if (!root && !writersOwn)
        QSKIP("only the administrator can give a file to another user");
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("店"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/会员.csv");
    const QString file = throughLink ? folder + QStringLiteral("/私人的.csv") : path;
    QVERIFY(writeBytes(file, "earlier"));
    if (throughLink)
        QVERIFY(QFile::link(QStringLiteral("私人的.csv"), path));
    const bool otherWriter = root && !administrator;
    const uid_t writer = otherWriter ? kOtherUser : ::geteuid();
    const uid_t owner = writersOwn ? writer : (writer == kOtherUser ? 0 : kOtherUser);
    const QByteArray name = QFile::encodeName(file);
    QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
    if (root) {
        // The folder is the writer's; the test's own folder lets it in.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), writer, gid_t(-1)), 0);
        QCOMPARE(::lchown(name.constData(), owner, owner == kOtherUser ? kOtherGroup : 0), 0);
    }
    struct stat before;
    QCOMPARE(::stat(name.constData(), &before), 0);
    const QStringList entries = treeOf(folder);
    QString error;
    const bool written = otherWriter ? writtenByOtherUser(path, &error) : platform::writeFileDurably(path, "new", &error);
    QCOMPARE(error, why);
    QCOMPARE(written, why.isEmpty());
    QCOMPARE(readBytes(file), written ? QByteArray("new") : QByteArray("earlier"));
    struct stat after;
    QCOMPARE(::stat(name.constData(), &after), 0);
    QCOMPARE(int(after.st_mode & 07777), mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    if (!written)
        QCOMPARE(treeOf(folder), entries);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".part")), QStringList());
}

void ReportSealTest::clearingAsAWriteBeginsLeavesIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("clearer");  // the name another write makes at that instant
    QTest::addColumn<int>("clears");
    QTest::newRow("a second write of the name") << QStringLiteral("收支.xls") << QStringLiteral("收支.xls")
                                                << int(platform::Leftovers::SameName);
    QTest::newRow("a second backup into the folder") << QStringLiteral("周一.bak") << QStringLiteral("周二.bak")
                                                     << int(platform::Leftovers::SameSuffix);
}

void ReportSealTest::clearingAsAWriteBeginsLeavesIt()
{
    // Another write clearing the folder at the instant a temporary file is
    // made, before its writer holds it, never takes it from that writer: the
    // write lands whole, the other one too, and nothing is left behind.
    QFETCH(QString, name);
    QFETCH(QString, clearer);
    QFETCH(int, clears);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QString other = dir.filePath(clearer);
    const auto how = platform::Leftovers(clears);
    QStringList made;
    platform::setPartMadeHook([&](const QString& part) {
        made << part;
        if (made.size() != 1)
            return;
        platform::DurableWriter second(other, how);
        QVERIFY(second.open());
        QVERIFY(second.write("second", 6));
        QVERIFY(second.commit());
    });
    platform::DurableWriter first(path, how);
    QString why;
    QVERIFY2(first.open(&why), qPrintable(why));
    QVERIFY(first.write("first", 5));
    QVERIFY2(first.commit(&why), qPrintable(why));
    QVERIFY(QFileInfo(made.first()).fileName().startsWith(QLatin1Char('.') + name + QLatin1Char('.')));
    QCOMPARE(readBytes(path), QByteArray("first"));
    if (name != clearer)
        QCOMPARE(readBytes(other), QByteArray("second"));
    QStringList expected{name, clearer};
    expected.removeDuplicates();
    expected.sort();
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, expected);
}

void ReportSealTest::reportOverTheSizeLimitNotSaved()
{
    // 保存 writes only what 打开 reads back: a report whose sealed file is
    // just within the limit is saved and opens; one byte more is refused with
    // the advice to shorten the period, and the earlier file stays.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("全年.pdf"));
    const QByteArray start("%PDF-1.4\n%");
    const QByteArray end("\n%%EOF\n");
    const qsizetype sealLength = platform::sealReportPdf(start + end).size() - (start + end).size();
    QByteArray pdf = start + QByteArray(platform::kMaxReportFileBytes - sealLength - start.size() - end.size(), 'x') + end;
    QString why;
    QVERIFY2(platform::saveSealedReport(path, pdf, &why), qPrintable(why));
    QCOMPARE(QFileInfo(path).size(), platform::kMaxReportFileBytes);
    QVERIFY(readGuarded(path, &why) == pdf);

    pdf.insert(start.size(), 'x');
    QVERIFY(!platform::saveSealedReport(path, pdf, &why));
    QCOMPARE(why, QStringLiteral("报表文件有65 MB，超过了本软件能打开的64 MB，请缩短报表的日期范围后再保存！"));
    // 打印到文件 writes the same file and says so in its own word.
    QVERIFY(!platform::saveSealedReport(path, pdf, &why, QStringLiteral("打印")));
    QCOMPARE(why, QStringLiteral("报表文件有65 MB，超过了本软件能打开的64 MB，请缩短报表的日期范围后再打印！"));
    QCOMPARE(QFileInfo(path).size(), platform::kMaxReportFileBytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("全年.pdf")});
}

void ReportSealTest::failedWriteSaysWhyInChinese_data()
{
    QTest::addColumn<QString>("folder");  // where 收支.pdf goes, in the test's folder
    QTest::addColumn<int>("step");        // the step the disk refuses (-1: none)
    QTest::addColumn<int>("fault");       // with this error number
    QTest::addColumn<QString>("why");
    const int write = int(platform::DiskStep::Write);
    const int rename = int(platform::DiskStep::Rename);
    QTest::newRow("full disk") << "报表" << write << ENOSPC << "磁盘空间不足，无法写入“收支.pdf”。";
    QTest::newRow("over the quota") << "报表" << write << EDQUOT << "磁盘空间不足，无法写入“收支.pdf”。";
    QTest::newRow("not allowed") << "报表" << write << EACCES << "没有写入这个文件夹的权限，无法写入“收支.pdf”。";
    QTest::newRow("a folder no one may change") << "只读" << -1 << 0 << "没有写入这个文件夹的权限，无法写入“收支.pdf”。";
    QTest::newRow("read-only disk") << "报表" << rename << EROFS << "磁盘是只读的，无法写入“收支.pdf”。";
    QTest::newRow("no such folder") << "没有这个文件夹" << -1 << 0 << "文件夹不存在，无法写入“收支.pdf”。";
    QTest::newRow("disk error on rename") << "报表" << rename << EIO << "磁盘读写出错，无法写入“收支.pdf”。";
    QTest::newRow("anything else") << "报表" << write << EXDEV
                                   << QStringLiteral("磁盘操作出错（%1），无法写入“收支.pdf”。")
                                          .arg(QString::fromLocal8Bit(std::strerror(EXDEV)));
}

void ReportSealTest::failedWriteSaysWhyInChinese()
{
    QFETCH(QString, folder);
    QFETCH(int, step);
    QFETCH(int, fault);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("报表")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("只读")));
    const QString path = dir.filePath(folder + QStringLiteral("/收支.pdf"));
    const bool earlier = folder != QStringLiteral("没有这个文件夹");
    if (earlier)
        QVERIFY(writeBytes(path, "earlier"));
    std::optional<ImmutableFolder> locked;
    if (folder == QStringLiteral("只读")) {
        locked.emplace(dir.filePath(folder));
        if (!locked->made)
            QSKIP("this file system cannot make a folder unchangeable (chattr +i)");
    }
    if (step >= 0) {
        platform::setDiskFault([step, fault](platform::DiskStep at, const QString&) {
            return int(at) == step ? fault : 0;
        });
    }
    QString error;
    QVERIFY(!platform::writeFileDurably(path, "new", &error));
    platform::setDiskFault({});
    QCOMPARE(error, why);
    // The earlier file is whole and nothing else is left beside it.
    if (earlier) {
        QCOMPARE(readBytes(path), QByteArray("earlier"));
        QCOMPARE(QDir(dir.filePath(folder)).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("收支.pdf")});
    } else {
        QVERIFY(!QFileInfo::exists(dir.filePath(folder)));
    }
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kWriteAsUserChild))
        return writeAsUser(qEnvironmentVariable(kWriteAsUserChild));
    QApplication application(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    ReportSealTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_reportseal.moc"
