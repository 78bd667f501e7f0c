// The program under the faults a shop meets sooner or later: a full disk, a
// picture that declares a huge size, copies cut short by a kill or a crash,
// database errors, a gateway that floods its answer, absurd amounts.

#include "admin/backup.h"
#include "admin/changyongcaozuofrm.h"
#include "admin/dayinshezhifrm.h"
#include "app/beijingfrm.h"
#include "app/dm1frm.h"
#include "app/mainfrm.h"
#include "common/exportgrid.h"
#include "common/keyfilters.h"
#include "common/reportgrid.h"
#include "common/settingkeys.h"
#include "platform/database/database.h"
#include "platform/files/durablefile.h"
#include "platform/files/inifile.h"
#include "platform/files/jpeg.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"
#include "platform/helpers/numbers.h"
#include "sms/smsgateway.h"
#include "fulldiskvfs.h"
#include "smstestserver.h"
#include "testshop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <jpeglib.h>
#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>

namespace {

// Lets this process write files of at most `bytes`: a write past it comes up
// short (then fails with EFBIG), exactly as on a disk that just filled up.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The default action of SIGXFSZ ends the process. Ignored, it lets the write call fail
        // with an error that the code under test can handle. It stays ignored after the object is
        // gone.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        // Lowers the soft limit and keeps the hard one, because a process may raise its soft limit
        // again up to the hard limit. Lowering both would leave an ordinary user unable to restore
        // the old value.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit holds for the whole process, so each use sits in a narrow block, and the checks
    // that follow it can write files again.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

// A file that cannot be opened reads as empty, the same as an empty file, so a caller that
// compares contents should first know that the expected bytes are not empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A JPEG written progressively (several scans), as cameras and web tools
// often save them.
QByteArray progressiveJpeg(const QImage& source)
{
    // RGB888 stores three bytes a pixel in the order red, green, blue, which matches
    // input_components and JCS_RGB below. Its rows may be padded, so they are passed one at a time
    // through constScanLine.
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be set before jpeg_create_compress, which may already report through
    // it. The standard handler ends the process on a fatal error, so no failure path is needed
    // here.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the library allocates the output itself and enlarges it as
    // needed. The memory then belongs to this function, which releases it with free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. Quality and progression come
    // after, since this call would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uchar*>(image.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes out the remaining data and brings buffer and size up to date, so neither may be read
    // before this call.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Makes a deep copy, so the library's buffer can be freed before returning.
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

QByteArray jpegOf(const QImage& image, bool progressive)
{
    return progressive ? progressiveJpeg(image) : platform::encodeJpeg(image, 80);
}

// A small real JPEG whose frame header is patched to declare width x height.
QByteArray jpegDeclaring(int width, int height, bool progressive = false)
{
    // The picture data stays that of 16 x 16 pixels whatever size is declared, so the file is tiny
    // while its header asks for a huge picture.
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::darkGreen);
    QByteArray data = jpegOf(small, progressive);
    // A frame header starts with the marker FF C0 in a baseline file and FF C2 in a progressive
    // one.
    const auto frame = static_cast<uchar>(progressive ? 0xC2 : 0xC0);
    // The bound keeps i + 8, the last byte patched, inside the array.
    for (int i = 0; i + 8 < data.size(); ++i) {
        if (static_cast<uchar>(data[i]) == 0xFF && static_cast<uchar>(data[i + 1]) == frame) {
            // After the two marker bytes come two of length and one of precision, then height and
            // width, high byte first. A width of 40000 is 0x9C40, so bytes 7 and 8 become 9C and
            // 40.
            data[i + 5] = char(height >> 8);
            data[i + 6] = char(height & 0xFF);
            data[i + 7] = char(width >> 8);
            data[i + 8] = char(width & 0xFF);
            return data;
        }
    }
    // No frame header of the expected kind was found. The empty result lets a caller notice that
    // nothing was patched.
    return {};
}

// The 小票 row as the receipts read it.
QStringList receiptRow(platform::Database& db)
{
    const platform::Row row = db.selectOne(QStringLiteral("SELECT 店铺, 票尾 FROM 小票"));
    return {row.text(QStringLiteral("店铺")), row.text(QStringLiteral("票尾"))};
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Tests that need files or a database build their own TestShop, so a fault
// in one does not carry over to the next.
class HostileTest : public QObject {
    Q_OBJECT
private slots:
    void settingsWriteOnFullDiskKeepsOldFile();
    void settingsWindowSaysSaveFailedOnFullDisk();
    void backupOnFullDiskKeepsOldCopy();
    void receiptSettingsChangeFileAndRowTogether_data();
    void receiptSettingsChangeFileAndRowTogether();
    void logModeFileOpensOnFullDisk();
    void rollbackFileOpensOnNearlyFullDisk_data();
    void rollbackFileOpensOnNearlyFullDisk();
    void hugeDeclaredJpegIsNoPicture_data();
    void hugeDeclaredJpegIsNoPicture();
    void hugeBackgroundStartsWithoutPicture_data();
    void hugeBackgroundStartsWithoutPicture();
    void largePictureDecodedScaledDown_data();
    void largePictureDecodedScaledDown();
    void interruptedCopiesRemovedAtStart();
    void logOfCrashedRunKeptAtStart();
    void floodingGatewayIsCutOff();
    void databaseErrorsInChinese();
    void amountsBeyondTenDigitsRefused_data();
    void amountsBeyondTenDigitsRefused();
    void amountFieldRefusesEleventhDigit();
};

void HostileTest::settingsWriteOnFullDiskKeepsOldFile()
{
    testing::TestShop shop;
    shop.setSetting(QStringLiteral("店铺名称"), QStringLiteral("老店"));
    const QString file = platform::Settings::filePath();
    const QByteArray before = readAll(file);
    // Guards the comparison below: had the file been unreadable, before would be empty and would
    // equal another failed read. It also makes half the size a limit above zero.
    QVERIFY(before.size() > 16);
    {
        // The new name is as long as the old one, so a write of the whole file gets about halfway
        // before it fails. That is the case where writing over the old file in place would destroy
        // it.
        FileSizeLimit limit(before.size() / 2);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, common::writeSetting(QStringLiteral("店铺名称"), QStringLiteral("新店")));
    }
    QCOMPARE(readAll(file), before);
    // Read through the settings code as well as from the disk, so a new value kept in memory after
    // the failed write would show up.
    QCOMPARE(common::setting(QStringLiteral("店铺名称")), QStringLiteral("老店"));
    QVERIFY(!QFile::exists(file + QStringLiteral(".part")));
}

void HostileTest::settingsWindowSaysSaveFailedOnFullDisk()
{
    testing::TestShop shop;
    const QByteArray before = readAll(platform::Settings::filePath());
    admin::Tchangyongcaozuo window;
    window.show();
    window.itemBox(1)->setText(QStringLiteral("西服"));
    {
        // Set after the window is built and filled, so that the save alone meets the full disk.
        FileSizeLimit limit(64);
        QVERIFY(!window.save());
    }
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("保存失败！")});
    // The window stays open with the typed text, so the operator can save again once there is
    // room.
    QVERIFY(window.isVisible());
    QCOMPARE(window.itemBox(1)->text(), QStringLiteral("西服"));
    QCOMPARE(readAll(platform::Settings::filePath()), before);
}

