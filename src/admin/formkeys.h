#pragma once
// Small keyboard helpers for the administration windows: Enter moving the
// focus to a named next control, and the price boxes' character filter.

#include <QObject>
#include <QPointer>
#include <QValidator>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace admin {

/// Enter (or the keypad Enter) in from moves the focus to next.
void enterMovesTo(QWidget* from, QWidget* next);
/// Enter in from clicks button.
void enterPresses(QWidget* from, QAbstractButton* button);

/// Lets only '-', '.' and the digits into a box, typed or pasted.
class PriceCharsValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

/// Closes a window, or the child window frame that holds it.
void closeWindowOrChild(QWidget* window);

}  // namespace admin
