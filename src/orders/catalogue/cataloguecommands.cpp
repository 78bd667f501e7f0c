#include "orders/catalogue/cataloguecommands.h"

#include "app/mainfrm.h"
#include "app/startuplist.h"
#include "orders/catalogue/meixieleixingfrm.h"
#include "orders/catalogue/xiepaifrm.h"

namespace orders {

void installCatalogueCommands(app::TMAIN& main)
{
    main.setCommand(QStringLiteral("N9"), [&main] {
        Tshezhineirong chooser(&main);
        chooser.exec();
    });
    main.setCommand(QStringLiteral("N10"), [&main] {
        if (auto* tags = app::startupWindowAs<Txiepai>(QStringLiteral("Txiepai"))) {
            tags->exec();
            return;
        }
        Txiepai tags(&main);
        tags.exec();
    });
}

}  // namespace orders
