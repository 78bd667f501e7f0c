#pragma once
// The main-window commands of the pickup, arrears and factory windows.

namespace common {
class MainWindow;
}

namespace orders {

/// Gives the menu items and tool buttons of the pickup, arrears and factory windows their handlers.
void installPickupCommands(common::MainWindow& main);

}  // namespace orders
