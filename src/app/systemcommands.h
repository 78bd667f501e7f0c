#pragma once
// The main window's own commands: the login, the shop display settings and
// the help documents.

namespace app {

class TMAIN;

/// Installs the login handler and the commands N55, N80 and N81.
void installSystemCommands(TMAIN& main);

}  // namespace app
