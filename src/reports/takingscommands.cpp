/*
 * Defines installTakingsCommands with an empty body: calling it registers no command.
 */
#include "reports/reportcommands.h"

#include "common/mainwindow.h"

namespace reports {

void installTakingsCommands(common::MainWindow& main)
{
}

}  // namespace reports
