#include "orders/intake/intakecommands.h"

#include "common/mainwindow.h"
#include "orders/intake/intakesavescreen.h"
#include "orders/intake/shouyifrm.h"

#include <QPointer>

namespace orders {

namespace {

/// Shows the intake screen; when it is already visible it only comes to the front.
void showIntakeScreen(common::MainWindow& main)
{
    static QPointer<Tshouyi> own;
    Tshouyi* screen = common::startupWindowAs<Tshouyi>(QStringLiteral("Tshouyi"));
    if (!screen) {
        if (!own)
            own = new Tshouyi(main.frameWidget());
        screen = own;
    }
    if (!screen->isVisible())
        screen->show();
    screen->raise();
    screen->activateWindow();
}

}  // namespace

void installIntakeCommands(common::MainWindow& main)
{
    main.setCommand(QStringLiteral("N30"), [&main] { showIntakeScreen(main); });
    installIntakeSave();
}

}  // namespace orders
