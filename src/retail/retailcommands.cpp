#include "retail/retailcommands.h"

#include "common/mainwindow.h"
#include "retail/peijiankucunfrm.h"
#include "retail/peijianrukuchaxunfrm.h"
#include "retail/peijianxiaoshouchaxunfrm.h"
#include "retail/peijianxiaoshoufrm.h"

namespace retail {

namespace {

// A window made, shown modally and freed at each opening.
template <class Window>
std::function<void()> modalWindow(common::MainWindow& main)
{
    return [&main] {
        Window window(main.frameWidget());
        window.exec();
    };
}

}  // namespace

void installRetailCommands(common::MainWindow& main)
{
    main.setCommand(QStringLiteral("N49"), modalWindow<Tpeijiankucun>(main));           // 商品库存管理
    main.setCommand(QStringLiteral("N50"), modalWindow<Tpeijianxiaoshou>(main));        // 商品销售, and its tool button
    main.setCommand(QStringLiteral("N51"), modalWindow<Tpeijianrukuchaxun>(main));      // 商品入库记录查询
    main.setCommand(QStringLiteral("N52"), modalWindow<Tpeijianxiaoshouchaxun>(main));  // 商品销售记录查询
}

}  // namespace retail
