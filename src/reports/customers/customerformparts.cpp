#include "reports/customers/customerformparts.h"

#include "common/reportgrid.h"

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
    if (auto* footer = grid->findChild<QWidget*>(QStringLiteral("footer"))) {
        QPalette palette = footer->palette();
        palette.setColor(QPalette::Button, QColor(255, 255, 0));
        footer->setPalette(palette);
    }
    grid->view()->horizontalHeader()->setStretchLastSection(true);
    grid->view()->horizontalHeader()->setToolTip(QStringLiteral("单击列头可实现排序"));
}

}  // namespace reports
