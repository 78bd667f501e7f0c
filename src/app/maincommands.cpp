#include "app/maincommands.h"

#include "admin/backupcommands.h"
#include "admin/dayinshezhifrm.h"
#include "admin/operatorcommands.h"
#include "app/mainfrm.h"
#include "app/systemcommands.h"
#include "orders/catalogue/cataloguecommands.h"

namespace app {

void installMainCommands(TMAIN& main)
{
    // One line per subsystem's install function.
    installSystemCommands(main);
    admin::installOperatorCommands(main);
    admin::installBackupCommands(main);
    admin::installPrintCommands(main);
    orders::installCatalogueCommands(main);
}

}  // namespace app
