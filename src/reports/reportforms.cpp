#include "reports/reportforms.h"

#include "common/reportgrid.h"
#include "retail/retailforms.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QMenu>

namespace reports {

QDateEdit* reportDatePicker(const QString& objectName, QWidget* parent)
{
    return retail::namedDatePicker(objectName, parent);
}

Period periodOf(const QDateEdit* from, const QDateEdit* to, const QCheckBox* allDates)
{
    if (allDates && allDates->isChecked())
        return Period::everyDay();
    return Period::days(from->date(), to->date());
}

void addGridMenuItem(common::ReportGrid* grid, const QString& menuName, const QString& itemName,
                     const QString& caption, const std::function<void()>& action)
{
    grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid->view(), &QWidget::customContextMenuRequested, grid, [=](const QPoint& at) {
        QMenu menu(grid);
        menu.setObjectName(menuName);
        menu.addAction(caption, grid, action)->setObjectName(itemName);
        menu.exec(grid->view()->viewport()->mapToGlobal(at));
    });
}

}  // namespace reports
