/*
 * Connects three main-window commands to their windows: N31 opens the pickup screen as an MDI
 * child, while N32 and N74 run the arrears and factory windows with exec. The arrears window is
 * built for each call; the factory window is built only when no startup window is at hand.
 */
#include "orders/pickup/pickupcommands.h"

#include "common/mainwindow.h"
#include "orders/pickup/qiankuanjiezhangfrm.h"
#include "orders/pickup/quyifrm.h"
#include "orders/pickup/zhuanchufrm.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace orders {

namespace {

const QString kPickupCaption = QStringLiteral("付件(修改牌号)");

}  // namespace

void installPickupCommands(common::MainWindow& main)
{
    main.setCommand(QStringLiteral("N31"), [&main] {
        // The lookup and addChild below share kPickupCaption, so a second N31 goes back to the
        // open screen, with its list and ticks, and builds no new one.
        if (main.ActivateChildByCaption(kPickupCaption))
            return;
        QMdiSubWindow* sub = main.addChild(new Tquyi, kPickupCaption);
        if (sub) {
            sub->setWindowFlags(Qt::SubWindow | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
            // The whole work area: the list's price columns and the arrears
            // panel need the room even on a 1366 x 768 screen.
            if (QMdiArea* area = sub->mdiArea())
                sub->setGeometry(QRect(QPoint(0, 0), area->viewport()->size()));
            else
                sub->move(0, 0);
            sub->show();
        }
    });
    main.setCommand(QStringLiteral("N32"), [&main] {
        Tqiankuanjiezhang window(main.frameWidget());
        window.exec();
    });
    main.setCommand(QStringLiteral("N74"), [&main] {
        if (auto* factory = common::startupWindowAs<Tzhuanchu>(QStringLiteral("Tzhuanchu"))) {
            factory->exec();
            return;
        }
        Tzhuanchu factory(main.frameWidget());
        factory.exec();
    });
}

}  // namespace orders
