#pragma once
// Reading one worksheet of an Excel 97-2003 workbook (.xls) as text, through
// FreeXL: row 1 holds the column titles, the rows below the data.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace platform {

class Database;

/// The sheet read when the operator leaves the sheet name empty.
inline const QString kDefaultSheetName = QStringLiteral("sheet1");

/// Told how far a long job has come: done of total steps.
using ProgressFn = std::function<void(int done, int total)>;

/// One data row: its row number in the sheet (the title row is 1) and the
/// cells of the wanted columns, in the order they were asked for.
struct SheetRow {
    int number = 0;
    QStringList cells;
};

struct SheetTable {
    QString sheetName;  ///< as the workbook spells it
    QStringList columns;  ///< the titles asked for
    QVector<SheetRow> rows;  ///< rows where at least one wanted cell holds text

    /// The cell of a row under a title asked for; empty when unknown.
    QString cell(const SheetRow& row, const QString& column) const;
};

/// Text of a number cell: whole numbers in digits only (a card 1001 reads
/// "1001", a phone 13800000001 whole), other numbers in the general format.
QString sheetNumberText(double value);

/// A key that compares as SQLite's NOCASE does: ASCII letters in lower case.
QString nocaseKey(const QString& text);

/// The first column of every row of a query, as nocaseKey gives them.
QSet<QString> nocaseKeysOf(Database& db, const QString& sql);

/// The texts that occur more than once (letter case ignored, empty texts
/// left out), each once, as first spelt, in the order they first occur.
QStringList repeatedTexts(const QStringList& texts);

/// Items for a refusal message, each followed by "。". A very long list is
/// cut after the first hundred and ends with how many there are.
QString listForMessage(const QStringList& items);

/// Reads the worksheet named sheetName (letter case ignored; "sheet1" when
/// empty) of the workbook at path. Every cell is read as text and trimmed
/// once. columns are the titles the caller needs, all of which row 1 must
/// hold (trimmed, exact); other columns are ignored. Rows whose wanted cells
/// are all empty are left out. Returns false with a Chinese reason in error
/// when the file is missing, is not a readable .xls workbook, has no such
/// sheet, or lacks a title.
bool ImportSheet(const QString& path, const QString& sheetName, const QStringList& columns, SheetTable* table,
                 QString* error, const ProgressFn& progress = {});

}  // namespace platform
