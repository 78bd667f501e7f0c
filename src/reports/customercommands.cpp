#include "reports/reportcommands.h"

#include "common/mainwindow.h"

namespace reports {

void installCustomerCommands(common::MainWindow& main)
{
}

}  // namespace reports
