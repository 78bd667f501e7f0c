#pragma once
// The daily income and expense book 日常支出记录: an entry written with its
// 收款记录 row, the report's filtered list, the administrator's deletion with
// its compensating ledger row, and the printed A4 report. No widgets here.

#include "common/period.h"
#include "platform/database/database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace members {
struct LedgerStamp;
}

namespace reports {

/// One entry as the operator typed it.
struct CashBookEntry {
    bool income = false;   ///< 收入; otherwise 支出
    QString amount;        ///< typed without sign
    QString payer;         ///< 交款人 or 提款人
    QString handledBy;     ///< 经手人 as typed
    QString description;   ///< 收入说明 or 支出说明
};

/// Why an entry cannot be saved; the control that gets the focus.
struct CashBookEntryProblem {
    enum class Field { Amount, Payer } field = Field::Amount;
    QString message;
};

/// The entry with every text trimmed at both ends.
CashBookEntry trimmed(const CashBookEntry& entry);
/// The first problem of a trimmed entry: empty amount, empty payer, then an
/// amount that is not a plain non-negative number; nothing when it can be saved.
std::optional<CashBookEntryProblem> checkCashBookEntry(const CashBookEntry& entry);
/// The stored amount: the typed one rounded to fen, negated for an expense.
/// Call only for an entry that passed the check.
double signedAmount(const CashBookEntry& entry);

/// Writes a checked, trimmed entry: the book row and its 收款记录 row of kind
/// "日常收支-" + description, with the same signed amount, in one transaction.
void SaveCashBookEntry(platform::Database& db, const CashBookEntry& entry, const members::LedgerStamp& stamp);

/// Columns of the book whose earlier values the pick lists offer.
enum class CashBookColumn { Payer, HandledBy, Description };
/// Every distinct value of the column once, in ascending order (empty values left out).
QStringList cashBookValues(platform::Database& db, CashBookColumn column);

/// The report's conditions; a text filter is nullopt while its box reads "查询全部".
struct CashBookFilter {
    common::Period period = common::Period::everyDay();
    enum class Kind { All, Income, Expense } kind = Kind::All;
    std::optional<QString> description;
    std::optional<QString> payer;
};

/// Every column of the matching book rows (rowid as 行号), by 提款人 then 日期; the
/// texts compare without regard to ASCII letter case.
platform::BoundQuery cashBookQuery(const CashBookFilter& filter);

/// The administrator's deletion of one book row (by rowid), in one
/// transaction: the 收款记录 row "收入/支出记录删除" of the opposite amount,
/// then the book row. False when the row is no longer there (nothing written).
bool DeleteCashBookEntry(platform::Database& db, qint64 rowId, const members::LedgerStamp& stamp);

}  // namespace reports
