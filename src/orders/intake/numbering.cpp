#include "orders/intake/numbering.h"

#include "platform/database/database.h"
#include "platform/helpers/seams.h"

namespace orders {

qint64 NextTicketNumber(platform::Database& db)
{
    return db.scalar(QStringLiteral("SELECT coalesce(max(收衣单号), 0) FROM 收衣单")).toLongLong() + 1;
}

QString NextRunningNumber(platform::Database& db, const QDate& day)
{
    const QString prefix = day.toString(QStringLiteral("yyMMdd"));
    // Only the day's numbers with an all-digit suffix count; the suffix is
    // compared as a number so "1000" follows "999". The day's numbers are a
    // range of the 流水号 index: after the bare prefix, before prefix + ':'
    // (the character after '9'), so only that day's rows are read.
    const qint64 largest =
        db.scalar(QStringLiteral("SELECT coalesce(max(CAST(substr(流水号, 7) AS INTEGER)), 0) FROM 收衣明细 "
                                 "WHERE 流水号 > ? AND 流水号 < ? "
                                 "AND substr(流水号, 7) NOT GLOB '*[^0-9]*' AND length(流水号) <= 24"),
                  {prefix, prefix + QLatin1Char(':')})
            .toLongLong();
    return prefix + QStringLiteral("%1").arg(largest + 1, 3, 10, QLatin1Char('0'));
}

QString NextRunningNumber(platform::Database& db) { return NextRunningNumber(db, seams::today()); }

qint64 NextLineId(platform::Database& db)
{
    return db.scalar(QStringLiteral("SELECT coalesce(max(id), 0) FROM 收衣明细")).toLongLong() + 1;
}

}  // namespace orders
