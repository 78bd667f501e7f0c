#include "app/maincommands.h"

#include "admin/operatorcommands.h"
#include "admin/backupcommands.h"
#include "admin/dayinshezhifrm.h"
#include "app/mainfrm.h"
#include "orders/catalogue/cataloguecommands.h"

namespace app {

void installMainCommands(TMAIN& main)
{
    // Each window's command joins here as the window is built.
    (void)main;
    admin::installOperatorCommands(main);
    admin::installBackupCommands(main);
    admin::installPrintCommands(main);
    orders::installCatalogueCommands(main);
}

}  // namespace app
