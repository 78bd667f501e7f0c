#pragma once
// Grid export: asks for a file, writes TXT, CSV, HTML, RTF or XLS, reports
// "导出数据成功！" and opens the file. Callers that are for the administrator
// only call RequireAdministrator first.

#include "platform/files/export.h"

#include <QString>

namespace common {

class ReportGrid;

/// The save dialog's filter; the entries pick the format in this order.
inline const QString kExportFilter = QStringLiteral("文本|*.TXT|CSV|*.CSV|HTML|*.HTM|RTF|*.RTF|EXCEL表格|*.XLS");

/// The format and extension of a filter entry (1 to 5); the Excel entry for
/// anything else.
platform::ExportFormat exportFormatForFilter(int filterIndex);
QString exportExtension(platform::ExportFormat format);
/// Appends "." and the extension unless the name already ends with it
/// (compared without regard to case).
QString withExportExtension(const QString& path, platform::ExportFormat format);

/// Exports every row and visible column of grid, then opens the file unless
/// openAfterwards is false. The rows are read and written as long work
/// (RunLongJob): the window keeps painting behind a progress dialog. False
/// when cancelled or failed.
bool ExportGrid(ReportGrid& grid, const QString& defaultFileName, bool openAfterwards = true);

}  // namespace common
