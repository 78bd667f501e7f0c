#pragma once
// The main-window commands of the card windows: loss and replacement,
// passwords and payment switches, histories, points.

namespace common {
class MainWindow;
}

namespace members {

/// Gives the card windows' menu items their handlers.
void installCardCommands(common::MainWindow& main);

}  // namespace members
