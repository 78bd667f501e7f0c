#pragma once
// Excel 97 (BIFF8) workbooks of one sheet, written by us inside an OLE2
// compound file: text cells as LABEL (UTF-16), numbers as NUMBER.

#include "platform/files/exporttable.h"

#include <functional>
#include <memory>

namespace platform {

/// The most rows an Excel 97 sheet holds (titles included).
constexpr int kXlsMaxRows = 65536;
constexpr int kXlsMaxColumns = 256;
/// The most characters a text cell holds (Excel's own limit); longer texts
/// are cut there.
constexpr int kXlsMaxText = 32767;

/// The refusal of a table of rows data rows (titles not counted) that does
/// not fit a sheet.
QString xlsTooManyRowsText(qint64 rows);

/// A workbook built row by row: each row's cells go into the sheet as it
/// comes and its texts into the shared string table; nothing else of a row
/// is kept, so a large export holds the sheet's records, not its rows.
class XlsBuilder {
public:
    /// The titles and widths of head (its rows are not used).
    explicit XlsBuilder(const ExportTable& head);
    ~XlsBuilder();
    XlsBuilder(const XlsBuilder&) = delete;
    XlsBuilder& operator=(const XlsBuilder&) = delete;

    /// Adds a row; once the sheet is full the row is only counted.
    void addRow(const QVariantList& row);
    /// The rows offered so far, added or not.
    qint64 rowsOffered() const;
    /// The BIFF8 "Workbook" stream of the rows added (one sheet named "Sheet1").
    QByteArray workbookStream() const;
    /// Hands the whole .xls file (compound file holding the Workbook stream)
    /// to write, in pieces. False with a Chinese reason when the rows or the
    /// columns do not fit a sheet, or write fails (then write's own reason is
    /// left in error, if it set one).
    bool writeFile(const std::function<bool(const char* data, qint64 size)>& write, QString* error = nullptr) const;

private:
    struct Parts;
    std::unique_ptr<Parts> d_;
};

/// The BIFF8 "Workbook" stream of table (one sheet named "Sheet1").
QByteArray xlsWorkbookStream(const ExportTable& table);
/// The whole .xls file (compound file holding the Workbook stream). False
/// with a Chinese reason when the table does not fit a sheet.
bool xlsFile(const ExportTable& table, QByteArray* file, QString* error = nullptr);

}  // namespace platform
