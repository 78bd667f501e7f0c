#pragma once
// Pieces the administration windows build alike: their push buttons, the
// centred button row, and closing a window that may sit in the main window's
// frame.

#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace admin {

/// A push button named objectName, at least 90 wide, that Enter does not
/// press just because it has the focus.
QPushButton* formButton(const QString& caption, const QString& objectName, QWidget* parent);
/// The buttons side by side in the middle of a row.
QHBoxLayout* centredButtonRow(std::initializer_list<QPushButton*> buttons);

/// Closes a window, or the child window frame that holds it.
void closeWindowOrChild(QWidget* window);

}  // namespace admin
