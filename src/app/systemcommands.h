#pragma once
// The main window's own commands: the login, the shop display settings, the
// points reset of all members and the help documents.

namespace app {

class TMAIN;

/// Installs the login handler and the commands N5, N28, N80 and N81.
void installSystemCommands(TMAIN& main);

/// 全部会员积分清零: administrator only, three questions, then every
/// member's points become 0. True when the reset was made.
bool resetAllMemberPoints();

}  // namespace app
