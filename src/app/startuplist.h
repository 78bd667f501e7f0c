#pragma once
// The long-lived windows made once at start, in their fixed order, and kept
// until the program ends.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace app {

struct StartupEntry {
    int number;
    QString className;
    QString caption;
    /// Makes the window; empty while that window is not part of the program yet.
    std::function<QWidget*()> create;
};

/// Entries 3 to 48 (the data module and the main window come first, made by main).
const QList<StartupEntry>& startupList();
/// Makes every window of the list that has a maker, in order.
void createStartupWindows();
/// Deletes them again (end of the program, tests).
void destroyStartupWindows();
/// The window made for a class name, or null.
QWidget* startupWindow(const QString& className);

template <class T>
T* startupWindowAs(const QString& className)
{
    return qobject_cast<T*>(startupWindow(className));
}

}  // namespace app
