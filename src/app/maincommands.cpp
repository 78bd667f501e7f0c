/*
 * Passes the main window to one install function per subsystem, each of which can register its
 * commands' handlers on that window.
 */
#include "app/maincommands.h"

#include "admin/backupcommands.h"
#include "admin/dayinshezhifrm.h"
#include "admin/operatorcommands.h"
#include "app/mainfrm.h"
#include "app/systemcommands.h"
#include "members/membercommands.h"
#include "orders/catalogue/cataloguecommands.h"
#include "orders/intake/intakecommands.h"
#include "orders/pickup/pickupcommands.h"
#include "reports/reportcommands.h"
#include "retail/retailcommands.h"
#include "sms/smscommands.h"

namespace app {

void installMainCommands(TMAIN& main)
{
    // One line per subsystem's install function.
    installSystemCommands(main);
    // TMAIN::setCommand keeps a single handler per command name, so if two of these functions
    // register the same name, the one called later replaces the earlier handler.
    admin::installOperatorCommands(main);
    admin::installBackupCommands(main);
    admin::installPrintCommands(main);
    members::installMemberCommands(main);
    sms::installSmsCommands(main);
    orders::installCatalogueCommands(main);
    orders::installIntakeCommands(main);
    orders::installPickupCommands(main);
    retail::installRetailCommands(main);
    reports::installReportCommands(main);
}

}  // namespace app
