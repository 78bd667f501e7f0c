#pragma once
// What the database wrapper's own files share about a raw SQLite handle.

#include <QString>

struct sqlite3;

namespace platform::detail {

/// SQLite's last error on the handle, in the operator's words (chineseErrorText).
QString errorText(sqlite3* db);
/// True when the file the handle opened is no longer the one at its path.
bool fileMoved(sqlite3* handle);

}  // namespace platform::detail
