// The program's end and the files being written meanwhile: every way the
// program ends (退出系统, the main window's close box, SIGTERM, SIGINT,
// SIGHUP) waits for a save under way behind a box that Esc and a close
// request leave up, asks nothing when a signal ends it, and offers a way out
// of a write that never ends. Each end is the whole program in a process of
// its own.

#include "app/loginfrm.h"
#include "app/mainfrm.h"
#include "app/program.h"
#include "app/startuplist.h"
#include "common/exportgrid.h"
#include "common/longjob.h"
#include "common/reportgrid.h"
#include "platform/files/durablefile.h"
#include "platform/files/inifile.h"
#include "platform/helpers/config.h"
#include "platform/helpers/waitbox.h"
#include "platform/pdf/reportseal.h"
#include "platform/preview/receiptpreview.h"
#include "platform/preview/reportpreview.h"
#include "platform/print/printdialogs.h"
#include "platform/print/receipt.h"
#include "platform/threads/pendingwrites.h"
#include "platform/threads/reaper.h"
#include "shownpreview.h"
#include "testshop.h"
#include "waits.h"
#include "xlsread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>

namespace {

// A write held at the disk until it is let go (or, at the latest, after
// holdMs, and then no more): a slow disk, or one that stopped answering.
struct Gate {
    explicit Gate(int holdMs) : hold(holdMs) {}
    const std::chrono::milliseconds hold;
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool opened = false;

    void pass()
    {
        std::unique_lock lock(mutex);
        entered = true;
        changed.wait_for(lock, hold, [this] { return opened; });
        opened = true;  // held its time: the rest of the write goes on
    }
    void open()
    {
        std::lock_guard lock(mutex);
        opened = true;
        changed.notify_all();
    }
    bool wasEntered()
    {
        std::lock_guard lock(mutex);
        return entered;
    }
};

// How long a write that never ends holds on in the child: longer than any
// test waits.
constexpr int kNeverMs = 3600000;

// What a child says, at once, line by line.
void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

platform::PreviewSource stripSource()
{
    platform::ReceiptDocument strip(QStringLiteral("收款报表"));
    strip.text(QStringLiteral("收款报表"));
    strip.text(QStringLiteral("现金收款 120"));
    return platform::receiptPreviewSource(strip, {58, 58, 4});
}

// Asks window to close as the window manager does (its close button,
// Alt+F4): a spontaneous close event.
void requestClose(QWidget* window)
{
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    qApp->notify(window, &close);  // sendEvent would make it the program's own
}

// The visible box the end (or a long job cut by it) waits behind, if any.
QProgressDialog* endBox()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QProgressDialog*>(w);
        if (box && box->isVisible()
            && (box->objectName() == QLatin1String(platform::kPendingWritesBox)
                || box->objectName() == QLatin1String("longJobProgress")))
            return box;
    }
    return nullptr;
}

}  // namespace

class ProgramEndTest : public QObject {
    Q_OBJECT
private slots:
    void waitBoxStaysUp_data();
    void waitBoxStaysUp();
    void everyEndWaitsForTheSave_data();
    void everyEndWaitsForTheSave();
    void aWriteThatNeverEndsCanBeLeft_data();
    void aWriteThatNeverEndsCanBeLeft();

private:
    // The end's child, run to its end: ended as how says (a signal is sent
    // once it says it is writing), a file of path saved by command. Its
    // lines, or why it did not end.
    QString runChild(const QString& how, const QString& command, const QString& path, bool never, QStringList* lines,
                     QProcess::ExitStatus* status, int* code);

    QTemporaryDir lockDir_;  // the single-instance lock of the children
};

