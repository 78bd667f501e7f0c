#pragma once
// The main-menu commands of the catalogue: 基础信息设置 (N9) and 牌号管理 (N10).

namespace app {
class TMAIN;
}

namespace orders {

void installCatalogueCommands(app::TMAIN& main);

}  // namespace orders
