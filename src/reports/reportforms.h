#pragma once
// Controls the report windows build alike.

#include "common/mainwindow.h"

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QMdiSubWindow;
class QSize;
class QWidget;

namespace common {
class ReportGrid;
}

namespace reports {

/// The footer rows of every grid of a report window drawn on yellow.
void yellowFooters(QWidget* window);
/// Every cell of a row of garment lines whose 付款情况 is "未付款" in red.
void unpaidRowsInRed(common::ReportGrid* grid);
/// The grid's columns share out the grid's width in proportion to their
/// widths, never narrower than those (a grid too narrow for them scrolls).
void fitColumnsToWidth(common::ReportGrid* grid);
/// A report dialog opens at size, or at the screen's work area where that is
/// smaller (an invalid size keeps its size), and has a maximise box (the
/// small entry dialogs have none).
void sizeReportDialog(QDialog* dialog, const QSize& size);
/// A report child window covers the main window's work area and has a
/// maximise box.
void showOverWorkArea(QMdiSubWindow* sub);

/// A long-lived dialog of the start-up list with this class name, or one of
/// our own under parent, held by own for the call.
template <class T>
T* startupOrOwn(const QString& className, std::unique_ptr<T>& own, QWidget* parent)
{
    if (T* window = common::startupWindowAs<T>(className))
        return window;
    own = std::make_unique<T>(parent);
    return own.get();
}

/// Brings the open child window with this caption to the front, or makes
/// one with make() over the whole of the main window's client area.
void openChildWindow(common::MainWindow& main, const QString& caption, const std::function<QWidget*()>& make);

}  // namespace reports
