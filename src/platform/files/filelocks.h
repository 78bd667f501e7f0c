#pragma once
// Whether another program has a file open under a lock: a running copy of
// this program holds a lock on the database's log index (database.db-shm)
// for as long as its connection is open.

#include <QString>

namespace platform {

/// True when a process other than this one holds or waits for a lock on the
/// file at path. Locks of this process's own connections do not count. False
/// when the file is missing or the system does not tell.
bool lockedByAnotherProcess(const QString& path);

}  // namespace platform
