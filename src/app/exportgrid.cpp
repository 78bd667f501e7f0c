#include "app/exportgrid.h"

#include "app/reportgrid.h"

namespace app {

bool ExportGrid(ReportGrid& grid, const QString& defaultFileName)
{
    // Filled in with the export writers.
    (void)grid;
    (void)defaultFileName;
    return false;
}

}  // namespace app
