/*
 * Defines the order views' installer, which registers no command.
 */
#include "reports/reportcommands.h"

#include "common/mainwindow.h"

namespace reports {

void installOrderViewCommands(common::MainWindow& main)
{
}

}  // namespace reports
