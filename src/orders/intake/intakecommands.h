#pragma once
// The main-window commands of the intake screen.

namespace common {
class MainWindow;
}

namespace orders {

/// Gives the menu items and tool buttons of the intake screen their handlers.
void installIntakeCommands(common::MainWindow& main);

}  // namespace orders
