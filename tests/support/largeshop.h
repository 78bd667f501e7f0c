#pragma once
// The benchmarks' large shop: a history of intake lines that grows with its
// size, and the same statements run bare through libsqlcipher beside the
// program's own, on a connection of their own.

#include "platform/database.h"

#include <QDate>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace testing {

/// Days of history of a shop of this many lines: about 550 lines a day, at least 90 days.
int largeShopSpanDays(int lines);
/// Its first day; the last is the day before the test clock's day (2026-12-16).
QDate largeShopFirstDay(int lines);
/// Members, intake lines (some in the shop, unpaid or cancelled; seven
/// salespeople) and their cash rows, then ANALYZE.
void generateLargeShop(platform::Database& db, int lines);

/// The best of runs timings of work, in ms.
double bestOfMs(const std::function<void()>& work, int runs = 1);

/// The same statement through the library alone: prepare, bind, read every
/// column of every row, finalize.
class BareSql {
public:
    /// Opens the shop's database, or the file at path.
    explicit BareSql(const QString& path = QString());
    ~BareSql();
    BareSql(const BareSql&) = delete;
    BareSql& operator=(const BareSql&) = delete;

    /// Runs sql with its values; perRow sees each row. Returns the rows read.
    qint64 run(const QString& sql, const platform::Params& params, const std::function<void(sqlite3_stmt*)>& perRow = {});
    sqlite3* handle() const { return db_; }
    /// Keeps the values read from being optimised away.
    qint64 sink = 0;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace testing