void HostileTest::backupOnFullDiskKeepsOldCopy()
{
    testing::TestShop shop;
    const QString target = shop.path(QStringLiteral("backup/2026-12-16.bak"));
    QVERIFY(admin::makeBackupCopy(target));
    const QByteArray before = readAll(target);
    // The new row makes the database differ from the first copy, so a target left unchanged can be
    // told from one that was replaced.
    shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('甲')"));
    QString error;
    {
        FileSizeLimit limit(4096);
        QVERIFY(!admin::makeBackupCopy(target, &error));
    }
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(target), before);
    // Hidden files are listed too, because a temporary copy may have a name that starts with a
    // dot. The finished backup must be the one file left.
    QCOMPARE(QDir(shop.path(QStringLiteral("backup"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("2026-12-16.bak")});
    // With room again the database takes saves and the next backup holds them.
    shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('乙')"));
    QVERIFY(admin::makeBackupCopy(target, &error));
    auto copy = platform::Database::open(target, platform::databasePassword());
    // Both rows count: 甲, saved before the failed backup, and 乙, saved after it.
    QCOMPARE(copy->scalar(QStringLiteral("SELECT count(*) FROM 业务员")).toInt(), 2);
    QVERIFY(copy->integrityOk());
}

void HostileTest::receiptSettingsChangeFileAndRowTogether_data()
{
    // An empty failure is the row where the save goes through. The other values name the fault to
    // set up, and each runs for both windows, giving 2 x 6 = 12 rows.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("display");  // the shop display window, not the print settings
    const std::pair<const char*, QString> failures[] = {
        {"nothing fails", QString()},
        {"the database refuses the row", QStringLiteral("database")},
        {"the disk is full for the settings file", QStringLiteral("disk")},
        {"the new settings file cannot be written", QStringLiteral("staged")},
        {"the disk fills before the row is committed", QStringLiteral("commit")},
        {"the new settings file cannot be renamed in", QStringLiteral("rename")},
    };
    for (const bool display : {false, true}) {
        for (const auto& [name, failure] : failures)
            QTest::addRow("%s: %s", display ? "店铺显示" : "打印设置", name) << failure << display;
    }
}

void HostileTest::receiptSettingsChangeFileAndRowTogether()
{
    QFETCH(QString, failure);
    QFETCH(bool, display);
    testing::TestShop shop;
    shop.setSetting(QStringLiteral("店铺名称"), QStringLiteral("老店"));
    const QString file = platform::Settings::filePath();
    const QByteArray fileBefore = readAll(file);
    const QStringList rowBefore = receiptRow(shop.db());
    // The trigger aborts every UPDATE of 小票 while reads still work, so the row can be compared
    // afterwards.
    if (failure == QLatin1String("database"))
        shop.db().execScript(QStringLiteral("CREATE TRIGGER 小票只读 BEFORE UPDATE ON 小票 BEGIN SELECT RAISE(ABORT, '小票只读'); END"));

    std::optional<testing::FullDiskVfs> disk;
    if (failure == QLatin1String("commit")) {
        // The log starts empty, so the commit must make it longer.
        shop.closeDatabase();
        disk.emplace(shop.path(QStringLiteral("database")));
        // The simulated disk starts out full. It gets room here so that reopening and emptying the
        // log succeed, and is filled again just around the save.
        disk->setFull(false);
        shop.reopenDatabase();
        shop.db().execScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    // "commit": room for one settings file, then none (a few KiB free).
    int settingsWrites = 0;
    // These two faults are made elsewhere, by the trigger and by the file size limit. The hook
    // serves the remaining three: staged, commit and rename.
    if (!failure.isEmpty() && failure != QLatin1String("database") && failure != QLatin1String("disk")) {
        platform::setDiskFault([&](platform::DiskStep at, const QString& path) {
            // The prefix matches the settings file and its .part file alike. A result of 0 lets
            // the step go ahead, so other files are not affected.
            if (!QFileInfo(path).fileName().startsWith(QStringLiteral("myini.ini")))
                return 0;
            if (failure == QLatin1String("rename"))
                return at == platform::DiskStep::Rename ? EIO : 0;
            if (at != platform::DiskStep::Write)
                return 0;
            // For "staged" the first write already fails, and the counter is not touched. For
            // "commit" the first write makes the counter 1 and passes, and the second makes it 2
            // and gets ENOSPC, so an attempt to write the old settings back finds no room either.
            return failure == QLatin1String("staged") || ++settingsWrites > 1 ? ENOSPC : 0;
        });
    }

    admin::Tdayinshezhi printSettings;
    app::Tbeijing shopDisplay;
    // Both branches need a common type, so one is cast to QWidget& and the other converts to it.
    QWidget& window = display ? static_cast<QWidget&>(shopDisplay) : printSettings;
    window.show();
    printSettings.Edit1->setText(QStringLiteral("新店"));
    printSettings.Memo2->setPlainText(QStringLiteral("欢迎再来"));
    shopDisplay.Edit5->setText(QStringLiteral("新店"));
    shopDisplay.Edit4->setText(QStringLiteral("今日八折"));
    {
        // The faults cover the save alone, not the building of the windows. The optional keeps the
        // size limit off in the other rows, and the end of the block lifts it.
        std::optional<FileSizeLimit> limit;
        if (failure == QLatin1String("disk"))
            limit.emplace(64);
        if (disk)
            disk->setFull(true);
        if (display)
            shopDisplay.save();
        else
            printSettings.save();
        if (disk)
            disk->setFull(false);
    }
    // The hook holds references to failure and settingsWrites, so it must be removed before this
    // function returns. No check that could return early stands between setting and clearing it.
    platform::setDiskFault({});

    if (failure.isEmpty()) {
        QCOMPARE(shop.setting(QStringLiteral("店铺名称")), QStringLiteral("新店"));
        if (display) {
            QVERIFY(shop.prompts().shown.isEmpty());
            QCOMPARE(shop.setting(QStringLiteral("广告语")), QStringLiteral("今日八折"));
            // The display window changes the shop name in the row and leaves 票尾 as it was, even
            // though the other window holds a new text for it.
            QCOMPARE(receiptRow(shop.db()), (QStringList{QStringLiteral("新店"), rowBefore.value(1)}));
        } else {
            QVERIFY(shop.prompts().texts().value(0).startsWith(QStringLiteral("保存成功！")));
            QCOMPARE(receiptRow(shop.db()), (QStringList{QStringLiteral("新店"), QStringLiteral("欢迎再来")}));
        }
        return;
    }
    if (display)
        QCOMPARE(shop.prompts().shown.size(), 1);  // why it failed, in SQLite's or the file's words
    else
        QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("保存失败！")});
    // Whichever side failed, neither the file nor the row may have changed, or the receipts and
    // the settings would disagree about the shop name.
    QCOMPARE(readAll(file), fileBefore);
    QCOMPARE(receiptRow(shop.db()), rowBefore);
    QVERIFY(!QFile::exists(file + QStringLiteral(".part")));
    // A transaction left open would take in the next saves and could lose them together.
    QVERIFY(!shop.db().inTransaction());
}

