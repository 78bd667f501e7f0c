#pragma once
// The report windows as the operator reads them at 1366 x 768: a shop with a
// few days' business in every table they read, and what a report grid hides.

#include "platform/database/database.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace common {
class ReportGrid;
}

namespace testing {

/// A few days' business in every table the report windows read, with phone
/// numbers, names and amounts as long as a shop has them.
void fillReportShop(platform::Database& db);

/// A report dialog made as its opener makes it (the performance details over
/// every day and salesperson), by class name; null for an unknown name.
QWidget* makeReportDialog(const QString& className, QWidget* parent);

/// What a report grid hides from the operator, each as "name grid title fault":
/// a title or footer caption cut, a phone number cut, a money column or a
/// footer cell out of sight, a footer row not painted yellow, a sideways scroll.
QStringList reportGridFaults(const QString& name, common::ReportGrid* grid);

/// The grid's footer row as painted is yellow (a little way in from its left end).
bool footerPaintedYellow(common::ReportGrid* grid);

}  // namespace testing
