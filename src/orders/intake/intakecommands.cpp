#include "orders/intake/intakecommands.h"

#include "common/mainwindow.h"

namespace orders {

void installIntakeCommands(common::MainWindow& main)
{
    (void)main;
}

}  // namespace orders
