/*
 * Binds menu commands N70 and N69 to the two customer windows.
 */
#include "reports/reportcommands.h"

#include "common/mainwindow.h"
#include "reports/huoyuetongjifrm.h"
#include "reports/xiangxijilufrm.h"

namespace reports {

void installCustomerCommands(common::MainWindow& main)
{
    // An instance found by the lookup is run and kept; otherwise a local one is destroyed when
    // exec returns.
    main.setCommand(QStringLiteral("N70"), [&main] {
        if (auto* made = common::startupWindowAs<Txiangxijilu>(QStringLiteral("Txiangxijilu"))) {
            made->exec();
            return;
        }
        Txiangxijilu window(main.frameWidget());
        window.exec();
    });
    main.setCommand(QStringLiteral("N69"), [&main] { openActiveCustomers(main.frameWidget()); });
}

}  // namespace reports
