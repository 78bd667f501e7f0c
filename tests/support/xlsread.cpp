/*
 * Opens an .xls file through FreeXL, selects its first worksheet and copies the cells into rows of
 * XlsCell. The ok flag starts false, turns true once the sheet's dimensions are known and falls
 * back to false if a cell cannot be fetched, so callers must look at it before they trust the
 * rows.
 */
#include "xlsread.h"

#include <QFile>

namespace testing {

QList<QList<XlsCell>> readXls(const QString& path, bool* ok)
{
    QList<QList<XlsCell>> out;
    *ok = false;
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        freexl_close(handle);
        return out;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(handle, 0) == FREEXL_OK && freexl_worksheet_dimensions(handle, &rows, &cols) == FREEXL_OK) {
        *ok = true;
        for (unsigned int r = 0; r < rows; ++r) {
            QList<XlsCell> row;
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                XlsCell cell;
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                    *ok = false;
                    continue;
                }
                // A text from the shared string table is a text like any other.
                cell.type = v.type == FREEXL_CELL_SST_TEXT ? FREEXL_CELL_TEXT : v.type;
                // At most one of text and number is filled; a cell of another kind keeps both
                // defaults and shows itself by type alone.
                if (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT)
                    cell.text = QString::fromUtf8(v.value.text_value);
                else if (v.type == FREEXL_CELL_DOUBLE)
                    cell.number = v.value.double_value;
                else if (v.type == FREEXL_CELL_INT)
                    cell.number = v.value.int_value;
                row << cell;
            }
            out << row;
        }
    }
    freexl_close(handle);
    return out;
}

}  // namespace testing
