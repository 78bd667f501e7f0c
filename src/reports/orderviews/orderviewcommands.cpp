/*
 * Registers three commands on the main window, each opening one order view as a child window under
 * its title.
 */
#include "reports/reportcommands.h"

#include "common/mainwindow.h"
#include "reports/orderviews/chedanlishifrm.h"
#include "reports/orderviews/danlishifrm.h"
#include "reports/orderviews/yewuyilanfrm.h"
#include "reports/reportforms.h"

namespace reports {

// The lambdas keep main by reference and create the view only when called, so main must outlive
// its commands.
void installOrderViewCommands(common::MainWindow& main)
{
    main.setCommand(QStringLiteral("N65"), [&main] {  // 业务一览
        openChildWindow(main, QStringLiteral("业务一览"), [] { return new Tyewuyilan; });
    });
    main.setCommand(QStringLiteral("N63"), [&main] {  // 顾客收/付件消费记录查询
        openChildWindow(main, QStringLiteral("顾客收/付件消费记录查询"), [] { return new Tdanlishi; });
    });
    main.setCommand(QStringLiteral("N67"), [&main] {  // 顾客撤单历史记录
        openChildWindow(main, QStringLiteral("顾客撤单历史记录"), [] { return new Tchedanlishi; });
    });
}

}  // namespace reports
