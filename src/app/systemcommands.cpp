/*
 * Connects the main window to the login, settings and help functions through lambdas that capture
 * nothing, so the window can keep them after this call returns.
 */
#include "app/systemcommands.h"

#include "app/beijingfrm.h"
#include "common/helpdocs.h"
#include "app/loginfrm.h"
#include "app/mainfrm.h"
#include "common/windowhelpers.h"

namespace app {

void installSystemCommands(TMAIN& main)
{
    main.setLoginHandler([] { return runLogin(); });
    main.setCommand(QStringLiteral("N55"), [] { openShopDisplaySettings(); });
    main.setCommand(QStringLiteral("N80"), [] { common::openHelpDocument(common::kHelpDocument); });
    main.setCommand(QStringLiteral("N81"), [] { common::openHelpDocument(common::kFaqDocument); });
}

}  // namespace app
