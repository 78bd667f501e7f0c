/*
 * Defines installPerformanceCommands with an empty body, so calling it sets no command.
 */
#include "reports/reportcommands.h"

#include "common/mainwindow.h"

namespace reports {

void installPerformanceCommands(common::MainWindow& main)
{
}

}  // namespace reports
