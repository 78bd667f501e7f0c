#pragma once
// The main-window commands of the member windows.

namespace common {
class MainWindow;
}

namespace members {

/// Gives the menu items and tool buttons of the member windows their handlers.
void installMemberCommands(common::MainWindow& main);

}  // namespace members
