/*
 * Centres a window by its frame size within the screen area left free by taskbars; without a
 * screen it is not moved.
 */
#include "orders/intake/dialogsupport.h"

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

}  // namespace orders
