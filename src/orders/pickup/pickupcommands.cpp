#include "orders/pickup/pickupcommands.h"

#include "common/mainwindow.h"

namespace orders {

void installPickupCommands(common::MainWindow& main)
{
    (void)main;
}

}  // namespace orders
