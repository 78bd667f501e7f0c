#pragma once
// The main-window commands of the SMS windows.

namespace common {
class MainWindow;
}

namespace sms {

/// Gives the menu items and tool buttons of the SMS windows their handlers.
void installSmsCommands(common::MainWindow& main);

}  // namespace sms