void HostileTest::logModeFileOpensOnFullDisk()
{
    // A file in write-ahead mode makes its log's index beside it when it is
    // opened; with no room left it still opens, for looking things up and
    // backing up to another disk, and the operator is told the disk is full.
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('满盘前')"));
    QCOMPARE(shop.db().scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    shop.closeDatabase();
    const QString file = platform::databasePath();
    // Confirms that closing removed the index, so that opening on the full disk really has to do
    // without room for it.
    QVERIFY(!QFile::exists(file + QStringLiteral("-shm")));
    // Taken while the database is closed and compared again after the reads, the refused save, the
    // export and the backup, to show that none of them changed the file.
    const QByteArray before = testing::fileHash(file);

    testing::FullDiskVfs disk(shop.path(QStringLiteral("database")));
    app::TDM1 dataModule;
    QVERIFY(dataModule.connectDatabase());
    QCOMPARE(shop.prompts().texts(), QStringList{app::TDM1::diskFullText()});
    QCOMPARE(shop.prompts().shown[0].icon, seams::Icon::Warning);
    QVERIFY(shop.db().openedOnFullDisk());
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 业务员 WHERE 业务员 = '满盘前'")).toInt(), 1);

    // A save says why it fails and writes nothing.
    try {
        shop.db().runInTransaction([&] { shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('满盘时')")); });
        QFAIL("a save on a full disk must fail");
    } catch (const platform::DbError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("磁盘空间已满")), qPrintable(e.message()));
    }
    // A second connection cannot be opened in this state, which is why the grids below have to
    // share the main one.
    QVERIFY_THROWS_EXCEPTION(platform::DbError, shop.db().readOnlyOpener()());

    // The report grids read on this one connection instead, leaving no read
    // transaction open behind the counter's saves.
    {
        // The grid lives in its own block, so it is destroyed before the autocommit check that
        // follows.
        common::ReportGrid grid;
        grid.setFooter(QStringLiteral("n"), common::FooterKind::Sum);
        QVERIFY(grid.setQuery(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 2000) "
                                             "SELECT n FROM s ORDER BY n")));
        QVERIFY(grid.waitForRead());
        QCOMPARE(grid.rowCount(), 2000);
        // The sum of 1 to 2000 is 2000 x 2001 / 2 = 2001000, so a missing or repeated row would
        // show in the footer.
        QCOMPARE(grid.footerText(QStringLiteral("n")), QStringLiteral("2001000"));
    }
    QVERIFY(shop.db().autocommit());

    // A list exported to another disk holds every row, read on this connection too.
    QVERIFY(QDir().mkpath(shop.path(QStringLiteral("U盘"))));
    {
        common::ReportGrid grid;
        QVERIFY(grid.setQuery(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 2000) "
                                             "SELECT n FROM s ORDER BY n")));
        QVERIFY(grid.waitForRead());
        // Queues the answer to the file dialog that the export asks for. The name has no
        // extension, and the list is then looked for with .csv added.
        shop.files().choices.enqueue({shop.path(QStringLiteral("U盘/列表")), 2});
        QVERIFY(common::ExportGrid(grid, QStringLiteral("列表")));
        QFile exported(shop.path(QStringLiteral("U盘/列表.csv")));
        QVERIFY(exported.open(QIODevice::ReadOnly));
        // Trimming drops the final line break, which would otherwise add an empty element and make
        // 2002 lines.
        const QList<QByteArray> lines = exported.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), 2001);  // the title and the 2000 rows
        QCOMPARE(lines.last().trimmed(), QByteArray("2000"));
    }
    QVERIFY(shop.db().autocommit());

    // A backup to another disk holds every save.
    const QString copy = shop.path(QStringLiteral("U盘/copy.bak"));
    QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
    QString error;
    QVERIFY2(admin::makeBackupCopy(copy, &error), qPrintable(error));
    {
        auto backup = platform::Database::open(copy, platform::databasePassword());
        QCOMPARE(backup->scalar(QStringLiteral("SELECT count(*) FROM 业务员 WHERE 业务员 = '满盘前'")).toInt(), 1);
        // The save refused above must not turn up in the copy either.
        QCOMPARE(backup->scalar(QStringLiteral("SELECT count(*) FROM 业务员 WHERE 业务员 = '满盘时'")).toInt(), 0);
    }
    QCOMPARE(testing::fileHash(file), before);

    // Once room is made the same connection saves again, and the next start
    // opens the file as usual.
    disk.setFull(false);
    // Runs on the connection that was opened while the disk was full, without a reconnect.
    shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('清理后')"));
    dataModule.closeDatabase();
    // Forgets the warning of the first start, so the check below sees the prompts of the second
    // start alone.
    shop.prompts().clear();
    QVERIFY(dataModule.connectDatabase());
    QVERIFY(shop.prompts().shown.isEmpty());
    QVERIFY(!shop.db().logIndexInMemory());
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 业务员 WHERE 业务员 = '清理后'")).toInt(), 1);
}

