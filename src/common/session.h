#pragma once
// Who is logged in at the counter; set by the login window.

#include <QString>

namespace common {

/// The code of the logged-in operator; empty until a login succeeds.
QString currentOperator();
/// The password exactly as typed at the last successful login.
QString currentOperatorPassword();
void setCurrentOperator(const QString& code, const QString& typedPassword);
void setCurrentOperatorPassword(const QString& password);
/// True when the current operator is the administrator "0001".
bool isAdministrator();

}  // namespace common