QString ProgramEndTest::runChild(const QString& how, const QString& command, const QString& path, bool never,
                                 QStringList* lines, QProcess::ExitStatus* status, int* code)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LAUNDRY_END_CHILD"), how);
    env.insert(QStringLiteral("LAUNDRY_END_COMMAND"), command);
    env.insert(QStringLiteral("LAUNDRY_END_PATH"), path);
    env.insert(QStringLiteral("LAUNDRY_END_NEVER"), never ? QStringLiteral("1") : QStringLiteral("0"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), lockDir_.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QByteArray out;
    if (how.startsWith(QLatin1String("SIG"))) {
        QTest::qWaitFor(
            [&] {
                out += child.readAllStandardOutput();
                return out.contains("writing\n") || child.state() == QProcess::NotRunning;
            },
            testing::kHangGuardMs);
        if (!out.contains("writing\n"))
            return QStringLiteral("the save never started: ") + QString::fromUtf8(out);
        const int number = how == QLatin1String("SIGTERM") ? SIGTERM : how == QLatin1String("SIGINT") ? SIGINT : SIGHUP;
        ::kill(pid_t(child.processId()), number);
    }
    if (!child.waitForFinished(testing::kHangGuardMs))
        return QStringLiteral("the program did not end");
    out += child.readAllStandardOutput();
    *lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    *status = child.exitStatus();
    *code = child.exitCode();
    return {};
}

void ProgramEndTest::waitBoxStaysUp_data()
{
    QTest::addColumn<bool>("longJob");      // the long jobs' box, else a wait box of its own
    QTest::addColumn<bool>("closeRequest");  // the window manager's close request, else Esc
    QTest::newRow("wait box, Esc") << false << false;
    QTest::newRow("wait box, close request") << false << true;
    QTest::newRow("long job, Esc") << true << false;
    QTest::newRow("long job, close request") << true << true;
}

void ProgramEndTest::waitBoxStaysUp()
{
    // Esc and the window manager's close request (its close button, Alt+F4)
    // leave the box "请稍候" up while its work goes on; the program's own
    // close still closes it. The end waits 30 s before it offers a way out.
    QFETCH(bool, longJob);
    QFETCH(bool, closeRequest);
    QCOMPARE(platform::endWaitBound(), std::chrono::milliseconds(30000));
    QStringList seen;
    const auto tryToClose = [&](QProgressDialog& box) {
        if (closeRequest)
            requestClose(&box);
        else
            QTest::keyClick(&box, Qt::Key_Escape);
        seen << (box.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    };
    if (!longJob) {
        QProgressDialog box(QStringLiteral("正在保存报表…"), QString(), 0, 0);
        platform::setUpWaitBox(box);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        tryToClose(box);
        QCOMPARE(seen, QStringList{QStringLiteral("shown")});
        QVERIFY(box.close());
        QVERIFY(!box.isVisible());
        return;
    }
    Gate gate(testing::kHangGuardMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QProgressDialog* box = endBox();
        if (!box || !gate.wasEntered())
            return;
        poll.stop();
        tryToClose(*box);
        gate.open();
    });
    poll.start(10);
    QVERIFY(common::RunLongJob(QStringLiteral("正在备份数据，请稍候……"), [&gate] { gate.pass(); }));
    QVERIFY2(!seen.isEmpty(), "the long job's box was never seen");
    QCOMPARE(seen, QStringList{QStringLiteral("shown")});
    QVERIFY(!endBox());
}

void ProgramEndTest::everyEndWaitsForTheSave_data()
{
    QTest::addColumn<QString>("how");      // the way the program is ended
    QTest::addColumn<QString>("command");  // the save under way: a preview's command, or export
    QTest::addColumn<QString>("name");     // of the file saved
    QTest::addColumn<QString>("box");      // what the end's box says
    QTest::newRow("SIGTERM, 保存") << "SIGTERM" << "actSave" << "收支.pdf" << "正在保存报表…";
    QTest::newRow("SIGTERM, 另存为Excel") << "SIGTERM" << "actSaveExcel" << "收支.xls" << "正在另存为Excel…";
    QTest::newRow("SIGTERM, 打印到文件") << "SIGTERM" << "actPrint" << "收支.pdf" << "正在打印到文件…";
    QTest::newRow("SIGTERM, 导出数据") << "SIGTERM" << "export" << "收支.xls" << "正在导出数据，请稍候……";
    QTest::newRow("SIGINT, 另存为Excel") << "SIGINT" << "actSaveExcel" << "收支.xls" << "正在另存为Excel…";
    QTest::newRow("SIGHUP, 另存为Excel") << "SIGHUP" << "actSaveExcel" << "收支.xls" << "正在另存为Excel…";
    QTest::newRow("退出系统, 另存为Excel") << "menu" << "actSaveExcel" << "收支.xls" << "正在另存为Excel…";
    QTest::newRow("close box, 保存") << "closebox" << "actSave" << "收支.pdf" << "正在保存报表…";
}

