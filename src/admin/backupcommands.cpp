/*
 * Puts the backup, restore, initialisation, history purge, lock and about actions behind the main
 * window's commands. installBackupCommands comes first: it records the start date and registers
 * the handlers that menus and the exit prompt reach later. The three actions that destroy data ask
 * for an administrator and three confirmations before anything happens. Slow work runs inside
 * RunLongJob, and its outcome comes back through variables captured by reference. A restore that
 * was attempted and a successful initialisation both end the program.
 */
#include "admin/backupcommands.h"

#include "admin/backup.h"
#include "admin/beifentishifrm.h"
#include "admin/datainit.h"
#include "admin/guanyufrm.h"
#include "admin/guaqifrm.h"
#include "admin/zhenglifrm.h"
#include "common/longjob.h"
#include "common/mainwindow.h"
#include "common/settingkeys.h"
#include "common/windowhelpers.h"
#include "platform/files/paths.h"
#include "platform/helpers/seams.h"

#include <QMdiSubWindow>
#include <QWidget>
#include <QPalette>

#include <memory>

namespace admin {

namespace {

const QString kBakFilter = QStringLiteral("BAK文件|*.BAK|所有文件|*.*");

// The date the program started: the manual backup dialog's default name.
QDate& startDate()
{
    // Invalid until installBackupCommands assigns it, which is why runManualBackup tests isValid()
    // first.
    static QDate day;
    return day;
}

// Leaves without the exit copy: after a restore the connection may be closed, and after an
// initialisation the copy would put the emptied database over the day's backup. Does nothing when
// there is no main window.
void endProgram()
{
    if (common::MainWindow* main = common::mainWindow())
        main->terminateWithoutBackup();
}

}  // namespace

// False means either cancelled or failed; only a failure shows a message.
bool runManualBackup()
{
    // A program left running past midnight still suggests the day it started. The format has no
    // padding: 5 March 2026 gives 2026-3-5, and manualBackupTarget makes that 2026-3-5.bak.
    const QDate started = startDate().isValid() ? startDate() : seams::today();
    int filterIndex = 1;
    // The dialog starts in backup/, where the copies of every exit are kept.
    const QString suggested = platform::programPath(QStringLiteral("backup/") + started.toString(QStringLiteral("yyyy-M-d")));
    const QString chosen = seams::fileDialogs().saveFile(QStringLiteral("数据备份"), suggested, kBakFilter, &filterIndex);
    if (chosen.isEmpty())
        return false;
    // Set only from makeBackupCopy's result, so it stays false if the job stops early and
    // RunLongJob's own result need not be read.
    bool copied = false;
    common::RunLongJob(QStringLiteral("正在备份数据，请稍候……"), [&] { copied = makeBackupCopy(manualBackupTarget(chosen)); });
    if (copied) {
        seams::info(QStringLiteral("备份数据成功！说明：备份产生的文件是无法打开的，作用是如果电脑或软件出了问题，可以重新安装软件后恢复备份，"
                                   "没有问题就把备份保留，不用处理！"));
        return true;
    }
    seams::error(QStringLiteral("备份数据失败，请重试！!"), QStringLiteral("错误"));
    return false;
}

// Every return before the restore job leaves the database untouched and the program running.
bool runRestore()
{
    if (!common::RequireAdministrator(
            QStringLiteral("只有系统管理员有数据恢复的权限！请用系统管理员身份登陆后进行数据恢复操作！")))
        return false;
    const QString text = QStringLiteral("确实进行数据库恢复？如果进行本项操作，将要覆盖原来数据库中所有的数据！该操作不可恢复！");
    if (!common::ConfirmThreeTimes(text, QStringLiteral("再次核对：") + text,
                                QStringLiteral("为了防止错误操作，第三次进行核对：") + text))
        return false;
    const QString file = seams::fileDialogs().openFileIn(QStringLiteral("数据恢复"), kBakFilter,
                                                         platform::programPath(QStringLiteral("backup")));
    if (file.isEmpty())
        return false;
    RestoreResult result;
    if (!common::RunLongJob(QStringLiteral("正在恢复数据，请稍候……"), [&] { result = restoreFrom(file); }))
        return false;
    // A database held by another program has its own text telling the user what to close; other
    // reasons in result.error are technical, so a general message stands in for them.
    if (result.restored)
        seams::info(QStringLiteral("恢复数据成功！请您重新运行软件！"));
    else if (result.heldElsewhere)
        seams::error(result.error, QStringLiteral("错误"));
    else
        seams::error(QStringLiteral("恢复数据失败，请重新打开软件再次恢复！"), QStringLiteral("错误"));
    // Also after a failure: restoreFrom may have closed the connection before it failed, and it
    // does not reopen it.
    endProgram();
    return result.restored;
}

bool runDataInitialisation()
{
    if (!common::RequireAdministrator(
            QStringLiteral("只有系统管理员有数据初始化权限！请用系统管理员身份登陆后进行数据初始化操作！")))
        return false;
    const QString text = QStringLiteral("确实进行数据初始化？如果进行本项操作，将要清空数据库中的全部内容！该操作不可恢复！");
    if (!common::ConfirmThreeTimes(text, QStringLiteral("再次核对：") + text,
                                QStringLiteral("为了防止错误操作，第三次进行核对：") + text, QStringLiteral("数据初始化")))
        return false;
    // On a failure nothing was changed; the program keeps running.
    if (!common::RunLongJob(QStringLiteral("正在初始化数据，请稍候……"), [] { initialiseData(); }))
        return false;
    seams::info(QStringLiteral("初始化成功！请重新打开软件继续使用！"));
    endProgram();
    return true;
}

void openHistoryPurge(common::MainWindow& main)
{
    if (!common::RequireAdministrator(
            QStringLiteral("只有系统管理员有历史数据删除权限！请用系统管理员身份登陆后进行历史数据删除操作！")))
        return;
    const QString text = QStringLiteral("确实进行历史数据删除？如果进行本项操作，将要清空数据库中的部分内容！该操作不可恢复！");
    if (!common::ConfirmThreeTimes(text, QStringLiteral("再次核对：") + text,
                                QStringLiteral("为了防止错误操作，第三次进行核对：") + text, QStringLiteral("历史数据删除")))
        return;
    const QString caption = QStringLiteral("历史数据删除");
    // The caption is the key that finds an open purge window, so it must stay the same string that
    // addChild receives below.
    if (main.ActivateChildByCaption(caption))
        return;
    QMdiSubWindow* sub = main.addChild(new Tzhengli, caption);
    if (sub) {
        // A minimise button and a close box, 310 from the left and 150 from
        // the top of the frame's client area.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        // Changing the window flags hides a widget, so show() has to follow them.
        sub->show();
        sub->adjustSize();
        sub->move(310, 150);
    }
}

void showTemporaryLock()
{
    // The work on the counter is hidden while locked: a plain cover over the
    // whole main window, menus and tool bar included.
    QWidget* frame = common::mainFrame();
    // Declared before the lock dialog, so it is destroyed after it and the work stays covered
    // until the dialog is gone.
    std::unique_ptr<QWidget> cover;
    if (frame) {
        cover = std::make_unique<QWidget>(frame);
        cover->setObjectName(QStringLiteral("lockCover"));
        // A plain child widget paints no background of its own; without this the window below
        // would show through.
        cover->setAutoFillBackground(true);
        QPalette palette = cover->palette();
        palette.setColor(QPalette::Window, QColor(0x2E, 0x4A, 0x6B));
        cover->setPalette(palette);
        cover->setGeometry(frame->rect());
        cover->show();
        cover->raise();
    }
    Tguaqi lock(frame);
    lock.exec();
}

void showAbout()
{
    Tguanyu about(common::mainFrame());
    about.exec();
}

// "备份" goes through the N3 command and so runs the manual backup; "不提醒" stores "否" under 备份提示;
// other choices do nothing.
void actOnBackupChoice(common::MainWindow& main, const QString& choice)
{
    try {
        if (choice == QStringLiteral("备份"))
            main.InvokeMainCommand(QStringLiteral("N3"));
        else if (choice == QStringLiteral("不提醒"))
            common::writeSetting(QStringLiteral("备份提示"), QStringLiteral("否"));
    } catch (...) {
        // Nothing here may keep the program from closing.
    }
}

void runExitPrompt(common::MainWindow& main, bool copied)
{
    // Owns the prompt only when no start-up window exists to reuse; it lives to the end of the
    // function because BackupChoice is read after exec().
    std::unique_ptr<Tbeifentishi> own;
    Tbeifentishi* prompt = common::startupWindowAs<Tbeifentishi>(QStringLiteral("Tbeifentishi"));
    if (!prompt) {
        own = std::make_unique<Tbeifentishi>();
        prompt = own.get();
    }
    prompt->setAutomaticCopyMade(copied);
    prompt->exec();
    actOnBackupChoice(main, prompt->BackupChoice);
}

void installBackupCommands(common::MainWindow& main)
{
    startDate() = seams::today();
    main.setCommand(QStringLiteral("N3"), [] { runManualBackup(); });
    main.setCommand(QStringLiteral("N12"), [] { runRestore(); });
    main.setCommand(QStringLiteral("N13"), [&main] { openHistoryPurge(main); });
    main.setCommand(QStringLiteral("N14"), [] { runDataInitialisation(); });
    main.setCommand(QStringLiteral("N82"), [] { showAbout(); });
    main.setCommand(QStringLiteral("guaqi"), [] { showTemporaryLock(); });
    main.setExitPromptHandler([&main](bool copied) { runExitPrompt(main, copied); });
}

}  // namespace admin
