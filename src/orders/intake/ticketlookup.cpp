#include "orders/intake/ticketlookup.h"

namespace orders {

platform::Rows FindTicketItems(platform::Database& db, const QString& typed, bool ordered)
{
    const QString text = typed.trimmed();
    bool whole = false;
    const qint64 number = text.toLongLong(&whole, 10);
    // A text that is not a whole number can only match a running number.
    const QVariant ticket = whole ? QVariant(number) : QVariant();
    QString sql = QStringLiteral("SELECT rowid AS 行号, * FROM 收衣明细 WHERE 流水号 = ? OR (? IS NOT NULL AND 收衣单号 = ?)");
    if (ordered)
        sql += QStringLiteral(" ORDER BY 打印序号, rowid");
    return db.select(sql, {text, ticket, ticket});
}

}  // namespace orders
