#pragma once
// Controls the points history and the active customers build alike.

#include <QString>

class QWidget;

namespace common {
class ReportGrid;
}

namespace reports {


/// The grid's footer row drawn on yellow, its columns sharing the grid's
/// width, and the hint on its titles.
void dressCustomerGrid(common::ReportGrid* grid);

}  // namespace reports
