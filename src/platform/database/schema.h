#pragma once
// The SQL files of the shop database, compiled into the program.

#include <QString>
#include <QStringList>

namespace platform {

/// Text of schema.sql: every table, index and single row.
QString schemaSql();
/// Text of defaults.sql: the rows of a new installation.
QString defaultsSql();
/// Indexes that earlier versions of schema.sql created and the present one
/// replaced; a file that still has them drops them at start.
QStringList retiredIndexNames();

}  // namespace platform
