#pragma once
// What happens after the login and when the main window closes.

#include <QString>

#include <functional>

namespace app {

class TMAIN;

/// The first-run prompts: the shop-name reminder and the resolution hint.
void runFirstRun(TMAIN& main, const QString& resolutionHintAtStart);
/// The automatic copy on exit, then the exit prompt hook (when 备份提示 is "是").
void runExitBackup(TMAIN& main, const std::function<void(bool copied)>& prompt);

}  // namespace app
