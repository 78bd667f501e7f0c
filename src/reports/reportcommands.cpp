/*
 * Installs the report commands by passing the same main window to each group's function.
 */
#include "reports/reportcommands.h"

namespace reports {

void installReportCommands(common::MainWindow& main)
{
    installTakingsCommands(main);
    installCashBookCommands(main);
    installOrderViewCommands(main);
    installPerformanceCommands(main);
    installCustomerCommands(main);
}

}  // namespace reports
