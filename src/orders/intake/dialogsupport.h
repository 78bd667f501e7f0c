#pragma once
// Small things the payment dialogs share: the key filters of their amount
// boxes and placing a dialog in the middle of the desktop.
//
//   Numeric: only Backspace, '-', '.' and digits are typed; every other
//            character, Enter included, is swallowed.
//   Decimal: control characters, code 255, digits and '.' are typed.
// Keys that type nothing (arrows, Home, Delete) and Escape always pass.
// Enter runs onEnter when one is set, in either mode.

#include <QObject>

#include <functional>

class QWidget;

namespace orders {

/// Moves a window to the middle of its screen's available area.
void centreOnDesktop(QWidget* window);

class AmountKeyFilter : public QObject {
    Q_OBJECT
public:
    enum class Mode { Numeric, Decimal };
    AmountKeyFilter(Mode mode, QObject* parent = nullptr);

    /// Installs a filter on the box; returns it (owned by the box).
    static AmountKeyFilter* install(QObject* box, Mode mode, std::function<void()> onEnter = {});
    /// True when the typed character passes in this mode.
    static bool allows(Mode mode, QChar c);

    std::function<void()> onEnter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Mode mode_;
};

}  // namespace orders