void ProgramEndTest::everyEndWaitsForTheSave()
{
    // The program is ended while a file is being written (the disk holds the
    // write until the end's box shows): it waits behind the box, which Esc
    // and a close request leave up, then ends with status 0, the file whole
    // and nothing hidden left beside it. A signal asks nothing and makes no
    // exit backup; 退出系统 and the close box ask and make it.
    QFETCH(QString, how);
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QString, box);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QStringList lines;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    const QString failed = runChild(how, command, path, false, &lines, &status, &code);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QByteArray said = lines.join(QLatin1Char('|')).toUtf8();
    QVERIFY2(status == QProcess::NormalExit, "the signal killed the program instead of ending it");
    QCOMPARE(code, 0);
    QVERIFY2(lines.contains(QStringLiteral("writing")), said.constData());
    QVERIFY2(!lines.contains(QStringLiteral("nobox")), "the end waited without its box");
    QVERIFY2(lines.contains(QStringLiteral("box:") + box), said.constData());
    QVERIFY2(lines.contains(QStringLiteral("after Esc: shown")), "Esc closed the end's box");
    QVERIFY2(lines.contains(QStringLiteral("after close request: shown")), "a close request closed the end's box");

    // The file whole, nothing hidden beside it.
    if (name.endsWith(QLatin1String(".pdf"))) {
        QString why;
        QVERIFY2(!platform::readSealedReport(path, &why).isEmpty(), qPrintable(why));
    } else {
        bool whole = false;
        QVERIFY(!testing::readXls(path, &whole).isEmpty());
        QVERIFY2(whole, "the workbook is not whole");
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});

    // A signal asks nothing and makes no exit backup; the closing flow asks
    // and copies.
    const bool signal = how.startsWith(QLatin1String("SIG"));
    const bool asked = lines.contains(QStringLiteral("asked:确实要退出本系统吗？"));
    QVERIFY2(asked != signal, signal ? "a signal's end asked whether to quit" : "the closing flow did not ask whether to quit");
    QVERIFY2(lines.contains(QStringLiteral("backups:")) == signal,
             signal ? "a signal's end made the exit backup" : "the closing flow made no exit backup");
    // A save preview's file moves the folder the next save starts in.
    if (command != QLatin1String("export"))
        QVERIFY2(lines.contains(QStringLiteral("folder:") + dir.path()), said.constData());
}

void ProgramEndTest::aWriteThatNeverEndsCanBeLeft_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("另存为Excel") << "actSaveExcel";
    QTest::newRow("导出数据") << "export";
}

