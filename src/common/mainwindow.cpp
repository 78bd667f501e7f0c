/*
 * Holds the main window's plain pointer and the start-up windows by class name in statics made on
 * first use, owning neither: a start-up window deleted elsewhere reads back as null, while the
 * main window's pointer stays until setMainWindow changes it.
 */
#include "common/mainwindow.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace common {

namespace {

MainWindow*& current()
{
    static MainWindow* window = nullptr;
    return window;
}

QHash<QString, QPointer<QWidget>>& registry()
{
    static QHash<QString, QPointer<QWidget>> windows;
    return windows;
}

}  // namespace

MainWindow* mainWindow() { return current(); }

void setMainWindow(MainWindow* window) { current() = window; }

QWidget* mainFrame() { return current() ? current()->frameWidget() : nullptr; }

QWidget* startupWindow(const QString& className) { return registry().value(className).data(); }

void registerStartupWindow(const QString& className, QWidget* window) { registry().insert(className, window); }

void forgetStartupWindows() { registry().clear(); }

}  // namespace common
