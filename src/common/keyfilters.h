#pragma once
// Edit behaviours shared by the windows: Enter moving the focus on, and the
// three filters that keep price, quantity and amount fields free of unwanted
// characters (typed, composed by an input method, pasted or dropped).

#include <QString>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace common {

/// Enter (either Enter key, any shift state) in edit moves the focus to next.
void EnterMovesFocus(QWidget* edit, QWidget* next);
/// Enter in the last field of a window presses the window's main button.
void EnterMovesFocus(QWidget* edit, QAbstractButton* button);
/// Enter in edit runs action (for windows whose next step is not a control).
void EnterMovesFocus(QWidget* edit, std::function<void()> action);

/// Prices and quantities: digits, '-' and '.', at most ten digits before the point.
void NumericKeyFilter(QLineEdit* edit);
/// Whole numbers such as copies and tag numbers: digits only.
void DigitsKeyFilter(QLineEdit* edit);
/// Amounts: digits and '.' (allowMinus also lets '-' pass), at most ten
/// digits before the point.
void DecimalKeyFilter(QLineEdit* edit, bool allowMinus = false);

/// The characters each filter lets into a field (control keys such as
/// Backspace, Enter and the clipboard shortcuts keep their normal meaning).
bool numericCharAllowed(QChar c);
bool digitsCharAllowed(QChar c);
bool decimalCharAllowed(QChar c, bool allowMinus = false);

}  // namespace common
