#pragma once
// What the benchmarks share: timing, the same SQL run bare through
// libsqlcipher, and a generated large shop whose history grows with its size
// (about 550 lines a day, so 1 000 000 lines are five years), with some old
// items still in the shop, unpaid or cancelled.

#include "platform/database.h"

#include <QDate>
#include <QString>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

/// The best of runs, in ms.
double timeMs(const std::function<void()>& work, int runs = 1);
/// One line of a table: the program's figure, the bare one and their ratio.
void compare(const QString& name, double program, double bare);

/// The same statement through the library alone: prepare, bind, read every
/// column of every row, finalize; on a connection of its own.
class Bare {
public:
    Bare();
    ~Bare();
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;

    /// Runs sql with params bound (dates as ISO text); the rows read.
    qint64 run(const QString& sql, const platform::Params& params, const std::function<void(sqlite3_stmt*)>& perRow = {});
    sqlite3* handle() const { return db_; }
    /// Keeps the values read from being optimised away.
    qint64 sink = 0;

private:
    sqlite3* db_ = nullptr;
};

/// Days of history of a shop of lines: about 550 lines a day, at least 90 days.
int spanDays(int lines);
/// The first day of that history; the last is the day before 2026-12-16.
QDate firstDay(int lines);
/// Fills the members (one per 15 lines, at least 1000), the intake lines and
/// the cash rows of a large shop, then analyses it. Runs in the caller's transaction.
void generateShop(platform::Database& db, int lines);

}  // namespace bench
