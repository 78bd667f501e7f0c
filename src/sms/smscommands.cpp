#include "sms/smscommands.h"

#include "common/mainwindow.h"

namespace sms {

void installSmsCommands(common::MainWindow& main)
{
    (void)main;
}

}  // namespace sms
