// Backups, restore and the exit backup prompt: the shop's only copy of its data.

#include "admin/backup.h"
#include "admin/backupcommands.h"
#include "admin/beifentishifrm.h"
#include "app/mainfrm.h"
#include "common/longjob.h"
#include "common/session.h"
#include "common/workerread.h"
#include "common/windowhelpers.h"
#include "platform/database/database.h"
#include "platform/files/filelocks.h"
#include "platform/files/paths.h"
#include "platform/helpers/config.h"
#include "killedwrite.h"
#include "testshop.h"
#include "waits.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <sqlcipher/sqlite3.h>

using testing::TestShop;

namespace {

// The child of killedBackupLeavesNothingInSight: 数据备份 into the file
// chosen, stopped half-way.
const char* const kKilledBackupChild = "LAUNDRY_BACKUP_KILLED_CHILD";

// Runs in a child process that main() enters in place of the tests. It prepares a shop of its own
// and starts a manual backup, during which it is expected to be stopped; reaching the return is a
// failure.
int backUpUntilKilled(int argc, char** argv, const QString& chosen)
{
    QApplication application(argc, argv);
    TestShop shop;
    common::setCurrentOperator(QStringLiteral("0001"), QString());
    // Some 3 MB: more than two pieces of the copy.
    shop.db().execScript(QStringLiteral("CREATE TABLE 填充 (x BLOB); INSERT INTO 填充 VALUES (randomblob(3000000))"));
    shop.files().choices.enqueue({chosen});
    // Armed after the shop has been set up, so that the stop falls into the backup and not into
    // the writes that prepare the database.
    testing::stopWritesWhereTold();
    admin::runManualBackup();
    return 3;  // not stopped: the test fails
}

// The kind serves as a marker: a payment named "before" or "after" the backup shows later which
// state of the data a file holds. The row goes through the program's current connection, so that
// connection must be open.
void addPayment(double amount, const QString& kind)
{
    platform::db().exec(QStringLiteral("INSERT INTO 收款记录 (金额, 日期, 时间, 类别, 经手人) VALUES (?, ?, '9:00:00', ?, '0001')"),
                        {amount, QDate(2026, 12, 16), kind});
}

// Takes the database as a parameter, since the tests ask the same question of the live file, of
// backups and of safety copies.
int paymentsOfKind(platform::Database& database, const QString& kind)
{
    return database.scalar(QStringLiteral("SELECT count(*) FROM 收款记录 WHERE 类别 = ?"), {kind}).toInt();
}

// The log and its index beside a database file.
QStringList logFilesBeside(const QString& path)
{
    // The first two suffixes belong to SQLite's write-ahead log, the third to its rollback
    // journal. A backup has to be complete without any of them.
    QStringList present;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (QFile::exists(path + QLatin1String(suffix)))
            present << path + QLatin1String(suffix);
    }
    return present;
}

// Hidden files are not listed, because QDir leaves them out unless told otherwise;
// killedBackupLeavesNothingInSight asks for them separately.
QStringList filesIn(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

// Runs work once the next modal dialog is up (the exit prompt). The watch
// ends with the returned object, so it never outlives the test's variables.
std::unique_ptr<QTimer> whenModalShown(std::function<void(QWidget*)> work)
{
    // Polls every 5 ms, because the dialog opens inside a call that blocks the test. The caller
    // has to keep the returned timer: dropping it ends the watch, and the dialog would then wait
    // without an answer.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, t, [t, work] {
        // The progress dialog of the copy itself is not the one waited for.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() != QLatin1String("longJobProgress")) {
            // Stopped before work runs, since work may click a button that opens further dialogs
            // and event loops, in which the timer would fire again.
            t->stop();
            work(modal);
        }
    });
    timer->start();
    return timer;
}

