/*
 * Gives customer report grids one common look; the column fitting acts on the columns, so set
 * those before calling.
 */
#include "reports/customers/customerformparts.h"

#include "common/formparts.h"
#include "common/reportgrid.h"
#include "reports/reportforms.h"

#include <QHeaderView>

namespace reports {

void dressCustomerGrid(common::ReportGrid* grid)
{
    common::yellowFooter(grid);
    fitColumnsToWidth(grid);
    grid->view()->horizontalHeader()->setToolTip(QStringLiteral("单击列头可实现排序"));
}

}  // namespace reports
