#pragma once
// Salespeople in 业务员: the names that sales are credited to.

#include "platform/database/database.h"

#include <QString>

namespace admin {

enum class SalespersonCheck { Ok, EmptyName, DuplicateName };
/// The message shown for a failed check (empty for Ok).
QString salespersonCheckText(SalespersonCheck check);

/// Checks a new name (already trimmed).
SalespersonCheck checkNewSalesperson(const QString& name);
/// Inserts one salesperson. Throws on an empty or duplicate name or a database error.
void insertSalesperson(const QString& name);
/// Every salesperson with its row id (column 行号) in table order.
platform::Rows salespeople();
/// Deletes exactly the row with this row id; true when it went.
bool deleteSalesperson(qint64 rowId);

}  // namespace admin
