#pragma once
// Tells whether another connection of this program is reading a database
// file right now (holds its read lock), on a bare connection of its own that
// asks for the file alone and gives it straight back. Tests use it to act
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

    /// True while some other connection holds the file for reading or writing.
    bool othersHoldFile();

private:
    sqlite3* db_ = nullptr;
};

}  // namespace testing
