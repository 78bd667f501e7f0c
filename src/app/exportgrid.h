#pragma once
// Grid export: asks for a file, writes TXT, CSV, HTML, RTF or XLS, reports
// "导出数据成功！" and opens the file.

#include <QString>

namespace app {

class ReportGrid;

/// Exports every row and visible column of grid. False when cancelled or failed.
bool ExportGrid(ReportGrid& grid, const QString& defaultFileName);

}  // namespace app
