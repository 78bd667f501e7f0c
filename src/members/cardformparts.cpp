/*
 * Shared pieces for the card windows: an event filter that runs an action on leaving a control, a
 * card look-up that turns exceptions into a message, and a builder for rows of radio buttons.
 */
#include "members/cardformparts.h"

#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QWidget>

namespace members {

namespace {

// Watches one widget for loss of focus and passes the event on, so the widget still handles it
// itself.
class LeaveFilter : public QObject {
public:
    LeaveFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && !running_) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                // The action may open a message box or move the focus, which can bring another
                // FocusOut; the flag keeps it from starting again inside itself.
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
    // The box is the filter's parent, so Qt deletes the filter along with it.
    box->installEventFilter(new LeaveFilter(box, std::move(action)));
}

std::optional<CardLookup> lookUpCardShowingError(const QString& typed)
{
    try {
        return lookUpCard(platform::db(), typed);
    } catch (const std::exception& e) {
        seams::error(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

QButtonGroup* radioItems(QGroupBox* box, const QStringList& captions)
{
    auto* group = new QButtonGroup(box);
    group->setObjectName(box->objectName());
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 12, 16, 12);
    int id = 0;
    for (const QString& caption : captions) {
        // Ids follow the caption order, so reordering captions changes what a checked id means to
        // the caller.
        auto* button = new QRadioButton(caption, box);
        group->addButton(button, id++);
        row->addWidget(button, 1);
    }
    return group;
}

}  // namespace members
