#pragma once
// A large generated shop for the benchmarks, and the bare library calls their
// figures stand next to: the same statement through libsqlcipher alone.

#include "platform/config.h"
#include "platform/database.h"
#include "platform/paths.h"

#include <QDate>
#include <QFile>
#include <QString>

#include <sqlcipher/sqlite3.h>

#include <functional>

namespace orderviewbench {

/// The best of runs timings of work, in milliseconds.
double timeMs(const std::function<void()>& work, int runs = 1);

/// The days of history of a generated shop: about 550 lines a day, at least 90.
int largeShopSpanDays(int lines);
/// Its first day; the last is the test clock's day (2026-12-16).
QDate largeShopFirstDay(int lines);
/// Members, lines and cash rows of a shop with this many intake lines:
/// recent items still in the shop, a few old ones never fetched, about one
/// line in a hundred cancelled and one in fifty unpaid; then ANALYZE.
void fillLargeShop(platform::Database& db, int lines);
/// 200 products with a year of stock-ins and saleLines goods sale lines.
void fillGoodsSales(platform::Database& db, int saleLines);

// The same statement through the library alone: prepare, bind, read every
// column of every row, finalize.
class BareSql {
public:
    BareSql()
    {
        sqlite3_open_v2(QFile::encodeName(platform::databasePath()).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        const QByteArray key = platform::databasePassword().toUtf8();
        sqlite3_key(db_, key.constData(), key.size());
        sqlite3_exec(db_, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    }
    ~BareSql() { sqlite3_close_v2(db_); }

    qint64 run(const QString& sql, const platform::Params& params, const std::function<void(sqlite3_stmt*)>& perRow = {})
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        sqlite3_prepare_v2(db_, text.constData(), text.size(), &st, nullptr);
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params.at(i);
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            } else {
                const QByteArray b = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toUtf8() : v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, b.constData(), b.size(), SQLITE_TRANSIENT);
            }
        }
        qint64 rows = 0;
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            // Every value fetched as the program needs it: numbers as
            // numbers, texts and blobs as bytes with their length.
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    sink += sqlite3_column_int64(st, c);
                    break;
                case SQLITE_FLOAT:
                    sink += qint64(sqlite3_column_double(st, c));
                    break;
                case SQLITE_TEXT:
                    sink += sqlite3_column_text(st, c)[0];
                    sink += sqlite3_column_bytes(st, c);
                    break;
                case SQLITE_BLOB:
                    sink += qint64(reinterpret_cast<quintptr>(sqlite3_column_blob(st, c)));
                    sink += sqlite3_column_bytes(st, c);
                    break;
                default:
                    break;
                }
            }
            if (perRow)
                perRow(st);
        }
        sqlite3_finalize(st);
        return rows;
    }
    sqlite3* handle() const { return db_; }
    /// Keeps the values read from being optimised away.
    qint64 sink = 0;

private:
    sqlite3* db_ = nullptr;
};


}  // namespace orderviewbench
