#include "app/program.h"

#include "admin/backup.h"
#include "app/dm1frm.h"
#include "app/maincommands.h"
#include "app/mainfrm.h"
#include "app/skin.h"
#include "app/startuplist.h"
#include "app/translations.h"
#include "common/keyfilters.h"
#include "common/longjob.h"
#include "common/workerread.h"
#include "platform/helpers/config.h"
#include "platform/helpers/seams.h"
#include "platform/preview/receiptpreview.h"
#include "platform/threads/endsignals.h"
#include "platform/threads/pendingwrites.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QScopeGuard>
#include <QScreen>

namespace app {

int runProgram(QApplication& application)
{
    // The application title (kAppTitle) captions the plain message boxes. It is
    // not made the display name: X11 and Wayland would append it to the caption
    // of every window ("系统登陆 — 洗衣店…"), and each window keeps its own caption.

    // A second copy ends at once, without a window or a message. QLockFile
    // notices a lock left by a crashed process and takes it over.
    QLockFile instanceLock(QDir::tempPath() + QLatin1Char('/') + platform::kInstanceLockName + QStringLiteral(".lock"));
    instanceLock.setStaleLockTime(0);
    if (!instanceLock.tryLock(0))
        return 0;

    // Whatever still reads in the background is stopped before the
    // application object goes, also when a window outlives the loop.
    qRemovePostRoutine(common::stopBackgroundWork);
    qAddPostRoutine(common::stopBackgroundWork);

    // A shutdown, the end of the desktop session or kill (SIGTERM), SIGINT
    // and SIGHUP end the program as its own ways of ending do, from its
    // event loop: every loop ends (a question open returns unanswered), the
    // writes under way are waited for with the box, the database is closed.
    // Nobody may be there: nothing is asked, and neither the exit backup
    // nor its prompt of the main window's closing runs.
    platform::catchEndSignals([](int) {
        platform::endUnattended();
        QCoreApplication::exit(0);
    });
    const auto uncatch = qScopeGuard([] { platform::stopCatchingEndSignals(); });

    // Receipts go to the print system's default queue, previewed in the
    // report preview (until then, a print says that no printer is set).
    platform::setReceiptPrinter(platform::makeSystemReceiptPrinter());

    applySkin(application);
    installChineseTranslations(application);
    common::installCounterKeys(&application);

    // Copies that a kill or a power cut interrupted are of no use to anyone.
    admin::removeInterruptedCopies();

    TDM1 dataModule;
    // The operator stopped waiting for a write that does not end: the
    // database is closed (unless long work holds it: the process's end lets
    // go of it as a crash would, which the file survives) and the lock let
    // go before the program ends at once.
    platform::setLastStepBeforeGivingUp([&dataModule, &instanceLock] {
        if (!common::LongJobRunning())
            dataModule.closeDatabase();
        instanceLock.unlock();
    });
    const auto forget = qScopeGuard([] { platform::setLastStepBeforeGivingUp({}); });
    if (!dataModule.connectDatabase()) {
        seams::error(QStringLiteral("无法连接到指定的数据库！请重试！"), QStringLiteral("错误"));
        return 1;
    }

    int result = 0;
    {
        // The windows are built first and the main window shows before the
        // file's index change and statistics, so a window is on screen from
        // the first progress box to the login.
        TMAIN mainWindow;
        createStartupWindows();
        installMainCommands(mainWindow);
        mainWindow.setStartupWork([&dataModule] {
            dataModule.addMissingIndexes();
            dataModule.refreshStatistics();
        });
        // A sensible size even where no window manager maximises it.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            mainWindow.setGeometry(screen->availableGeometry());
        mainWindow.showMaximized();
        result = application.exec();
        destroyStartupWindows();
    }
    common::stopBackgroundWork();
    dataModule.closeDatabase();
    return result;
}

}  // namespace app
