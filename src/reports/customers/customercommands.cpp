/*
 * Binds menu commands N70 and N69 to the two customer windows; the lambdas hold main by reference,
 * so it must outlive them.
 */
#include "reports/reportcommands.h"

#include "common/mainwindow.h"
#include "reports/customers/huoyuetongjifrm.h"
#include "reports/customers/xiangxijilufrm.h"

namespace reports {

void installCustomerCommands(common::MainWindow& main)
{
    main.setCommand(QStringLiteral("N70"), [&main] {
        common::execStartupWindow<Txiangxijilu>(QStringLiteral("Txiangxijilu"), main.frameWidget());
    });
    main.setCommand(QStringLiteral("N69"), [&main] { openActiveCustomers(main.frameWidget()); });
}

}  // namespace reports
