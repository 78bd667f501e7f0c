/*
 * Holds the logged-in operator's code and password for the whole process in two function-local
 * statics, empty until set; every getter and setter goes through them.
 */
#include "common/session.h"

namespace common {

namespace {
QString& op()
{
    static QString value;
    return value;
}
QString& pw()
{
    static QString value;
    return value;
}
}  // namespace

QString currentOperator() { return op(); }
QString currentOperatorPassword() { return pw(); }

void setCurrentOperator(const QString& code, const QString& typedPassword)
{
    op() = code;
    pw() = typedPassword;
}

void setCurrentOperatorPassword(const QString& password) { pw() = password; }

bool isAdministrator() { return op() == QLatin1String("0001"); }

}  // namespace common
