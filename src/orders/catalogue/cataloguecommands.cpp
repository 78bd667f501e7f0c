/*
 * Ties two main-menu commands to modal dialogs.
 */
#include "orders/catalogue/cataloguecommands.h"

#include "common/mainwindow.h"
#include "orders/catalogue/meixieleixingfrm.h"
#include "orders/catalogue/xiepaifrm.h"

namespace orders {

void installCatalogueCommands(common::MainWindow& main)
{
    // The handlers hold main by reference, so it must outlive them.
    main.setCommand(QStringLiteral("N9"), [&main] {
        Tshezhineirong chooser(main.frameWidget());
        chooser.exec();
    });
    main.setCommand(QStringLiteral("N10"), [&main] {
        // The long-lived window is preferred; a temporary one is built only when there is none.
        if (auto* tags = common::startupWindowAs<Txiepai>(QStringLiteral("Txiepai"))) {
            tags->exec();
            return;
        }
        Txiepai tags(main.frameWidget());
        tags.exec();
    });
}

}  // namespace orders
