#include "app/maincommands.h"

#include "app/mainfrm.h"
#include "app/systemcommands.h"

namespace app {

void installMainCommands(TMAIN& main)
{
    // One line per subsystem's install function.
    installSystemCommands(main);
}

}  // namespace app
