#include "platform/helpers/waitbox.h"

#include <QProgressDialog>

namespace platform {

void setUpWaitBox(QProgressDialog& box)
{
    box.setWindowTitle(QStringLiteral("请稍候"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setCancelButton(nullptr);
    box.setMinimumDuration(0);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setWindowFlags(box.windowFlags() & ~Qt::WindowCloseButtonHint);
}

}  // namespace platform
