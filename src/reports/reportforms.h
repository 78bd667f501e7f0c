#pragma once
// Controls the report windows build alike.

#include "reports/takings/takings.h"

#include <QString>

#include <functional>

class QCheckBox;
class QDateEdit;
class QWidget;

namespace common {
class ReportGrid;
}

namespace reports {

/// A date picker with a drop-down calendar, named objectName, set to today.
QDateEdit* reportDatePicker(const QString& objectName, QWidget* parent);
/// The period two pickers and the "查询全部日期" box stand for.
Period periodOf(const QDateEdit* from, const QDateEdit* to, const QCheckBox* allDates);
/// Lets the right mouse button on the grid open a menu with one item
/// (objectName itemName), which runs action.
void addGridMenuItem(common::ReportGrid* grid, const QString& menuName, const QString& itemName,
                     const QString& caption, const std::function<void()>& action);

}  // namespace reports