void ProgramEndTest::aWriteThatNeverEndsCanBeLeft()
{
    // A write that never ends (its disk stopped answering): once the end has
    // waited its bound (shortened here), the box names the file and offers to
    // stop waiting; taken, the program closes the database and ends at once,
    // the earlier file whole. The hidden part left beside it goes at the next
    // write of that file.
    QFETCH(QString, command);
    QTemporaryDir dir;
    const QString name = QStringLiteral("收支.xls");
    const QString path = dir.filePath(name);
    const QByteArray earlier("the earlier workbook");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(earlier);
    }
    QStringList lines;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    const QString failed = runChild(QStringLiteral("SIGTERM"), command, path, true, &lines, &status, &code);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QByteArray said = lines.join(QLatin1Char('|')).toUtf8();
    QVERIFY2(!lines.contains(QStringLiteral("nooffer")), "the end's box offered no way out");
    QVERIFY2(!lines.contains(QStringLiteral("offer closed by Esc")), "Esc closed the box that offers the way out");
    QVERIFY2(status == QProcess::NormalExit, said.constData());
    QCOMPARE(code, 0);
    const QStringList offers = lines.filter(QRegularExpression(QStringLiteral("^offer:")));
    QCOMPARE(offers.size(), 1);
    QVERIFY2(offers.first().contains(QDir::toNativeSeparators(path)), "the box does not name the file it waits for");

    // The database closed, the lock let go.
    const QStringList folders = lines.filter(QRegularExpression(QStringLiteral("^shop:")));
    QCOMPARE(folders.size(), 1);
    const QString shop = folders.first().mid(5);
    if (command != QLatin1String("export"))  // a long job holds the connection: the end lets it go as a crash would
        QVERIFY2(!QFile::exists(shop + QStringLiteral("/database/database.db-wal")), "the database was not closed");
    QVERIFY2(!QFile::exists(lockDir_.filePath(platform::kInstanceLockName + QStringLiteral(".lock"))),
             "the single-instance lock was left behind");
    QDir(shop).removeRecursively();

    // The earlier file whole; its hidden part goes at the next write there.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), earlier);
    file.close();
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left.size(), 2);
    QVERIFY2(left.filter(QRegularExpression(QStringLiteral("^\\.收支\\.xls\\..*\\.part$"))).size() == 1, qPrintable(left.join(QLatin1Char(','))));
    QString why;
    QVERIFY2(platform::writeFileDurably(path, QByteArray("again"), &why), qPrintable(why));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

