#pragma once
// Pieces many windows build alike: their push buttons, the
// centred button row, and closing a window that may sit in the main window's
// frame.

#include <QString>

#include <functional>
#include <initializer_list>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace common {

/// A push button named objectName, at least 90 wide, that Enter does not
/// press just because it has the focus.
QPushButton* formButton(const QString& caption, const QString& objectName, QWidget* parent);
/// The buttons side by side in the middle of a row.
QHBoxLayout* centredButtonRow(std::initializer_list<QPushButton*> buttons);

/// Runs write for a settings window's "保存": a failure shows "保存失败！"
/// and leaves the window open; success shows doneText in a box that closes
/// by itself and accepts the window. True when saved.
bool saveAndAccept(QDialog* window, const std::function<void()>& write, const QString& doneText);

/// Closes a window, or the child window frame that holds it.
void closeWindowOrChild(QWidget* window);

}  // namespace common