// Closes the main window from inside the application's event loop, as a
// click would; the loop ends with the close as in the running program.
bool closeMainWindow(app::TMAIN& main)
{
    bool closed = false;
    QTimer::singleShot(0, qApp, [&] {
        closed = main.close();
        // Ends the loop even if the window refuses to close; without it exec() would not return in
        // that case, and the test would hang and not fail.
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    return closed;
}

}  // namespace

class BackupTest : public QObject {
    Q_OBJECT
private slots:
    // Only the administrator may restore, so each test starts as 0001; restoreRefusedOrCancelled
    // switches to another operator after this.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QString()); }

    void restoreRoundTrip();
    void backupHoldsSavesStillInTheLog_data();
    void backupHoldsSavesStillInTheLog();
    void restoreSetsTheOldLogAside_data();
    void restoreSetsTheOldLogAside();
    void restoreThroughMenuEndsProgramWithoutExitCopy();
    void saveIntoReplacedFileRefused_data();
    void saveIntoReplacedFileRefused();
    void restoreRefusedWhileAnotherCopyRuns();
    void badFilesRefused_data();
    void badFilesRefused();
    void restoreRefusedOrCancelled_data();
    void restoreRefusedOrCancelled();
    void manualBackupAppendsBak_data();
    void manualBackupAppendsBak();
    void manualBackupCancelledOrFailed();
    void manualBackupWaitsForAReadOffTheWindowsThread();
    void exitBackupCreatesFolderAndKeepsLatest();
    void exitPromptChoices_data();
    void exitPromptChoices();
    void closingMainWindowRunsCopyAndPrompt();
    void failedExitCopyIsNotClaimed();
    void killedBackupLeavesNothingInSight_data();
    void killedBackupLeavesNothingInSight();
};

// The two payments frame the backup: the first is saved before it and has to survive the restore,
// the second comes after it and has to be gone from the live database but present in the safety
// copy.
void BackupTest::restoreRoundTrip()
{
    TestShop shop;
    addPayment(10, QStringLiteral("在备份中"));
    const QString backup = shop.path(QStringLiteral("saved.bak"));
    QVERIFY(admin::makeBackupCopy(backup));
    addPayment(20, QStringLiteral("备份之后"));

    shop.files().choices.enqueue({backup});
    // No answers are queued for the confirmation questions, and the test prompts then let them
    // pass. restoreRefusedOrCancelled covers the questions themselves.
    QVERIFY(admin::runRestore());
    QVERIFY(shop.prompts().sawText(QStringLiteral("恢复数据成功！请您重新运行软件！")));
    QCOMPARE(shop.prompts().shown.last().title, QStringLiteral("提示"));
    // The connection was closed before the file was replaced and stays closed.
    QVERIFY(!platform::hasDb());

    // The restore leaves the program without a connection, so the restored file has to be opened
    // anew before it can be queried.
    shop.reopenDatabase();
    QCOMPARE(paymentsOfKind(shop.db(), QStringLiteral("在备份中")), 1);
    QCOMPARE(paymentsOfKind(shop.db(), QStringLiteral("备份之后")), 0);
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 鞋牌")).toInt(), 1000);
    QVERIFY(shop.db().integrityOk());
    // The file with this ending must not be left beside the database after a restore;
    // badFilesRefused checks the same after a failed one.
    QVERIFY(!QFile::exists(platform::databasePath() + QStringLiteral(".restore")));

    // The database as it was before the restore is kept in backup/.
    const QStringList kept = filesIn(shop.path(QStringLiteral("backup")), QStringLiteral("恢复前-*.bak"));
    QCOMPARE(kept.size(), 1);
    auto safety = platform::Database::open(shop.path(QStringLiteral("backup/") + kept.first()), platform::databasePassword());
    QCOMPARE(paymentsOfKind(*safety, QStringLiteral("备份之后")), 1);
}

void BackupTest::backupHoldsSavesStillInTheLog_data()
{
    QTest::addColumn<bool>("readInProgress");
    QTest::newRow("nothing else reads") << false;
    QTest::newRow("a report's read in progress") << true;
}

void BackupTest::backupHoldsSavesStillInTheLog()
{
    QFETCH(bool, readInProgress);
    TestShop shop;
    addPayment(10, QStringLiteral("日志中"));
    // The save is in the log beside the file, not yet in the file itself.
    QVERIFY(QFileInfo(platform::databasePath() + QStringLiteral("-wal")).size() > 0);
    // The order of the two declarations matters: the statement is destroyed before the connection
    // it was prepared on.
    std::unique_ptr<platform::Database> reader;
    std::unique_ptr<platform::Statement> reading;
    if (readInProgress) {
        reader = platform::db().readOnlyOpener()();
        // Fetching one row and stopping there keeps a read transaction open during the backup.
        // SQLite cannot reset the log while a reader still depends on it, so the copy has to pick
        // up the saves with the log in place.
        reading = reader->prepare(QStringLiteral("SELECT 鞋牌 FROM 鞋牌"));
        QVERIFY(reading->next());
    }

    const QString target = shop.path(QStringLiteral("backup/log.bak"));
    QDir().mkpath(shop.path(QStringLiteral("backup")));
    QString error;
    QVERIFY2(admin::makeBackupCopy(target, &error), qPrintable(error));
    // One file on its own, in the rollback-journal format, that a read-only
    // connection reads.
    QVERIFY(logFilesBeside(target).isEmpty());
    // The pattern ends in a star so that a log or a partly written file next to the copy would be
    // listed and fail the comparison.
    QCOMPARE(filesIn(shop.path(QStringLiteral("backup")), QStringLiteral("log.bak*")), QStringList{QStringLiteral("log.bak")});
    // "delete" is SQLite's name for the ordinary rollback journal. A file left in log mode could
    // need extra files beside it when opened, which a backup on its own does not have.
    QCOMPARE(testing::journalModeOf(target), QStringLiteral("delete"));
    auto copy = platform::Database::open(target, platform::databasePassword());
    QCOMPARE(paymentsOfKind(*copy, QStringLiteral("日志中")), 1);
    QVERIFY(copy->integrityOk());

    if (readInProgress) {
        // Starts at 1 because the first row was fetched before the backup. Reaching 1000 shows
        // that the read went on undisturbed through the copy.
        int tags = 1;
        while (reading->next())
            ++tags;
        QCOMPARE(tags, 1000);
    }
}

void BackupTest::restoreSetsTheOldLogAside_data()
{
    QTest::addColumn<bool>("crashed");
    QTest::newRow("open, with a report's connection beside it") << false;
    QTest::newRow("left by a crash") << true;
}

void BackupTest::restoreSetsTheOldLogAside()
{
    // The database's log holds saves made after the backup. It belongs to
    // the old file: the safety copy keeps those saves, and the restored file
    // never reads that log as its own.
    QFETCH(bool, crashed);
    TestShop shop;
    const QString live = platform::databasePath();
    addPayment(10, QStringLiteral("在备份中"));
    const QString backup = shop.path(QStringLiteral("saved.bak"));
    QVERIFY(admin::makeBackupCopy(backup));
    // Fifty saves after the backup, still in the log. The count is checked again in the safety
    // copy, so losing even part of the log would show.
    for (int i = 0; i < 50; ++i)
        addPayment(20, QStringLiteral("备份之后"));
    QVERIFY(QFileInfo(live + QStringLiteral("-wal")).size() > 0);

    std::unique_ptr<platform::Database> reader;
    if (crashed) {
        // The files as a crash leaves them: the saves only in the log.
        QVERIFY(QFile::copy(live, shop.path(QStringLiteral("crash.db"))));
        // The log is copied while the connection is still open. When the last connection closes,
        // SQLite normally moves the log into the database and deletes it, and the crash could no
        // longer be imitated.
        QVERIFY(QFile::copy(live + QStringLiteral("-wal"), shop.path(QStringLiteral("crash.db-wal"))));
        shop.closeDatabase();
        QVERIFY(QFile::remove(live));
        // The result is not checked, because closing the database may already have removed this
        // file and its index.
        QFile::remove(live + QStringLiteral("-wal"));
        QFile::remove(live + QStringLiteral("-shm"));
        QVERIFY(QFile::rename(shop.path(QStringLiteral("crash.db")), live));
        QVERIFY(QFile::rename(shop.path(QStringLiteral("crash.db-wal")), live + QStringLiteral("-wal")));
    } else {
        // With another connection open, closing the counter's connection
        // leaves the log where it is.
        reader = platform::db().readOnlyOpener()();
        // The query makes the reader really use the log and shows that it sees the later saves
        // before the restore starts.
        QCOMPARE(paymentsOfKind(*reader, QStringLiteral("备份之后")), 50);
    }

    // Called directly, without the questions and messages of runRestore(). In the crash case the
    // shop's connection is already closed, so the restore also has to work without one.
    const admin::RestoreResult result = admin::restoreFrom(backup);
    QVERIFY2(result.restored, qPrintable(result.error));
    QVERIFY(!platform::hasDb());
    // An old log next to the restored file could be taken for that file's own and damage it. The
    // reader is released after this check, so the log has to go even while another connection
    // holds it.
    QCOMPARE(logFilesBeside(live), QStringList());
    reader.reset();

    shop.reopenDatabase();
    QCOMPARE(paymentsOfKind(shop.db(), QStringLiteral("在备份中")), 1);
    QCOMPARE(paymentsOfKind(shop.db(), QStringLiteral("备份之后")), 0);
    QVERIFY(shop.db().integrityOk());
    auto safety = platform::Database::open(result.safetyCopy, platform::databasePassword());
    // In the crash case these saves existed in the log alone, so a safety copy made from the
    // database file without its log would hold none of them.
    QCOMPARE(paymentsOfKind(*safety, QStringLiteral("备份之后")), 50);
}

void BackupTest::restoreThroughMenuEndsProgramWithoutExitCopy()
{
    TestShop shop;
    const QString backup = shop.path(QStringLiteral("saved.bak"));
    QVERIFY(admin::makeBackupCopy(backup));
    // Cleared beforehand, so that finding the file at the end could only mean that an exit copy
    // was made after all.
    QFile::remove(admin::exitBackupPath(QDate(2026, 12, 16)));
    app::TMAIN main;
    admin::installBackupCommands(main);
    main.show();
    shop.files().choices.enqueue({backup});
    // The command has to run inside the event loop, because its success is measured by ending that
    // loop. If the window is still visible afterwards, the exit code 1 makes the test fail where
    // it would otherwise wait.
    QTimer::singleShot(0, qApp, [&] {
        main.InvokeMainCommand(QStringLiteral("N12"));
        if (main.isVisible())
            QCoreApplication::exit(1);  // the command did not end the program
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    // Closing the last window also queued a quit; the program would end with
    // it, the tests after this one must not.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
    QVERIFY(!main.isVisible());
    QVERIFY(shop.prompts().sawText(QStringLiteral("恢复数据成功！请您重新运行软件！")));
    // After a restore the program closes without asking. An exit copy at this point would be
    // pointless, since the connection is closed and the user is told to start again.
    QVERIFY(!shop.prompts().sawText(QStringLiteral("确实要退出本系统吗？")));
    QVERIFY(!QFile::exists(admin::exitBackupPath(QDate(2026, 12, 16))));
}

void BackupTest::saveIntoReplacedFileRefused_data()
{
    QTest::addColumn<QString>("save");
    QTest::newRow("a transaction") << QStringLiteral("transaction");
    QTest::newRow("one statement on its own") << QStringLiteral("statement");
    QTest::newRow("the counter's save") << QStringLiteral("counter");
}

void BackupTest::saveIntoReplacedFileRefused()
{
    // Another running copy of the program has the database open while this
    // one restores a backup over it. Its saves would go into the replaced
    // file's log and be lost: each one is refused with the reason.
    QFETCH(QString, save);
    TestShop shop;
    const QString live = platform::databasePath();
    // Opened before the restore, so that it keeps hold of the old file after the new one has taken
    // over the path.
    auto other = platform::Database::open(live, platform::databasePassword());
    other->exec(QStringLiteral("INSERT INTO 收款记录 (金额, 日期, 时间, 类别, 经手人) VALUES (5, '2026-12-16', '9:00:00', '恢复之前', '0001')"));
    const QString backup = shop.path(QStringLiteral("saved.bak"));
    QVERIFY(admin::makeBackupCopy(backup));
    // The second connection belongs to this process and the restore goes ahead. With a real second
    // process it is refused, as restoreRefusedWhileAnotherCopyRuns shows.
    const admin::RestoreResult result = admin::restoreFrom(backup);
    QVERIFY2(result.restored, qPrintable(result.error));
    QVERIFY(other->fileReplaced());

    const QString insert = QStringLiteral("INSERT INTO 收款记录 (金额, 日期, 时间, 类别, 经手人) VALUES (7, '2026-12-16', '9:30:00', '恢复之后', '0001')");
    if (save == QLatin1String("counter")) {
        // RunInTransaction works on the program's current connection, so the outdated one is put
        // in that place. It is taken back afterwards for the common checks below.
        platform::setDb(std::move(other));
        // The counter's way of saving reports the refusal by returning false and showing one
        // message, where the database calls in the other branch throw.
        QVERIFY(!common::RunInTransaction([&] { platform::db().exec(insert); }));
        QCOMPARE(shop.prompts().texts(), QStringList{platform::replacedFileText()});
        other = platform::takeDb();
    } else {
        try {
            if (save == QLatin1String("transaction"))
                other->runInTransaction([&] { other->exec(insert); });
            else
                other->exec(insert);
            QFAIL("a save into a replaced file must be refused");
        } catch (const platform::DbError& e) {
            QCOMPARE(e.message(), platform::replacedFileText());
        }
    }
    // The refusal must not leave a transaction open, in which later statements would collect
    // without ever being saved.
    QVERIFY(!other->inTransaction());
    QCOMPARE(paymentsOfKind(*other, QStringLiteral("恢复之后")), 0);
    // The outdated connection has to be gone before the restored file is opened and checked.
    other.reset();

    // The restored file is whole and holds what the backup held.
    shop.reopenDatabase();
    // This payment was saved through the other connection before the backup was made, so it
    // belongs to the backup.
    QCOMPARE(paymentsOfKind(shop.db(), QStringLiteral("恢复之前")), 1);
    QCOMPARE(paymentsOfKind(shop.db(), QStringLiteral("恢复之后")), 0);
    QVERIFY(shop.db().integrityOk());
    QVERIFY(!shop.db().fileReplaced());
}

void BackupTest::restoreRefusedWhileAnotherCopyRuns()
{
    // A second copy of the program started on the same program folder (with
    // its own instance lock) holds the database open at its login window.
    TestShop shop;
    const QString live = platform::databasePath();
    const QString backup = shop.path(QStringLiteral("saved.bak"));
    QVERIFY(admin::makeBackupCopy(backup));
    addPayment(10, QStringLiteral("备份之后"));
    // A temporary folder of its own gives the second program a separate instance lock; sharing the
    // first one's, it might not start beside it.
    QTemporaryDir lockDir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LAUNDRY_HOME"), shop.folder());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), lockDir.path());
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(LAUNDRY_PROGRAM), {});
    QVERIFY(second.waitForStarted());
    // Waits for the lock on the database's index file, the sign that the other program has the
    // database open. An early end also stops the wait, and the next check then fails at once
    // without using up the whole time.
    WAIT_VERIFY(platform::lockedByAnotherProcess(live + QStringLiteral("-shm")) ||
                second.state() != QProcess::Running);
    QVERIFY(second.state() == QProcess::Running);

    const QByteArray before = testing::fileHash(live);
    const admin::RestoreResult refused = admin::restoreFrom(backup);
    QVERIFY(!refused.restored);
    QVERIFY(refused.heldElsewhere);
    QCOMPARE(refused.error, admin::heldElsewhereText());
    // The refusal comes without giving up the connection: the shop can go on working, and the file
    // has not changed by a byte.
    QVERIFY(platform::hasDb());
    QCOMPARE(testing::fileHash(live), before);
    QCOMPARE(paymentsOfKind(shop.db(), QStringLiteral("备份之后")), 1);

    // Once the other copy has ended, the restore goes ahead.
    second.kill();
    QVERIFY(second.waitForFinished(testing::kHangGuardMs));
    const admin::RestoreResult result = admin::restoreFrom(backup);
    QVERIFY2(result.restored, qPrintable(result.error));
    shop.reopenDatabase();
    QCOMPARE(paymentsOfKind(shop.db(), QStringLiteral("备份之后")), 0);
}

void BackupTest::badFilesRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("truncated backup") << "truncated";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("other key") << "otherkey";
    QTest::newRow("missing table") << "missingtable";
    QTest::newRow("missing file") << "missing";
}

void BackupTest::badFilesRefused()
{
    QFETCH(QString, kind);
    TestShop shop;
    addPayment(5, QStringLiteral("现金"));
    const QString bad = shop.path(QStringLiteral("bad.bak"));
    if (kind == QLatin1String("garbage")) {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray junk;
        // A fixed formula in place of random bytes: it starts 0, 138, 25 and repeats after 251
        // bytes, so each run tests the same file.
        for (int i = 0; i < 20000; ++i)
            junk.append(char((i * 7919) % 251));
        f.write(junk);
    } else if (kind == QLatin1String("truncated")) {
        const QString good = shop.path(QStringLiteral("good.bak"));
        QVERIFY(admin::makeBackupCopy(good));
        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Half of a valid backup: the beginning is genuine and opens with the right key, so
        // looking at the start of the file alone would not reveal the damage.
        out.write(in.read(in.size() / 2));
    } else if (kind == QLatin1String("empty")) {
        QFile f(bad);
        // Opening for writing creates the file with no content, which is all this case needs.
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("otherkey")) {
        // A sound database with a familiar table name, but encrypted with a different password.
        auto other = platform::Database::create(bad, QStringLiteral("another-password"));
        other->execScript(QStringLiteral("CREATE TABLE 收款记录 (金额 REAL)"));
    } else if (kind == QLatin1String("missingtable")) {
        // A backup with the right key and an intact structure that lacks one of the shop's tables.
        // An integrity check alone would accept it.
        QVERIFY(admin::makeBackupCopy(bad));
        auto copy = platform::Database::open(bad, platform::databasePassword());
        copy->execScript(QStringLiteral("DROP TABLE 鞋牌"));
    }

    // Taken after the bad file has been prepared, since two of the kinds make a backup of the live
    // database first. For "missing file" no branch applies, and the path simply does not exist.
    const QByteArray before = testing::fileHash(platform::databasePath());
    shop.files().choices.enqueue({bad});
    QVERIFY(!admin::runRestore());
    QVERIFY(shop.prompts().sawText(QStringLiteral("恢复数据失败，请重新打开软件再次恢复！")));
    QCOMPARE(shop.prompts().shown.last().title, QStringLiteral("错误"));
    QCOMPARE(shop.prompts().shown.last().icon, seams::Icon::Error);

    // The live database is untouched and still the one in use.
    QVERIFY(platform::hasDb());
    QCOMPARE(testing::fileHash(platform::databasePath()), before);
    QCOMPARE(paymentsOfKind(shop.db(), QStringLiteral("现金")), 1);
    QVERIFY(!QFile::exists(platform::databasePath() + QStringLiteral(".restore")));
}

void BackupTest::restoreRefusedOrCancelled_data()
{
    QTest::addColumn<QString>("operatorCode");
    QTest::addColumn<int>("okAnswers");
    QTest::addColumn<QString>("expectedText");
    // Three agreeing answers are ready, yet the operator is refused; the right is checked whatever
    // the answers would be.
    QTest::newRow("not the administrator") << "0002" << 3
                                           << "只有系统管理员有数据恢复的权限！请用系统管理员身份登陆后进行数据恢复操作！";
    QTest::newRow("cancel at the third question") << "0001" << 2 << "";
    QTest::newRow("cancel at the first question") << "0001" << 0 << "";
}

void BackupTest::restoreRefusedOrCancelled()
{
    QFETCH(QString, operatorCode);
    QFETCH(int, okAnswers);
    QFETCH(QString, expectedText);
    TestShop shop;
    common::setCurrentOperator(operatorCode, QString());
    const QString backup = shop.path(QStringLiteral("saved.bak"));
    QVERIFY(admin::makeBackupCopy(backup));
    addPayment(20, QStringLiteral("备份之后"));
    // Queues the agreeing answers and then one Cancel. With okAnswers at 2, the first two
    // questions pass and the third is cancelled.
    for (int i = 0; i < okAnswers; ++i)
        shop.prompts().answers.enqueue(seams::Answer::Ok);
    shop.prompts().answers.enqueue(seams::Answer::Cancel);
    shop.files().choices.enqueue({backup});

    QVERIFY(!admin::runRestore());
    // The file dialog must not have been opened, although a choice is waiting: the right and the
    // questions come before the choice of a file.
    QCOMPARE(shop.files().askedFilters.size(), 0);
    if (!expectedText.isEmpty())
        QVERIFY(shop.prompts().sawText(expectedText));
    QCOMPARE(paymentsOfKind(shop.db(), QStringLiteral("备份之后")), 1);
    // No safety copy either, so a restore that is called off leaves no trace in the backup folder.
    QVERIFY(filesIn(shop.path(QStringLiteral("backup")), QStringLiteral("恢复前-*")).isEmpty());
}

// The ending is added whatever the chosen name looks like, so x.bak becomes x.bak.bak. Where the
// file lands must therefore be worked out from the name plus .bak.
void BackupTest::manualBackupAppendsBak_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain name") << "2024-5-1" << "2024-5-1.bak";
    QTest::newRow("name already ending in .bak") << "x.bak" << "x.bak.bak";
    QTest::newRow("upper-case extension") << "y.BAK" << "y.BAK.bak";
}

