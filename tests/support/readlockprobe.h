#pragma once
// Tells whether another connection of this program is reading a database
// file right now, on a bare connection of its own: under the write-ahead log
// by trying to start the log over (a reader's snapshot keeps it), under a
// rollback journal by asking for the file alone and giving it straight back. Tests use it to act
// while a read on a worker thread is under way, instead of guessing how long
// that read takes.

#include <QString>

struct sqlite3;

namespace testing {

class ReadLockProbe {
public:
    /// The shop's database, or the file at path.
    explicit ReadLockProbe(const QString& path = QString());
    ~ReadLockProbe();
    ReadLockProbe(const ReadLockProbe&) = delete;
    ReadLockProbe& operator=(const ReadLockProbe&) = delete;

    /// True while some other connection reads the file (or, with a rollback
    /// journal, writes it). Under the log it may write a row of its own.
    bool othersHoldFile();

private:
    sqlite3* db_ = nullptr;
};

}  // namespace testing
