#pragma once
// Writers of exported tables: tab-separated text, CSV, HTML, RTF and Excel 97
// workbooks. They take plain titles and rows (no widgets) and write the file
// atomically: a failed write leaves nothing under the chosen name.

#include "platform/files/exporttable.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

enum class ExportFormat { Text, Csv, Html, Rtf, Xls };

/// Tab-separated UTF-8 (with BOM), titles first, CRLF line ends; tabs and
/// line breaks inside a cell become spaces.
QByteArray textExport(const ExportTable& table);
/// Comma-separated UTF-8 with BOM, quoted where needed, CRLF line ends.
QByteArray csvExport(const ExportTable& table);
/// A UTF-8 HTML page with one table, titles in the head row.
QByteArray htmlExport(const ExportTable& table);
/// An RTF document with one table; non-ASCII text as \uN? escapes.
QByteArray rtfExport(const ExportTable& table);

/// Writes table to path in format through the durable write (a hidden
/// temporary file that replaces path only when complete, durablefile.h).
/// False with a Chinese reason in error otherwise, the reason and the file's
/// name as writeFileDurably gives them.
bool writeExport(const QString& path, ExportFormat format, const ExportTable& table, QString* error = nullptr);

/// Hands every row, in order, to the function it is given.
using ExportRowSource = std::function<void(const std::function<void(const QVariantList&)>&)>;
/// Like writeExport, with the titles, widths and name from head and the rows
/// read from rows one at a time and written as they come (a workbook keeps
/// only its cell records until it is written). knownRows, when not negative,
/// is how many rows will come: a workbook they cannot fit is refused before
/// any row is read. An exception from rows leaves nothing under path.
bool writeExportRows(const QString& path, ExportFormat format, const ExportTable& head, const ExportRowSource& rows,
                     QString* error = nullptr, qint64 knownRows = -1);

}  // namespace platform
