#pragma once
// Applies an operator's rights to the main window's menu items and tool buttons.

#include "common/rights.h"

#include <QString>

namespace app {

class TMAIN;

/// Disables every gated menu item and tool button, then enables those the
/// operator's row grants.
void applyOperatorRights(TMAIN& main, const QString& code);

}  // namespace app
