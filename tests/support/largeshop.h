#pragma once
// The benchmarks' large shop: a history of intake lines that grows with its
// size (about 550 lines a day, so 1 000 000 lines are five years), with some
// old items still in the shop, unpaid or cancelled; a year of goods; and the
// same statements run bare through libsqlcipher beside the program's own, on
// a connection of their own, with the figures printed side by side.

#include "platform/database/database.h"

#include <QDate>
#include <QList>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace testing {

/// The shop sizes (intake lines) named on a benchmark's command line, or
/// 100 000 and 1 000 000 when none is.
QList<int> shopSizes(int argc, char** argv);

/// Days of history of a shop of this many lines: about 550 lines a day, at least 90 days.
int largeShopSpanDays(int lines);
/// Its first day; the last is the day before the test clock's day (2026-12-16).
QDate largeShopFirstDay(int lines);
/// Members (one per 15 lines, at least 1000), intake lines (some in the
/// shop, unpaid or cancelled; seven salespeople) and their cash rows. No
/// ANALYZE: a shop's file has no planner statistics. Runs in the caller's
/// transaction.
void generateLargeShop(platform::Database& db, int lines);
/// Removes the planner's statistics from the file: a shop's own file has none.
void forgetPlannerStatistics(platform::Database& db);
/// Makes folder the program's folder (LAUNDRY_HOME) with the shipped files,
/// opens its database as the application's, runs fill in one transaction,
/// forgets the planner's statistics and opens the file again, as the
/// program finds it at start. False (said on stderr) when the shipped folder
/// cannot be copied.
bool openGeneratedShop(const QString& folder, const std::function<void(platform::Database&)>& fill);
/// A year of goods over 2024: 200 products with monthly stock-ins and
/// saleLines goods sale lines.
void fillGoodsSales(platform::Database& db, int saleLines);

/// The memory of this process resident now, in KiB (Linux; 0 elsewhere).
long residentKb();

/// The best of runs timings of work, in ms.
double bestOfMs(const std::function<void()>& work, int runs = 1);
/// One line of a table: the program's figure, the bare one and their ratio.
void printComparison(const QString& name, double program, double bare, int nameWidth = 46);

/// The same statement through the library alone: prepare, bind, read every
/// column of every row, finalize.
class BareSql {
public:
    /// Opens the shop's database, or the file at path.
    explicit BareSql(const QString& path = QString());
    ~BareSql();
    BareSql(const BareSql&) = delete;
    BareSql& operator=(const BareSql&) = delete;

    /// Runs sql with its values (dates as ISO text); perRow sees each row.
    /// Returns the rows read; a statement that fails is reported on stderr.
    qint64 run(const QString& sql, const platform::Params& params, const std::function<void(sqlite3_stmt*)>& perRow = {});
    sqlite3* handle() const { return db_; }
    /// Keeps the values read from being optimised away.
    qint64 sink = 0;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace testing
