#pragma once
// How a subsystem reaches the main window without knowing it: menu command
// handlers, child windows by caption, main commands, the display settings the
// settings windows change, and the long-lived windows made at start.

#include <QList>
#include <QString>

#include <functional>

class QMdiSubWindow;
class QWidget;

namespace common {

class MainWindow {
public:
    virtual ~MainWindow() = default;

    /// The frame itself, as parent for dialogs.
    virtual QWidget* frameWidget() = 0;

    /// Gives a menu command (object name such as "N15") its handler. Items
    /// without one stay disabled.
    virtual void setCommand(const QString& name, std::function<void()> handler) = 0;
    /// Runs a menu command as if chosen; nothing (false) while it is disabled.
    virtual bool InvokeMainCommand(const QString& name) = 0;

    /// Finds an open child window with exactly this caption; restores,
    /// enables, shows and focuses it. False when there is none.
    virtual bool ActivateChildByCaption(const QString& caption) = 0;
    /// Adds a child window with the given caption; it is deleted when closed.
    virtual QMdiSubWindow* addChild(QWidget* window, const QString& caption) = 0;
    virtual QList<QWidget*> childWindows() const = 0;

    /// Hook run by the close flow after the automatic copy.
    virtual void setExitPromptHandler(std::function<void(bool copied)> handler) = 0;
    /// Ends the program without the exit question and the automatic copy.
    virtual void terminateWithoutBackup() = 0;

    /// Display settings changed by the settings windows, applied at once.
    virtual void setShopName(const QString& shopName) = 0;
    virtual void setMarqueeText(const QString& text) = 0;
    virtual bool loadBackground(const QString& path) = 0;
};

/// The program's main window, or null (before it is made, and in tests of
/// single windows).
MainWindow* mainWindow();
void setMainWindow(MainWindow* window);
/// The main window's frame as parent for dialogs, or null.
QWidget* mainFrame();

/// The long-lived windows made at start, by class name ("Tdayinfenshu").
QWidget* startupWindow(const QString& className);
void registerStartupWindow(const QString& className, QWidget* window);
/// Forgets every registered window (it does not delete them).
void forgetStartupWindows();

template <class T>
T* startupWindowAs(const QString& className)
{
    return qobject_cast<T*>(startupWindow(className));
}

/// Shows the long-lived dialog of this class name modally; where none was
/// made at start (tests of single windows), a new one under parent.
template <class T>
void execStartupWindow(const QString& className, QWidget* parent)
{
    if (T* made = startupWindowAs<T>(className)) {
        made->exec();
        return;
    }
    T window(parent);
    window.exec();
}

}  // namespace common
