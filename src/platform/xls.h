#pragma once
// Excel 97 (BIFF8) workbooks of one sheet, written by us inside an OLE2
// compound file: text cells as LABEL (UTF-16), numbers as NUMBER.

#include "platform/export.h"

namespace platform {

/// The most rows an Excel 97 sheet holds (titles included).
constexpr int kXlsMaxRows = 65536;
constexpr int kXlsMaxColumns = 256;
/// The most characters a text cell holds (Excel's own limit); longer texts
/// are cut there.
constexpr int kXlsMaxText = 32767;

/// The BIFF8 "Workbook" stream of table (one sheet named "Sheet1").
QByteArray xlsWorkbookStream(const ExportTable& table);
/// The whole .xls file (compound file holding the Workbook stream). False
/// with a Chinese reason when the table does not fit a sheet.
bool xlsFile(const ExportTable& table, QByteArray* file, QString* error = nullptr);

}  // namespace platform
