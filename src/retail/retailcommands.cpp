#include "retail/retailcommands.h"

#include "common/mainwindow.h"

namespace retail {

void installRetailCommands(common::MainWindow& main)
{
    (void)main;
}

}  // namespace retail
