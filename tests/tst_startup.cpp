// Start-up: connection failures and the single running instance.

#include "app/program.h"
#include "platform/paths.h"
#include "testshop.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void missingDatabaseEndsWithMessage();
    void wrongPasswordEndsWithMessage();
    void secondInstanceEndsAtOnce();

private:
    QTemporaryDir lockDir_;
};

void StartupTest::init()
{
    // Keep the instance lock of these tests apart from any running program.
    qputenv("TMPDIR", QFile::encodeName(lockDir_.path()));
    qunsetenv("LAUNDRY_DB_PASSWORD");
}

void StartupTest::missingDatabaseEndsWithMessage()
{
    testing::TestShop shop(false);
    QVERIFY(QFile::remove(platform::databasePath()));
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    QCOMPARE(app::runProgram(*application), 1);
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(shop.prompts().shown[0].title, QStringLiteral("错误"));
    QCOMPARE(shop.prompts().shown[0].text, QStringLiteral("无法连接到指定的数据库！请重试！"));
    QVERIFY(shop.prompts().shown[0].icon == seams::Icon::Error);
    QVERIFY(!QFile::exists(platform::databasePath()));
    QVERIFY(QApplication::topLevelWidgets().isEmpty() || !QApplication::activeWindow());
}

void StartupTest::wrongPasswordEndsWithMessage()
{
    testing::TestShop shop(false);
    const QByteArray before = fileHash(platform::databasePath());
    qputenv("LAUNDRY_DB_PASSWORD", "wrong-password!");
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    QCOMPARE(app::runProgram(*application), 1);
    qunsetenv("LAUNDRY_DB_PASSWORD");
    QVERIFY(shop.prompts().sawText(QStringLiteral("无法连接到指定的数据库！请重试！")));
    QCOMPARE(fileHash(platform::databasePath()), before);
}

void StartupTest::secondInstanceEndsAtOnce()
{
    testing::TestShop shop(false);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LAUNDRY_HOME"), shop.folder());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), lockDir_.path());

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(LAUNDRY_PROGRAM), {});
    QVERIFY(first.waitForStarted());
    QVERIFY2(!first.waitForFinished(2500), "the first copy must keep running");

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(LAUNDRY_PROGRAM), {});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(first.state() == QProcess::Running);

    // A crashed copy leaves its lock behind; the next start is not blocked by it.
    first.kill();
    QVERIFY(first.waitForFinished(5000));
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(QStringLiteral(LAUNDRY_PROGRAM), {});
    QVERIFY(third.waitForStarted());
    QVERIFY2(!third.waitForFinished(2500), "a stale lock must not block the next start");
    third.kill();
    third.waitForFinished(5000);
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
