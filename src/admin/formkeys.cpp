#include "admin/formkeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QWidget>

namespace admin {

namespace {

class EnterFilter : public QObject {
public:
    EnterFilter(QWidget* from, std::function<void()> action) : QObject(from), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                action_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

}  // namespace

void enterMovesTo(QWidget* from, QWidget* next)
{
    QPointer<QWidget> target(next);
    from->installEventFilter(new EnterFilter(from, [target] {
        if (target)
            target->setFocus(Qt::TabFocusReason);
    }));
}

void enterPresses(QWidget* from, QAbstractButton* button)
{
    QPointer<QAbstractButton> target(button);
    from->installEventFilter(new EnterFilter(from, [target] {
        if (target && target->isEnabled())
            target->click();
    }));
}

QValidator::State PriceCharsValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    for (const QChar c : input) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return Invalid;
    }
    return Acceptable;
}

void closeWindowOrChild(QWidget* window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

}  // namespace admin
