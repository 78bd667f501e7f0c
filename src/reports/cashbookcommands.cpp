/*
 * Defines the cash book's installer, which registers no command.
 */
#include "reports/reportcommands.h"

#include "common/mainwindow.h"

namespace reports {

void installCashBookCommands(common::MainWindow& main)
{
}

}  // namespace reports
