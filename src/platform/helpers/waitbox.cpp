#include "platform/helpers/waitbox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <atomic>

namespace platform {

namespace {

std::atomic<long long> boundMs{30000};

// Keeps a wait box up against the operator's ways of closing a window: Esc,
// and the window manager's close request (its close button, Alt+F4), which
// arrives as a spontaneous close. The program's own close() is let through
// (a quit closes every window; the end's wait shows its box again).
class StaysUp : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();  // no shortcut either
            return true;
        }
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void setUpWaitBox(QProgressDialog& box)
{
    box.setWindowTitle(QStringLiteral("请稍候"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setCancelButton(nullptr);
    box.setMinimumDuration(0);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setWindowFlags(box.windowFlags() & ~Qt::WindowCloseButtonHint);
    box.installEventFilter(new StaysUp(&box));
}

std::chrono::milliseconds endWaitBound() { return std::chrono::milliseconds(boundMs.load()); }

void setEndWaitBound(std::chrono::milliseconds bound) { boundMs = bound.count(); }

QString stuckFileText(const QString& file)
{
    return QStringLiteral("“%1”\n还没有写完：它所在的磁盘或网络共享可能已停止响应。\n"
                          "不再等待则立即退出程序：这个文件不会写入，原有的文件保持不变。")
        .arg(QDir::toNativeSeparators(file));
}

bool waitAtTheEnd(QProgressDialog& box, const std::function<QString()>& text, const std::function<QString()>& stuck)
{
    bool overdue = endWaitBound().count() <= 0;
    bool stopped = false;
    bool offered = false;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&overdue] { overdue = true; });
    if (!overdue)
        bound.start(endWaitBound());
    box.show();
    for (QString now = text(); !now.isEmpty() && !stopped; now = text()) {
        const QString why = overdue ? stuck() : QString();
        const QString label = why.isEmpty() ? now : now + QStringLiteral("\n\n") + why;
        if (box.labelText() != label)
            box.setLabelText(label);
        if (!why.isEmpty() && !offered) {
            // The one way out of a write that may never end.
            offered = true;
            auto* out = new QPushButton(QString::fromUtf8(kStopWaitingText));
            out->setObjectName(QLatin1String(kStopWaitingButton));
            QObject::connect(out, &QPushButton::clicked, [&stopped] { stopped = true; });
            box.setCancelButton(out);  // its Esc shortcut is kept off by the filter
            box.adjustSize();
        }
        if (!box.isVisible())
            box.show();  // a quit closes every window
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return !stopped;
}

}  // namespace platform
