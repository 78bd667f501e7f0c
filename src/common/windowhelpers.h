#pragma once
// Small behaviours every window shares.

#include <QString>
#include <QStringList>

#include <functional>

class QPushButton;
class QWidget;

namespace common {

/// The commonest administrator refusal.
inline const QString kAdminOnly = QStringLiteral("只有系统管理员有此权限！请用系统管理员身份登陆后进行操作！");

/// Runs work in one transaction on the application's connection. On any
/// error: rolls back, shows the error's own message in a plain box captioned
/// with the application title, and returns false. True after the commit.
bool RunInTransaction(const std::function<void()>& work);

/// True for the administrator "0001"; otherwise shows message (error icon)
/// under title and returns false.
bool RequireAdministrator(const QString& message = kAdminOnly, const QString& title = QStringLiteral("提示"));

/// Runs a window's read (its load at showing, a refresh). A database error
/// (busy beyond its timeout, a damaged page, a missing table) is shown as a
/// message and false returned; the window keeps what it showed.
bool ReadOrReport(const std::function<void()>& read);
/// The message for a read that failed, shown in one box captioned "错误".
void ReportReadError(const QString& detail);

/// Asks up to three OK/Cancel questions; true only when none was cancelled.
bool ConfirmThreeTimes(const QString& first, const QString& second, const QString& third,
                       const QString& title = QStringLiteral("提示"));
/// The same, each box with its own title (titles[0] for the first question…).
bool ConfirmThreeTimes(const QString& first, const QString& second, const QString& third, const QStringList& titles);

/// A push button named objectName, at least 30 px high, with auto-default off.
QPushButton* pushButton(const QString& objectName, const QString& caption, QWidget* parent);

/// Moves a window to the middle of its screen's available area.
void centreOnDesktop(QWidget* window);
/// Moves a window that is not a dialog to the middle of its parent's window,
/// as a dialog stands when it opens, kept within the screen's available
/// area; to the middle of the screen when it has no parent.
void centreOnParentWindow(QWidget* window);

/// The success box titled "提示" that closes itself after 1.5 s (only that
/// box, never another one titled "提示"); the caller goes on as after OK.
void CloseInfoBoxLater(const QString& text);

/// Restores, enables, shows and focuses the main window's open child window
/// with exactly this caption. False when there is none, no main window, or
/// the caption is empty; the caller then creates the window.
bool ActivateChildByCaption(const QString& caption);

/// Runs a main-menu command (object name such as "N15") as if chosen in the
/// menu. Does nothing and returns false while the item is disabled.
bool InvokeMainCommand(const QString& name);

}  // namespace common
