#pragma once
// Operator rights: the yes/no columns "1" to "40" of 操作员.

#include <QSet>
#include <QString>

namespace app {

class TMAIN;

/// The granted right columns of an operator (empty when there is no such operator).
QSet<int> operatorRights(const QString& code);
/// Disables every gated menu item and tool button, then enables those the
/// operator's row grants.
void applyOperatorRights(TMAIN& main, const QString& code);

}  // namespace app