void BackupTest::manualBackupAppendsBak()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    TestShop shop;
    // The suggested file name comes from this clock. May 1 shows that month and day are written
    // without leading zeros: 2024-5-1.
    shop.clock().current = QDateTime(QDate(2024, 5, 1), QTime(8, 0));
    app::TMAIN main;
    admin::installBackupCommands(main);
    addPayment(7, QStringLiteral("在备份中"));

    shop.files().choices.enqueue({shop.path(chosen)});
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N3")));
    QCOMPARE(shop.files().askedDefaults, QStringList{shop.path(QStringLiteral("backup/2024-5-1"))});
    QCOMPARE(shop.files().askedFilters, QStringList{QStringLiteral("BAK文件|*.BAK|所有文件|*.*")});
    QVERIFY(shop.prompts().sawText(
        QStringLiteral("备份数据成功！说明：备份产生的文件是无法打开的，作用是如果电脑或软件出了问题，可以重新安装软件后恢复备份，"
                       "没有问题就把备份保留，不用处理！")));
    // Nothing may appear under the name exactly as chosen, which also rules out an unfinished copy
    // left there.
    QVERIFY(!QFile::exists(shop.path(chosen)));
    QVERIFY(QFile::exists(shop.path(written)));
    auto copy = platform::Database::open(shop.path(written), platform::databasePassword());
    QVERIFY(copy->integrityOk());
    QCOMPARE(paymentsOfKind(*copy, QStringLiteral("在备份中")), 1);
}

