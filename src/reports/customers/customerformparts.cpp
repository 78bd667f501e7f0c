#include "reports/customers/customerformparts.h"

#include "common/reportgrid.h"
#include "reports/reportforms.h"

#include <QDateEdit>
#include <QHeaderView>

namespace reports {

QDateEdit* customerDatePicker(const QString& objectName, QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(objectName);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

void dressCustomerGrid(common::ReportGrid* grid)
{
    yellowFooter(grid);
    fitColumnsToWidth(grid);
    grid->view()->horizontalHeader()->setToolTip(QStringLiteral("单击列头可实现排序"));
}

}  // namespace reports