namespace {

// The child of the tests above: the whole program, logged in, a file saved
// (held at the disk) and the program ended as LAUNDRY_END_CHILD says; for a
// signal the test sends it once the child says "writing". At the end's box
// the child presses Esc and asks the box to close, says whether it stayed,
// and lets the write go; with LAUNDRY_END_NEVER the write never ends and
// the child takes the box's way out.
int endChild(int argc, char** argv)
{
    const QString how = qEnvironmentVariable("LAUNDRY_END_CHILD");
    const QByteArray command = qgetenv("LAUNDRY_END_COMMAND");
    const QString path = qEnvironmentVariable("LAUNDRY_END_PATH");
    const bool never = qEnvironmentVariable("LAUNDRY_END_NEVER") == QLatin1String("1");
    int result = 0;
    {
        QApplication application(argc, argv);
        testing::TestShop shop(false);
        shop.setSetting(QStringLiteral("店铺名称"), QStringLiteral("测试洗衣店"));
        shop.setSetting(QStringLiteral("分辨率提示"), QStringLiteral("已"));
        shop.setSetting(QStringLiteral("备份提示"), QStringLiteral("否"));
        say(QStringLiteral("shop:") + shop.folder());
        if (never)
            platform::setEndWaitBound(std::chrono::milliseconds(0));
        // A slow disk: the write waits until the end's box has been tried.
        // Without a box (a broken end) it goes on after kStopGuardMs.
        auto gate = std::make_shared<Gate>(never ? kNeverMs : testing::kStopGuardMs);
        platform::setDiskFault([gate, path](platform::DiskStep step, const QString& file) {
            if (step == platform::DiskStep::Write && file == path)
                gate->pass();
            return 0;
        });
        if (QFileInfo::exists(path))
            shop.prompts().answers.enqueue(seams::Answer::Yes);  // replace the earlier file
        shop.files().choices.enqueue({path, 5});  // 导出数据: a workbook
        shop.files().choices.enqueue({path, 1});
        platform::setPrintTargetChooser([path](QWidget*, int) {
            platform::A4PrintTarget t;
            t.file = path;
            return std::optional<platform::A4PrintTarget>(t);
        });

        enum class Step { Login, Save, Writing, Ending, Done } step = Step::Login;
        QPointer<platform::ReportPreview> preview;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            switch (step) {
            case Step::Login:
                if (auto* login = app::startupWindowAs<app::Tloginform>(QStringLiteral("Tloginform")); login && login->isVisible()) {
                    login->cbusername->setEditText(QStringLiteral("0001"));
                    login->edtpassword->clear();
                    login->button1->click();
                    step = Step::Save;
                }
                return;
            case Step::Save:
                if (QApplication::activeModalWidget())
                    return;
                step = Step::Writing;
                QTimer::singleShot(0, [&] {
                    if (command == "export") {
                        QWidget holder;
                        auto* grid = new common::ReportGrid(&holder);
                        grid->setQuery(QStringLiteral("SELECT 操作员, 姓名 FROM 操作员"));
                        grid->waitForRead();
                        common::ExportGrid(*grid, QStringLiteral("收支"), false);
                        return;
                    }
                    platform::ReportPreview window(stripSource());
                    preview = &window;
                    window.resize(600, 500);
                    bool started = false;
                    QTimer start;
                    QObject::connect(&start, &QTimer::timeout, [&] {
                        if (!started && window.isReady() && !window.isWorking()) {
                            started = true;
                            testing::previewAction(window, command.constData())->trigger();
                        }
                    });
                    start.start(10);
                    window.exec();
                });
                return;
            case Step::Writing:
                if (!gate->wasEntered())
                    return;
                say(QStringLiteral("writing"));
                step = Step::Ending;
                if (how == QLatin1String("menu") || how == QLatin1String("closebox")) {
                    // The preview closed first: the main window is no longer
                    // behind a modal window.
                    if (preview)
                        preview->reject();
                    QTimer::singleShot(0, [how] {
                        if (how == QLatin1String("menu"))
                            app::TMAIN::instance()->InvokeMainCommand(QStringLiteral("N86"));
                        else
                            app::TMAIN::instance()->windowHandle()->close();
                    });
                }
                return;
            case Step::Ending: {
                if (!platform::programEndBegun())
                    return;
                step = Step::Done;
                QProgressDialog* box = endBox();
                if (!box) {
                    say(QStringLiteral("nobox"));
                    gate->open();
                    return;
                }
                say(QStringLiteral("box:") + box->labelText().section(QLatin1Char('\n'), 0, 0));
                if (never) {
                    auto* out = box->findChild<QPushButton*>(QLatin1String(platform::kStopWaitingButton));
                    if (!out || !out->isVisible()) {
                        say(QStringLiteral("nooffer"));
                        std::_Exit(7);
                    }
                    say(QStringLiteral("offer:") + QString(box->labelText()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
                    testing::keepGrab(box, QStringLiteral("end-offer-") + QString::fromLatin1(command));
                    QTest::keyClick(box, Qt::Key_Escape);
                    if (!box->isVisible())
                        say(QStringLiteral("offer closed by Esc"));
                    out->click();
                    return;
                }
                testing::keepGrab(box, QStringLiteral("end-wait-") + QString::fromLatin1(command));
                QTest::keyClick(box, Qt::Key_Escape);
                say(QStringLiteral("after Esc: ") + (box->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden")));
                requestClose(box);
                say(QStringLiteral("after close request: ")
                    + (box->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden")));
                gate->open();
                return;
            }
            case Step::Done:
                return;
            }
        });
        poll.start(10);
        result = app::runProgram(application);
        for (const QString& text : shop.prompts().texts())
            say(QStringLiteral("asked:") + text);
        say(QStringLiteral("backups:") + QDir(shop.path(QStringLiteral("backup"))).entryList(QDir::Files).join(QLatin1Char(',')));
        say(QStringLiteral("folder:") + platform::Settings::read(QStringLiteral("报表保存位置"), QString()));
    }
    platform::endProcess(result);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("LAUNDRY_END_CHILD"))
        return endChild(argc, argv);
    QApplication application(argc, argv);
    ProgramEndTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programend.moc"
