#pragma once
// Reading an .xls workbook back through FreeXL, cell by cell, with the kind of
// each cell, so a test sees whether a figure was written as a number.

#include <QList>
#include <QString>

#include <freexl.h>

namespace testing {

struct XlsCell {
    int type = FREEXL_CELL_NULL;  ///< FREEXL_CELL_TEXT (shared strings too), _INT, _DOUBLE or _NULL
    QString text;
    double number = 0;
};

/// The first sheet's cells, row by row; ok is false when the file does not read.
QList<QList<XlsCell>> readXls(const QString& path, bool* ok);

}  // namespace testing