void BackupTest::manualBackupCancelledOrFailed()
{
    TestShop shop;
    const QStringList before = QDir(shop.folder()).entryList(QDir::Files);

    // A cancelled dialog copies nothing and shows nothing.
    QVERIFY(!admin::runManualBackup());
    QCOMPARE(shop.prompts().shown.size(), 0);
    QCOMPARE(QDir(shop.folder()).entryList(QDir::Files), before);

    // A target that cannot be written: the failure box, no file left behind.
    shop.files().choices.enqueue({shop.path(QStringLiteral("no-such-folder/x"))});
    QVERIFY(!admin::runManualBackup());
    QCOMPARE(shop.prompts().shown.size(), 1);
    QCOMPARE(shop.prompts().shown.first().text, QStringLiteral("备份数据失败，请重试！!"));
    QCOMPARE(shop.prompts().shown.first().title, QStringLiteral("错误"));
    // A missing target folder is an error for the manual backup and is not created on the way. The
    // exit backup differs: it creates its own folder.
    QVERIFY(!QFile::exists(shop.path(QStringLiteral("no-such-folder"))));
}

void BackupTest::manualBackupWaitsForAReadOffTheWindowsThread()
{
    // A window's read still under way as 数据备份 starts, one that does not
    // stop at once when told (a read still opening its connection): the
    // progress box shows and the window's events run while the read goes on;
    // the backup's first statement comes once the read is over, on its worker.
    TestShop shop;
    app::TMAIN main;
    admin::installBackupCommands(main);
    // The flags are shared between the window's thread and a worker, so they have to be atomic.
    // letGo is set by the window and ends the read; readOver is set by the read as its last step.
    std::atomic<bool> letGo{false};
    std::atomic<bool> readOver{false};
    common::WorkerRead read;
    read.start(
        [&](platform::Database&) {
            // Bounds the loop, so that a backup that never lets the window's events run makes the
            // test fail and not hang.
            QDeadlineTimer hangGuard(testing::kHangGuardMs);
            while (!letGo && !hangGuard.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            readOver = true;
        },
        [](bool) {});

    bool windowRanWhileReading = false;
    QObject watcher;
    QObject::connect(&common::longJobSignals(), &common::LongJobSignals::started, &watcher, [&] {
        // The zero timer fires when events are next processed, which is while the progress box is
        // up. Only then is the read released, so a backup that blocked the window would be caught
        // by windowRanWhileReading.
        QTimer::singleShot(0, &watcher, [&] {
            windowRanWhileReading = !readOver && QApplication::activeModalWidget()
                                    && QApplication::activeModalWidget()->objectName() == QStringLiteral("longJobProgress");
            letGo = true;
        });
    });
    std::atomic<bool> firstStatementSeen{false};
    std::atomic<bool> readOverAtFirstStatement{false};
    QThread* windowThread = QThread::currentThread();
    shop.db().setStatementObserver([&](const QString&) {
        // The observer sees statements from several threads. exchange() returns the former value,
        // so just the first statement off the window's thread passes and records whether the read
        // was over by then.
        if (QThread::currentThread() != windowThread && !firstStatementSeen.exchange(true))
            readOverAtFirstStatement = readOver.load();
    });

    shop.files().choices.enqueue({shop.path(QStringLiteral("first-moments"))});
    QVERIFY(main.InvokeMainCommand(QStringLiteral("N3")));
    // The observer refers to local variables of this test and has to be removed before they go.
    shop.db().setStatementObserver({});
    QVERIFY(windowRanWhileReading);
    QVERIFY(firstStatementSeen);
    QVERIFY(readOverAtFirstStatement);
    QVERIFY(QFile::exists(shop.path(QStringLiteral("first-moments.bak"))));
    // The read put off by the backup runs again afterwards.
    QVERIFY(read.wait());
}

void BackupTest::exitBackupCreatesFolderAndKeepsLatest()
{
    TestShop shop;
    QDir(shop.path(QStringLiteral("backup"))).removeRecursively();
    addPayment(1, QStringLiteral("第一次退出"));
    QVERIFY(admin::makeExitBackup());
    addPayment(2, QStringLiteral("第二次退出"));
    // The second copy of the same day goes to the same name and has to replace the first. The
    // single file checked next also shows that no partial copy is left over.
    QVERIFY(admin::makeExitBackup());

    QCOMPARE(filesIn(shop.path(QStringLiteral("backup")), QStringLiteral("*")), QStringList{QStringLiteral("2026-12-16.bak")});
    auto copy = platform::Database::open(admin::exitBackupPath(QDate(2026, 12, 16)), platform::databasePassword());
    QCOMPARE(paymentsOfKind(*copy, QStringLiteral("第二次退出")), 1);
}

void BackupTest::exitPromptChoices_data()
{
    QTest::addColumn<QString>("button");  // object name, or "close" for the close box
    QTest::addColumn<bool>("backupRight");
    QTest::addColumn<int>("dialogsOpened");
    QTest::addColumn<QString>("reminder");
    QTest::newRow("再次备份 with right 4") << "BitBtn1" << true << 1 << "是";
    // Without the right the button still closes the prompt, but no file dialog opens.
    QTest::newRow("再次备份 without right 4") << "BitBtn1" << false << 0 << "是";
    QTest::newRow("不手动备份") << "BitBtn2" << true << 0 << "是";
    // This is the one choice that changes the setting; the close box counts as a plain no and
    // leaves the reminder on.
    QTest::newRow("下次不提醒备份") << "BitBtn3" << true << 0 << "否";
    QTest::newRow("close box") << "close" << true << 0 << "是";
}

void BackupTest::exitPromptChoices()
{
    QFETCH(QString, button);
    QFETCH(bool, backupRight);
    QFETCH(int, dialogsOpened);
    QFETCH(QString, reminder);
    TestShop shop;
    app::TMAIN main;
    admin::installBackupCommands(main);
    // Grants each column except 4, which follows the row of test data, so that the right to back
    // up is the only difference between the first two cases.
    main.applyRights([&](int column) { return column != 4 || backupRight; });

    QString shownText;
    auto watch = whenModalShown([&](QWidget* modal) {
        auto* prompt = qobject_cast<admin::Tbeifentishi*>(modal);
        if (!prompt)
            return;
        shownText = prompt->Label1->text();
        if (button == QLatin1String("close"))
            prompt->close();
        else
            prompt->findChild<QPushButton*>(button)->click();
    });
    // The call blocks until the prompt is closed, so the watch has to be set up before it. With
    // true the prompt says that the automatic copy was made.
    admin::runExitPrompt(main, true);

    QVERIFY(shownText.startsWith(QStringLiteral("退出系统前软件已经自动进行数据备份！")));
    // Where 再次备份 opens the file dialog, no choice is queued and the dialog counts as cancelled.
    // What is counted is that it was asked, not that a file was written.
    QCOMPARE(shop.files().askedDefaults.size(), dialogsOpened);
    // The setting may not be stored yet; the fallback 是 stands for the reminder being on.
    QCOMPARE(shop.setting(QStringLiteral("备份提示"), QStringLiteral("是")), reminder);
}

void BackupTest::closingMainWindowRunsCopyAndPrompt()
{
    TestShop shop;
    app::TMAIN main;
    admin::installBackupCommands(main);
    QFile::remove(admin::exitBackupPath(QDate(2026, 12, 16)));

    // 下次不提醒备份 at the first exit ...
    bool prompted = false;
    auto watch = whenModalShown([&](QWidget* modal) {
        if (auto* prompt = qobject_cast<admin::Tbeifentishi*>(modal)) {
            prompted = true;
            prompt->BitBtn3->click();
        }
    });
    QVERIFY(closeMainWindow(main));
    QVERIFY(prompted);
    QVERIFY(QFile::exists(admin::exitBackupPath(QDate(2026, 12, 16))));
    QCOMPARE(shop.setting(QStringLiteral("备份提示")), QStringLiteral("否"));

    // ... and the next exit copies again without a prompt.
    QFile::remove(admin::exitBackupPath(QDate(2026, 12, 16)));
    app::TMAIN again;
    admin::installBackupCommands(again);
    prompted = false;
    // Assigning a new watch destroys the former one. If the prompt appears against expectation, it
    // is closed at once, so that the test fails and does not wait for an answer.
    watch = whenModalShown([&](QWidget* modal) {
        if (auto* prompt = qobject_cast<admin::Tbeifentishi*>(modal)) {
            prompted = true;
            prompt->close();
        }
    });
    QVERIFY(closeMainWindow(again));
    QVERIFY(!prompted);
    QVERIFY(QFile::exists(admin::exitBackupPath(QDate(2026, 12, 16))));
}

void BackupTest::failedExitCopyIsNotClaimed()
{
    TestShop shop;
    app::TMAIN main;
    admin::installBackupCommands(main);
    // A file where the backup folder should be: the automatic copy cannot be made.
    QDir(shop.path(QStringLiteral("backup"))).removeRecursively();
    // With a plain file under the folder's name, the folder can neither be created nor written
    // into.
    QFile blocker(shop.path(QStringLiteral("backup")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QString shownText;
    auto watch = whenModalShown([&](QWidget* modal) {
        if (auto* prompt = qobject_cast<admin::Tbeifentishi*>(modal)) {
            shownText = prompt->Label1->text();
            prompt->BitBtn2->click();
        }
    });
    // The window has to close even though the copy failed; the failure is told in the prompt and
    // must not keep the operator from leaving.
    QVERIFY(closeMainWindow(main));
    QVERIFY(shownText.contains(QStringLiteral("失败")));
    QVERIFY(!shownText.contains(QStringLiteral("已经自动进行数据备份")));
}

// The three moments cover a copy with no content, one with part of its content and one that is
// complete but still under its temporary name. None of them may look like a finished backup.
void BackupTest::killedBackupLeavesNothingInSight_data()
{
    QTest::addColumn<int>("stop");
    QTest::newRow("before the first byte") << int(testing::StopAt::FirstPiece);
    QTest::newRow("half-way") << int(testing::StopAt::SecondPiece);
    QTest::newRow("copied and checked, not yet renamed") << int(testing::StopAt::Rename);
}

void BackupTest::killedBackupLeavesNothingInSight()
{
    // The program killed during 数据备份 into a folder the operator chose:
    // the folder shows the earlier backup and nothing else; the copy cut
    // short is hidden, and the next backup into that folder, whatever its
    // name, clears it.
    QFETCH(int, stop);
    TestShop shop;
    QTemporaryDir chosen;
    QDir folder(chosen.path());
    QVERIFY(admin::makeBackupCopy(folder.filePath(QStringLiteral("周一.bak"))));
    const QByteArray before = testing::fileHash(folder.filePath(QStringLiteral("周一.bak")));
    QString why;
    // Starts this program again with the variable set to the chosen path, which leads main() into
    // backUpUntilKilled. The path has no ending here, because the manual backup adds .bak itself.
    QVERIFY2(testing::killMidWrite(kKilledBackupChild, folder.filePath(QStringLiteral("周二")), testing::StopAt(stop), &why),
             qPrintable(why));

    QCOMPARE(folder.entryList(QDir::Files), QStringList{QStringLiteral("周一.bak")});
    QCOMPARE(testing::fileHash(folder.filePath(QStringLiteral("周一.bak"))), before);
    const QStringList hidden = folder.entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("^\\.")));
    QCOMPARE(hidden.size(), 1);
    // The temporary name is a dot, the final name, six random letters or digits and .part, for
    // example .周二.bak.Ab12Cd.part. The leading dot is what hides it from the plain listing above.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\.周二\\.bak\\.[A-Za-z0-9]{6}\\.part$")).match(hidden.first()).hasMatch(),
             qPrintable(hidden.first()));

    // The new backup has another name than the one cut short, yet the leftover has to go: clearing
    // must not depend on the operator choosing the same name again.
    QVERIFY(admin::makeBackupCopy(folder.filePath(QStringLiteral("周三.bak")), &why));
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("周一.bak"), QStringLiteral("周三.bak")}));
    auto copy = platform::Database::open(folder.filePath(QStringLiteral("周三.bak")), platform::databasePassword());
    QVERIFY(copy->integrityOk());
}

int main(int argc, char** argv)
{
    // Decided before the application object is built, since the child creates its own and Qt
    // allows one per process. This branch is the reason for a written-out main() where other tests
    // use QTEST_MAIN.
    if (qEnvironmentVariableIsSet(kKilledBackupChild))
        return backUpUntilKilled(argc, argv, qEnvironmentVariable(kKilledBackupChild));
    QApplication application(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    BackupTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_backup.moc"
