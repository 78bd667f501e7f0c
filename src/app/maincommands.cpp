#include "app/maincommands.h"

#include "app/mainfrm.h"
#include "orders/catalogue/cataloguecommands.h"

namespace app {

void installMainCommands(TMAIN& main)
{
    // Each window's command joins here as the window is built.
    (void)main;
    orders::installCatalogueCommands(main);
}

}  // namespace app
