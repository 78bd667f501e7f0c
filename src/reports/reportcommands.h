#pragma once
// The main-window commands of the reports, the histories and the cash book.

namespace common {
class MainWindow;
}

namespace reports {

/// Gives the report menu items and tool buttons their handlers.
void installReportCommands(common::MainWindow& main);

/// One install function per group of report windows, each in its own file.
void installTakingsCommands(common::MainWindow& main);      // takings, settlement, unpaid
void installCashBookCommands(common::MainWindow& main);     // daily income and expense
void installOrderViewCommands(common::MainWindow& main);    // overview, order history, cancellations
void installPerformanceCommands(common::MainWindow& main);  // salesperson performance and its details
void installCustomerCommands(common::MainWindow& main);     // points history, active customers

}  // namespace reports
