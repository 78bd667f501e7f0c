#pragma once
// The main-menu commands of the catalogue: 基础信息设置 (N9) and 牌号管理 (N10).

namespace common {
class MainWindow;
}

namespace orders {

void installCatalogueCommands(common::MainWindow& main);

}  // namespace orders
