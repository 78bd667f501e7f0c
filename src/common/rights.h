#pragma once
// Operator rights: the yes/no columns "1" to "40" of 操作员.

#include <QSet>
#include <QString>

namespace common {

/// The granted right columns of an operator (empty when there is no such operator).
QSet<int> operatorRights(const QString& code);
/// True when the current operator's row grants right column `column`.
bool currentOperatorHasRight(int column);

}  // namespace common
