/*
 * Wraps Qt's event delivery so that a std::exception from a handler is reported and the event
 * returns as not handled; other exception types pass through.
 */
#include "common/guardedapplication.h"

#include "common/windowhelpers.h"

#include <exception>

namespace common {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportReadError(QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace common
