#include "orders/intake/dialogsupport.h"

#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

namespace orders {

void centreOnDesktop(QWidget* window)
{
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = window->frameGeometry().size();
        window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    }
}

AmountKeyFilter::AmountKeyFilter(Mode mode, QObject* parent) : QObject(parent), mode_(mode) {}

AmountKeyFilter* AmountKeyFilter::install(QObject* box, Mode mode, std::function<void()> onEnter)
{
    auto* filter = new AmountKeyFilter(mode, box);
    filter->onEnter = std::move(onEnter);
    box->installEventFilter(filter);
    return filter;
}

bool AmountKeyFilter::allows(Mode mode, QChar c)
{
    const ushort code = c.unicode();
    if (c.isDigit() && code < 128)
        return true;
    if (c == QLatin1Char('.'))
        return true;
    if (mode == Mode::Numeric)
        return c == QLatin1Char('-') || code == 8;
    return code < 32 || code == 255;
}

bool AmountKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (onEnter) {
            onEnter();
            return true;
        }
        return mode_ == Mode::Numeric;
    }
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Escape)
        return false;
    const QString text = key->text();
    if (text.isEmpty() || key->key() == Qt::Key_Delete)
        return false;
    for (const QChar c : text) {
        if (!allows(mode_, c))
            return true;
    }
    return false;
}

}  // namespace orders
