#include "reports/reportcommands.h"

#include "common/mainwindow.h"
#include "reports/takings/baobiaofrm.h"
#include "reports/reportforms.h"

namespace reports {

namespace {

const QString kTakingsCaption = QStringLiteral("操作人员收款报表/结账单");

}  // namespace

void installTakingsCommands(common::MainWindow& main)
{
    // 统计报表 → 操作人员收款报表/结账单, and the tool button 收款(结账)报表.
    main.setCommand(QStringLiteral("N60"), [&main] {
        openChildWindow(main, kTakingsCaption, [] { return new Tbaobiao; });
    });
}

}  // namespace reports
