#pragma once
// "When the card box is left": runs a look-up when the focus moves from a box
// to another control of the same window (not when a message box or another
// window takes it, and never while the look-up itself runs).

#include <functional>

class QWidget;

namespace members {

void RunWhenLeft(QWidget* box, std::function<void()> action);

}  // namespace members