void HostileTest::rollbackFileOpensOnNearlyFullDisk_data()
{
    QTest::addColumn<int>("freeKiB");
    // Both amounts lie below the 32 KiB the index needs, so the index cannot be made on disk in
    // either row.
    QTest::newRow("12 KiB free") << 12;
    QTest::newRow("24 KiB free") << 24;
}

void HostileTest::rollbackFileOpensOnNearlyFullDisk()
{
    // The shipped file and every restored backup are in the rollback-journal
    // format and switch to the write-ahead log on their first start. The
    // switch needs only room for its journal; the log's index needs 32 KiB.
    QFETCH(int, freeKiB);
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('满盘前')"));
    // Leaves write-ahead mode, which moves the log's contents into the main file and deletes the
    // log. The file then looks like a restored backup that still holds the saved row.
    shop.db().execScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
    QCOMPARE(shop.db().scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    shop.closeDatabase();
    const QString file = platform::databasePath();
    QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));

    testing::FullDiskVfs disk(shop.path(QStringLiteral("database")));
    disk.setFreeBytes(qint64(freeKiB) * 1024);
    app::TDM1 dataModule;
    QVERIFY(dataModule.connectDatabase());
    QCOMPARE(shop.prompts().texts(), QStringList{app::TDM1::diskFullText()});
    QVERIFY(shop.db().openedOnFullDisk());
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 业务员 WHERE 业务员 = '满盘前'")).toInt(), 1);
    {
        common::ReportGrid grid;
        QVERIFY(grid.setQuery(QStringLiteral("SELECT 业务员 FROM 业务员 WHERE 业务员 = '满盘前'")));
        QVERIFY(grid.waitForRead());
        QCOMPARE(grid.textAt(0, QStringLiteral("业务员")), QStringLiteral("满盘前"));
    }
    QVERIFY(shop.db().autocommit());

    // Once room is made the next start opens the file as usual, in the log.
    disk.setFull(false);
    dataModule.closeDatabase();
    shop.prompts().clear();
    QVERIFY(dataModule.connectDatabase());
    QVERIFY(shop.prompts().shown.isEmpty());
    QVERIFY(!shop.db().logIndexInMemory());
    // The test itself had set the mode to delete, so wal here shows that the start made the
    // switch.
    QCOMPARE(shop.db().scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 业务员 WHERE 业务员 = '满盘前'")).toInt(), 1);
}

