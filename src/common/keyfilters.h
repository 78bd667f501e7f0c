#pragma once
// Key behaviours shared by the windows: Enter moving the focus on, pressing
// a window's main button or running its next step, the
// counter's Enter, Tab and Esc, the pickers' way from filter box to list, and
// the three filters that keep price, quantity and amount fields free of
// unwanted characters (typed, composed by an input method, pasted or dropped).

#include <QString>

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QComboBox;
class QObject;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace common {

/// Enter (either Enter key, any shift state) in edit moves the focus to next,
/// and only that: a button given as next gets the focus and is not pressed
/// (a second Enter presses it, through the counter's keys).
void EnterMovesFocus(QWidget* edit, QWidget* next);
/// Enter in edit presses button at once when it is enabled (the last field
/// of a window and its 保存).
void EnterClicks(QWidget* edit, QAbstractButton* button);
/// Enter in edit runs action (for windows whose next step is not a control).
void EnterRuns(QWidget* edit, std::function<void()> action);
/// Ctrl+Enter in a multi-line box types a line break, while Enter goes on
/// doing what EnterMovesFocus and the like made it do (call after them).
void CtrlEnterBreaksLine(QPlainTextEdit* memo);

/// The counter's keys for every window, installed once on the application:
/// Enter on a focused push or tool button presses it; Tab leaves a read-only
/// grid instead of moving between its cells; Esc closes an MDI child window
/// the way its 退出 button does, and a window marked by closeOnEsc (unless
/// EscapeFirst took it). Esc in a grid cell being edited only ends the edit.
void installCounterKeys(QObject* application);
/// Esc closes this top-level window too (a window that stands beside the
/// main window rather than inside it; dialogs close on Esc by themselves).
void closeOnEsc(QWidget* window);

/// Esc anywhere in window (an MDI child or a dialog) first calls handled(); when it
/// returns true the key is spent there (a panel open in the window closed)
/// and the window stays open.
void EscapeFirst(QWidget* window, std::function<bool()> handled);

/// A live search box is emptied whenever the focus goes into it (by a click,
/// Tab or the program), not when its window comes back to the front.
void EmptiedOnEntering(QLineEdit* box);

/// A picker's filter box above its list: Enter or Down in the box moves the
/// focus into the list, onto its first row when none is current.
void FilterLeadsToList(QWidget* filter, QAbstractItemView* list);
/// Enter on a row of list chooses it: choose gets the current row (none: nothing).
void EnterChoosesRow(QAbstractItemView* list, std::function<void(int row)> choose);

/// Prices and quantities: digits, '-' and '.', at most ten digits before the point.
void NumericKeyFilter(QLineEdit* edit);
/// Whole numbers such as copies and tag numbers: digits only.
void DigitsKeyFilter(QLineEdit* edit);
/// Amounts: digits and '.' (allowMinus also lets '-' pass), at most ten
/// digits before the point.
void DecimalKeyFilter(QLineEdit* edit, bool allowMinus = false);

/// A number box with a list of choices (discounts): what is typed stays as
/// typed; the list never completes "8" into "8.5" or "1" into "10".
/// Call after the box is made editable.
void NoInlineCompletion(QComboBox* box);

/// The characters each filter lets into a field (control keys such as
/// Backspace, Enter and the clipboard shortcuts keep their normal meaning).
bool numericCharAllowed(QChar c);
bool digitsCharAllowed(QChar c);
bool decimalCharAllowed(QChar c, bool allowMinus = false);

}  // namespace common
