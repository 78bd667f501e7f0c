/*
 * Closes the surrounding QMdiSubWindow if the parent is one, otherwise the window itself.
 */
#include "admin/formkeys.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace admin {

void closeWindowOrChild(QWidget* window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

}  // namespace admin
