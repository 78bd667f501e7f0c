#pragma once
// Numbers of intake tickets, the day's running numbers and item rows. Each
// is the largest stored value plus one; the save takes them inside its
// transaction so a ticket's items get consecutive ids.

#include <QDate>
#include <QString>

namespace platform {
class Database;
}

namespace orders {

/// The largest 收衣单.收衣单号 plus one (1 for the first ticket).
qint64 NextTicketNumber(platform::Database& db);

/// "yyMMdd" of the day followed by the day's largest numeric suffix plus
/// one, at least three digits: "…001", …, "…999", "…1000", "…1001".
QString NextRunningNumber(platform::Database& db, const QDate& day);
/// The same for the workstation's date now.
QString NextRunningNumber(platform::Database& db);

/// The largest 收衣明细.id plus one (1 for the first row).
qint64 NextLineId(platform::Database& db);

}  // namespace orders
