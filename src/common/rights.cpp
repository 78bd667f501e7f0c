/*
 * Looks an operator's row up in the database on every call and keeps nothing between calls, so a
 * changed right takes effect at the next question, without a new login.
 */
#include "common/rights.h"

#include "common/session.h"
#include "platform/database/database.h"

namespace common {

QSet<int> operatorRights(const QString& code)
{
    QSet<int> granted;
    const platform::Row row = platform::db().selectOne(QStringLiteral("SELECT * FROM 操作员 WHERE 操作员 = ?"), {code});
    if (row.size() == 0)
        return granted;
    for (int i = 1; i <= 40; ++i) {
        if (row.flag(QString::number(i)))
            granted.insert(i);
    }
    return granted;
}

bool currentOperatorHasRight(int column) { return operatorRights(currentOperator()).contains(column); }

}  // namespace common
