// The program under the faults a shop meets sooner or later: a full disk, a
// picture that declares a huge size, copies cut short by a kill, database
// errors, absurd amounts.

#include "admin/backup.h"
#include "admin/changyongcaozuofrm.h"
#include "app/mainfrm.h"
#include "common/keyfilters.h"
#include "common/settingkeys.h"
#include "platform/database.h"
#include "platform/inifile.h"
#include "platform/jpeg.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "testshop.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

#include <csignal>
#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>

namespace {

// Lets this process write files of at most `bytes`: a write past it comes up
// short (then fails with EFBIG), exactly as on a disk that just filled up.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small real JPEG whose frame header is patched to declare width x height.
QByteArray jpegDeclaring(int width, int height)
{
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::darkGreen);
    QByteArray data = platform::encodeJpeg(small, 90);
    for (int i = 0; i + 8 < data.size(); ++i) {
        const auto marker = static_cast<uchar>(data[i + 1]);
        if (static_cast<uchar>(data[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            data[i + 5] = char(height >> 8);
            data[i + 6] = char(height & 0xFF);
            data[i + 7] = char(width >> 8);
            data[i + 8] = char(width & 0xFF);
            return data;
        }
    }
    return {};
}

}  // namespace

class HostileTest : public QObject {
    Q_OBJECT
private slots:
    void settingsWriteOnFullDiskKeepsOldFile();
    void settingsWindowSaysSaveFailedOnFullDisk();
    void backupOnFullDiskKeepsOldCopy();
    void hugeDeclaredJpegIsNoPicture();
    void hugeBackgroundStartsWithoutPicture();
    void largePictureDecodedScaledDown();
    void interruptedCopiesRemovedAtStart();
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
    QVERIFY(before.size() > 16);
    {
        FileSizeLimit limit(before.size() / 2);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, common::writeSetting(QStringLiteral("店铺名称"), QStringLiteral("新店")));
    }
    QCOMPARE(readAll(file), before);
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
        FileSizeLimit limit(64);
        QVERIFY(!window.save());
    }
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("保存失败！")});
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
    shop.db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES ('甲')"));
    QString error;
    {
        FileSizeLimit limit(4096);
        QVERIFY(!admin::makeBackupCopy(target, &error));
    }
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(target), before);
    QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
}

void HostileTest::hugeDeclaredJpegIsNoPicture()
{
    const QByteArray bomb = jpegDeclaring(65500, 65500);
    QVERIFY(!bomb.isEmpty());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(platform::decodeJpeg(bomb).isNull());
    QVERIFY(platform::decodeJpeg(bomb, QSize(1366, 768)).isNull());
    QVERIFY(timer.elapsed() < 2000);
}

void HostileTest::hugeBackgroundStartsWithoutPicture()
{
    testing::TestShop shop;
    const QString picture = shop.path(QStringLiteral("image/bomb.jpg"));
    QFile f(picture);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(jpegDeclaring(65500, 65500));
    f.close();
    shop.setSetting(QStringLiteral("背景"), picture);
    QElapsedTimer timer;
    timer.start();
    app::TMAIN main;
    QVERIFY(!main.backgroundShown());
    QVERIFY(timer.elapsed() < 5000);
}

void HostileTest::largePictureDecodedScaledDown()
{
    QImage big(4000, 3000, QImage::Format_RGB32);
    big.fill(Qt::blue);
    const QImage shown = platform::decodeJpeg(platform::encodeJpeg(big, 80), QSize(1366, 768));
    QCOMPARE(shown.size(), QSize(2000, 1500));
    QCOMPARE(platform::decodeJpeg(platform::encodeJpeg(big, 80)).size(), QSize(4000, 3000));
}

void HostileTest::interruptedCopiesRemovedAtStart()
{
    testing::TestShop shop;
    const QStringList leftovers = {QStringLiteral("backup/2026-12-16.bak.part"), QStringLiteral("backup/mine.bak.part"),
                                   QStringLiteral("database/database.db.restore"),
                                   QStringLiteral("database/database.db.restore-journal")};
    const QStringList kept = {QStringLiteral("backup/2026-12-15.bak"), QStringLiteral("database/database.db"),
                              QStringLiteral("photo/a.part")};
    QDir().mkpath(shop.path(QStringLiteral("backup")));
    QDir().mkpath(shop.path(QStringLiteral("photo")));
    for (const QString& name : leftovers + kept) {
        if (name == QStringLiteral("database/database.db"))
            continue;
        QFile f(shop.path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QStringList removed = admin::removeInterruptedCopies();
    QCOMPARE(removed.size(), leftovers.size());
    for (const QString& name : leftovers)
        QVERIFY2(!QFile::exists(shop.path(name)), qPrintable(name));
    for (const QString& name : kept)
        QVERIFY2(QFile::exists(shop.path(name)), qPrintable(name));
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
        db.runInTransaction([&] {
            for (int i = 0; i < 2000; ++i)
                db.exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES (?)"), {QString(200, QLatin1Char('x'))});
        });
        QFAIL("a full database took every row");
    } catch (const platform::DbError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("磁盘空间已满")), qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("full")));
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 业务员")).toInt(), 0);
    // Other errors keep SQLite's own text (a trigger's message, say).
    QCOMPARE(platform::chineseErrorText(SQLITE_CONSTRAINT_TRIGGER, QStringLiteral("boom")), QStringLiteral("boom"));
}

void HostileTest::amountsBeyondTenDigitsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("ten digits") << "9999999999.99" << true;
    QTest::newRow("eleven digits") << "10000000000" << false;
    QTest::newRow("twenty-three digits") << "12345678901234567890123" << false;
    QTest::newRow("exponent") << "1E+23" << false;
    QTest::newRow("small exponent") << "1e2" << false;
    QTest::newRow("negative ten digits") << "-1234567890" << true;
    QTest::newRow("plain") << " 12.5 " << true;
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
    QCOMPARE(price.text(), QStringLiteral("1234567890.5"));
    QLineEdit amount;
    common::DecimalKeyFilter(&amount);
    amount.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("12345678901234567890123"));
    amount.paste();
    QCOMPARE(amount.text(), QString());
}

QTEST_MAIN(HostileTest)
#include "tst_hostile.moc"
