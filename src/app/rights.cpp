#include "app/rights.h"

#include "app/mainfrm.h"
#include "platform/database.h"

namespace app {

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

void applyOperatorRights(TMAIN& main, const QString& code)
{
    const QSet<int> granted = operatorRights(code);
    main.applyRights([&granted](int column) { return granted.contains(column); });
}

}  // namespace app