void HostileTest::hugeDeclaredJpegIsNoPicture_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<QSize>("fitWithin");
    // At four bytes a pixel, 65500 x 65500 would take about 17 GB. An empty QSize asks for the
    // full size, without scaling down.
    QTest::newRow("baseline 65500 x 65500") << 65500 << 65500 << false << QSize();
    QTest::newRow("baseline 65500 x 65500 for a screen") << 65500 << 65500 << false << QSize(1366, 768);
    QTest::newRow("progressive 40000 x 20000") << 40000 << 20000 << true << QSize();
    QTest::newRow("progressive 40000 x 20000 for a screen") << 40000 << 20000 << true << QSize(1366, 768);
    // Scaling down shrinks the output, but a progressive file needs the coefficients of the whole
    // picture in memory. At two bytes each and halved colour resolution, 10000 x 10000 comes to
    // about 300 MB, so it is refused even for a screen.
    QTest::newRow("progressive 10000 x 10000 for a screen") << 10000 << 10000 << true << QSize(1920, 1080);
}

void HostileTest::hugeDeclaredJpegIsNoPicture()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, progressive);
    QFETCH(QSize, fitWithin);
    const QByteArray bomb = jpegDeclaring(width, height, progressive);
    // Without this check a failed patch could also give a null picture, and the test would pass
    // without trying a huge size.
    QVERIFY(!bomb.isEmpty());
    QVERIFY(platform::decodeJpeg(bomb, fitWithin).isNull());
}

