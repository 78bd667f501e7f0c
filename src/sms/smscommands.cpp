/*
 * Binds main-window command N8 to a handler that opens the SMS settings.
 */
#include "sms/smscommands.h"

#include "common/mainwindow.h"
#include "sms/duanxinfrm.h"

namespace sms {

void installSmsCommands(common::MainWindow& main)
{
    main.setCommand(QStringLiteral("N8"), [] { openSmsSettings(); });
}

}  // namespace sms
