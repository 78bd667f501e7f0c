#pragma once
// The main-menu commands of the operator and intake-settings windows.

namespace common {
class MainWindow;
}

namespace admin {

/// 操作人员登录密码修改 (N2), 操作人员及权限设置 (N4), 业务员档案设置 (N11),
/// 常用快捷操作设置 (N38) and 收件自动弹出界面设置 (N6).
void installOperatorCommands(common::MainWindow& main);

}  // namespace admin
