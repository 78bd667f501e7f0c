/*
 * Runs a callback when a widget loses the focus, using an event filter that is a child of the
 * widget and so is destroyed with it.
 */
#include "members/leavebox.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace members {

namespace {

class LeaveFilter : public QObject {
public:
    LeaveFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && !running_) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                // The action may open a message box or move the focus itself; the flag keeps the
                // focus losses this causes from starting it again.
                running_ = true;
                action_();
                running_ = false;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
    bool running_ = false;
};

}  // namespace

void RunWhenLeft(QWidget* box, std::function<void()> action)
{
    box->installEventFilter(new LeaveFilter(box, std::move(action)));
}

}  // namespace members
