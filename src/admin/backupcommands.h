#pragma once
// The main window's commands for backup, restore, data initialisation,
// history purge, the temporary lock and the about window, and the exit
// backup prompt.

#include <QString>

namespace common {
class MainWindow;
}

namespace admin {

/// Installs 数据备份 (N3), 数据恢复 (N12), 历史数据删除 (N13), 数据初始化 (N14),
/// 关于本系统 (N82), the 暂时离开 tool button ("guaqi") and the exit prompt.
void installBackupCommands(common::MainWindow& main);

/// 数据备份: asks for a file and writes a checked copy to it plus ".bak".
/// True when a copy was written.
bool runManualBackup();
/// 数据恢复: administrator, three questions, a file, the restore, then the
/// program ends. True when the database was replaced.
bool runRestore();
/// 数据初始化: administrator, three questions, the default data, then the
/// program ends. True when the data was reset.
bool runDataInitialisation();
/// 历史数据删除: administrator, three questions, then the purge child window.
void openHistoryPurge(common::MainWindow& main);
/// The temporary lock, modal.
void showTemporaryLock();
/// The about window, modal.
void showAbout();

/// The exit prompt after the automatic copy: shows Tbeifentishi and acts
/// on the choice.
void runExitPrompt(common::MainWindow& main, bool copied);
/// "备份" runs 数据备份 through the menu (nothing while disabled), "不提醒"
/// writes 备份提示 = 否, "不备份" does nothing.
void actOnBackupChoice(common::MainWindow& main, const QString& choice);

}  // namespace admin
