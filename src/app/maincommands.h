#pragma once
// Wires the main window's menu commands and hooks to the windows behind them.

namespace app {

class TMAIN;

/// Gives every built command of the main window its handler, and installs
/// the login and exit-prompt hooks.
void installMainCommands(TMAIN& main);

}  // namespace app
