#pragma once
// Controls the points history and the active customers build alike.

#include <QString>

class QDateEdit;
class QWidget;

namespace common {
class ReportGrid;
}

namespace reports {

/// A date picker named objectName showing ISO days, with its calendar.
QDateEdit* customerDatePicker(const QString& objectName, QWidget* parent);

/// The grid's footer row drawn on yellow, its columns sharing the grid's
/// width, and the hint on its titles.
void dressCustomerGrid(common::ReportGrid* grid);

}  // namespace reports
