#pragma once
// Finding the items of a saved intake ticket by what the operator types: a
// running number (exact text) or a ticket number (a whole number). Used by
// the receipt reprint and the re-photo list.

#include "platform/database/database.h"

#include <QString>

namespace orders {

/// The 收衣明细 rows (every column, and rowid as 行号) whose 流水号 equals the
/// typed text, or whose 收衣单号 equals it when it is a whole number. The text
/// is only ever bound. ordered: by 打印序号 (then rowid); else as stored.
platform::Rows FindTicketItems(platform::Database& db, const QString& typed, bool ordered = false);

}  // namespace orders
