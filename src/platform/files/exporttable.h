#pragma once
// The table an export writes, and how each of its cells is written: what the
// text writers (export.h) and the workbook writer (xls.h) share.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform {

/// One exported table. A cell is empty when null, a number when it holds a
/// numeric value, text otherwise.
struct ExportTable {
    QStringList titles;
    QList<QVariantList> rows;
    QList<int> widths;  ///< optional column widths in pixels
    QString name;       ///< optional document title (HTML title)
};

/// True for cells written as numbers.
bool isNumberCell(const QVariant& cell);
/// A cell as text: numbers in the general number format, null as empty.
QString exportCellText(const QVariant& cell);

}  // namespace platform
