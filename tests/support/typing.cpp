/*
 * Sends key events straight to a widget, one character after another, whether or not it has the
 * focus.
 */
#include "typing.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace testing {

void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        // Qt's letter codes are the capitals: "a" gives key 65 but keeps its text.
        const int key = c.isLetterOrNumber() && c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

}  // namespace testing
