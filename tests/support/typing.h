#pragma once
// Typing into a widget as a keyboard does: one key press and release per
// character, with the character's key code (letters and digits) or
// Qt::Key_unknown (Chinese, punctuation), so key filters see what a person types.

#include <QString>

class QWidget;

namespace testing {

void typeText(QWidget* widget, const QString& text);

}  // namespace testing
