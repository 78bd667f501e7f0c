#pragma once
// The main-window commands of the goods and stock windows.

namespace common {
class MainWindow;
}

namespace retail {

/// Gives the menu items and tool buttons of the goods and stock windows their handlers.
void installRetailCommands(common::MainWindow& main);

}  // namespace retail
