#include "reports/reportcommands.h"

#include "common/mainwindow.h"
#include "reports/performance/yejifrm.h"

namespace reports {

void installPerformanceCommands(common::MainWindow& main)
{
    // 业务员业绩汇总: made, shown modally and freed at each opening.
    main.setCommand(QStringLiteral("N66"), [&main] {
        Tyiji window(main.frameWidget());
        window.exec();
    });
}

}  // namespace reports
