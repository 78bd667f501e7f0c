#pragma once
// Closing an administration window that may sit in the main window's frame.

class QWidget;

namespace admin {

/// Closes a window, or the child window frame that holds it.
void closeWindowOrChild(QWidget* window);

}  // namespace admin