void HostileTest::hugeBackgroundStartsWithoutPicture_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("progressive");
    QTest::newRow("baseline 65500 x 65500") << 65500 << 65500 << false;
    QTest::newRow("progressive 40000 x 20000") << 40000 << 20000 << true;
}

void HostileTest::hugeBackgroundStartsWithoutPicture()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, progressive);
    testing::TestShop shop;
    const QString picture = shop.path(QStringLiteral("image/bomb.jpg"));
    QFile f(picture);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(jpegDeclaring(width, height, progressive));
    // Closing flushes the picture to disk before the main window is built and looks for it.
    f.close();
    shop.setSetting(QStringLiteral("背景"), picture);
    app::TMAIN main;
    // The window must come through its construction and simply show no background.
    QVERIFY(!main.backgroundShown());
}

void HostileTest::largePictureDecodedScaledDown_data()
{
    QTest::addColumn<bool>("progressive");
    QTest::newRow("baseline") << false;
    QTest::newRow("progressive") << true;
}

void HostileTest::largePictureDecodedScaledDown()
{
    QFETCH(bool, progressive);
    // A single colour keeps the file small although the picture has 12 million pixels.
    QImage big(4000, 3000, QImage::Format_RGB32);
    big.fill(Qt::blue);
    const QByteArray data = jpegOf(big, progressive);
    const QImage shown = platform::decodeJpeg(data, QSize(1366, 768));
    // Half size still covers 1366 x 768, while a quarter would give 1000 x 750 and be too small.
    // The decoder stops at the half and does not fit the picture exactly. The progressive row also
    // shows that the limit on such files lets an ordinary camera size through.
    QCOMPARE(shown.size(), QSize(2000, 1500));
    QCOMPARE(platform::decodeJpeg(data).size(), QSize(4000, 3000));
}

