#pragma once
// The SQL files of the shop database, compiled into the program.

#include <QString>

namespace platform {

/// Text of schema.sql: every table, index and single row.
QString schemaSql();
/// Text of defaults.sql: the rows of a new installation.
QString defaultsSql();

}  // namespace platform
