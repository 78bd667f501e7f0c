#include "reports/reportcommands.h"

#include "common/mainwindow.h"
#include "reports/cashbook/chichufrm.h"
#include "reports/cashbook/zhichubaobiaofrm.h"

namespace reports {

void installCashBookCommands(common::MainWindow& main)
{
    // Each opening makes the window, shows it modally and frees it.
    main.setCommand(QStringLiteral("N33"), [&main] {  // 日常收入/支出
        Tchichu window(main.frameWidget());
        window.exec();
    });
    main.setCommand(QStringLiteral("N68"), [&main] {  // 日常收入/支出报表
        Tzhichubaobiao window(main.frameWidget());
        window.exec();
    });
}

}  // namespace reports
