#pragma once
// Placing the payment dialogs in the middle of the desktop.

class QWidget;

namespace orders {

/// Moves a window to the middle of its screen's available area.
void centreOnDesktop(QWidget* window);

}  // namespace orders