void HostileTest::interruptedCopiesRemovedAtStart()
{
    testing::TestShop shop;
    const QStringList leftovers = {QStringLiteral("backup/2026-12-16.bak.part"), QStringLiteral("backup/mine.bak.part"),
                                   QStringLiteral("backup/mine.bak.part-journal"), QStringLiteral("backup/mine.bak.part-wal"),
                                   QStringLiteral("backup/mine.bak.part-shm"), QStringLiteral("backup/.mine.bak.Ab12Cd.part"),
                                   QStringLiteral("backup/.mine.bak.Ab12Cd.part-journal"), QStringLiteral("database/database.db.restore"),
                                   QStringLiteral("database/database.db.restore-journal"),
                                   QStringLiteral("database/database.db.restore-wal"), QStringLiteral("myini.ini.part")};
    // These must survive: a finished backup, the live database, and a .part file in a folder where
    // no copies are made.
    const QStringList kept = {QStringLiteral("backup/2026-12-15.bak"), QStringLiteral("database/database.db"),
                              QStringLiteral("photo/a.part")};
    QDir().mkpath(shop.path(QStringLiteral("backup")));
    QDir().mkpath(shop.path(QStringLiteral("photo")));
    for (const QString& name : leftovers + kept) {
        // The shop has already created the live database, and writing "x" over it would destroy
        // it.
        if (name == QStringLiteral("database/database.db"))
            continue;
        QFile f(shop.path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QStringList removed = admin::removeInterruptedCopies();
    // The count shows that nothing beyond the 11 leftovers is reported as removed.
    QCOMPARE(removed.size(), leftovers.size());
    for (const QString& name : leftovers)
        QVERIFY2(!QFile::exists(shop.path(name)), qPrintable(name));
    for (const QString& name : kept)
        QVERIFY2(QFile::exists(shop.path(name)), qPrintable(name));
}

void HostileTest::logOfCrashedRunKeptAtStart()
{
    // A run that ended without closing the database leaves its latest saves
    // in the log beside the file; the clean-up at start keeps them.
    testing::TestShop shop;
    const QString file = platform::databasePath();
    const QString log = file + QStringLiteral("-wal");
    shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('崩溃前')"));
    // Makes sure the row is in the log. If it had already moved into the main file, losing the log
    // would go unnoticed.
    QVERIFY(QFileInfo(log).size() > 0);
    // The files as they stand on disk at this moment are what a crash leaves.
    QVERIFY(QFile::copy(file, shop.path(QStringLiteral("crash.db"))));
    // Copied while the database is open, because an orderly close moves the log into the main file
    // and deletes it.
    QVERIFY(QFile::copy(log, shop.path(QStringLiteral("crash.db-wal"))));
    shop.closeDatabase();
    // QFile::rename does not replace an existing file, so the old ones have to go first. The log
    // and index may already be gone after the close, so their removal is not checked.
    QVERIFY(QFile::remove(file));
    QFile::remove(log);
    QFile::remove(file + QStringLiteral("-shm"));
    QVERIFY(QFile::rename(shop.path(QStringLiteral("crash.db")), file));
    QVERIFY(QFile::rename(shop.path(QStringLiteral("crash.db-wal")), log));

    QVERIFY(admin::removeInterruptedCopies().isEmpty());
    QVERIFY(QFile::exists(log));
    shop.reopenDatabase();
    // SQLite replays the log when the file is opened, so the row is there although the main file
    // was copied without a close.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 业务员 WHERE 业务员 = '崩溃前'")).toInt(), 1);
    QVERIFY(shop.db().integrityOk());
}

void HostileTest::floodingGatewayIsCutOff()
{
    // An answer far beyond any real one (here a well-formed result of 3 MB)
    // is cut off instead of being read and parsed while the counter waits.
    testing::TestShop shop;
    testing::SmsTestServer gateway;
    gateway.useIn(shop);
    // One reply is queued, 3 x 1024 x 1024 = 3145728 digits long, so the second call below gets
    // the server's usual answer.
    gateway.queue(QStringLiteral("sendSMS"), testing::SmsTestServer::Reply::result(QString(3 * 1024 * 1024, QLatin1Char('9'))));
    sms::SmsGateway client;
    client.SmsRecipients = QStringLiteral("13800000001");
    client.SmsText = QStringLiteral("x");
    try {
        client.SendSms();
        QFAIL("the flooding answer was taken");
    } catch (const sms::SmsError& e) {
        QCOMPARE(e.message(), QStringLiteral("短信网关的应答超过1MB，已停止接收！"));
    }
    // The next call goes through as usual.
    client.SendSms();
    // One call was cut off and one went through. A third would mean that the client had repeated
    // the message by itself.
    QCOMPARE(gateway.calls(QStringLiteral("sendSMS")).size(), 2);
}

void HostileTest::databaseErrorsInChinese()
{
    testing::TestShop shop;
    auto& db = shop.db();
    // A read-only database (as from a read-only folder).
    db.execScript(QStringLiteral("PRAGMA query_only = 1"));
    try {
        db.exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('甲')"));
        QFAIL("write to a read-only database passed");
    } catch (const platform::DbError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("数据库文件或它所在的文件夹是只读的")), qPrintable(e.message()));
    }
    db.execScript(QStringLiteral("PRAGMA query_only = 0"));
    // A full disk: the file may not grow by one more page.
    const int pages = db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    db.execScript(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    try {
        // Pages already in the file may still have free space, so the first rows can succeed. The
        // 2000 rows of 200 characters, about 400 KB, are meant to outgrow it, and the transaction
        // takes back those that fitted.
        db.runInTransaction([&] {
            for (int i = 0; i < 2000; ++i)
                db.exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES (?)"), {QString(200, QLatin1Char('x'))});
        });
        QFAIL("a full database took every row");
    } catch (const platform::DbError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("磁盘空间已满")), qPrintable(e.message()));
        // SQLite's own English text follows the Chinese one, so the exact cause stays readable.
        QVERIFY(e.message().contains(QStringLiteral("full")));
    }
    // Covers both parts: the insert refused as read-only and the rows rolled back.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 业务员")).toInt(), 0);
    // Other errors keep SQLite's own text (a trigger's message, say).
    QCOMPARE(platform::chineseErrorText(SQLITE_CONSTRAINT_TRIGGER, QStringLiteral("boom")), QStringLiteral("boom"));
}

void HostileTest::amountsBeyondTenDigitsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // The limit counts the digits before the point, so the two decimals do not matter here.
    QTest::newRow("ten digits") << "9999999999.99" << true;
    QTest::newRow("eleven digits") << "10000000000" << false;
    QTest::newRow("twenty-three digits") << "12345678901234567890123" << false;
    QTest::newRow("exponent") << "1E+23" << false;
    // Refused although it would be just 100: the exponent form is turned away whatever its value.
    QTest::newRow("small exponent") << "1e2" << false;
    QTest::newRow("negative ten digits") << "-1234567890" << true;
    QTest::newRow("plain") << " 12.5 " << true;
    // Zeros in front count as digits. There are 12 before the point, so the text is refused
    // although its value is 1.5.
    QTest::newRow("leading zeros") << "000000000001.5" << false;
}

void HostileTest::amountsBeyondTenDigitsRefused()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(platform::parseAmount(text).has_value(), accepted);
}

void HostileTest::amountFieldRefusesEleventhDigit()
{
    QLineEdit price;
    common::NumericKeyFilter(&price);
    price.show();
    QTest::keyClicks(&price, QStringLiteral("123456789012.5"));
    // The first ten digits are taken, the 1 and 2 after them are dropped, and the point and the 5
    // are accepted again.
    QCOMPARE(price.text(), QStringLiteral("1234567890.5"));
    QLineEdit amount;
    common::DecimalKeyFilter(&amount);
    amount.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("12345678901234567890123"));
    amount.paste();
    // A pasted text that is too long is refused whole. Cutting it to its first ten digits would
    // leave a believable but wrong amount.
    QCOMPARE(amount.text(), QString());
}

// Creates the application object that the windows and the clipboard need, then runs the slots. The
// class is declared in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(HostileTest)
#include "tst_hostile.moc"
