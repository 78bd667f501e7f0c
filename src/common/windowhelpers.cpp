/*
 * Wraps steps that windows repeat: running database work with errors turned into message boxes,
 * asking for confirmation, checking for the administrator, placing windows and reaching the main
 * window. Failed database work and a refused administrator check are shown here and come back as
 * false, so callers need only stop. The calls that go through the main window return false without
 * a message when there is none.
 */
#include "common/windowhelpers.h"

#include "common/longjob.h"
#include "common/mainwindow.h"
#include "common/session.h"
#include "platform/database/database.h"
#include "platform/helpers/seams.h"

#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace common {

bool RunInTransaction(const std::function<void()>& work)
{
    // Refused before work runs, so nothing has been changed when this returns false.
    if (LongJobRunning()) {
        seams::plain(QStringLiteral("正在处理数据，请稍候再试。"));
        return false;
    }
    try {
        platform::db().runInTransaction(work);
        return true;
    } catch (const std::exception& e) {
        seams::plain(QString::fromUtf8(e.what()));
        return false;
    }
}

bool ReadOrReport(const std::function<void()>& read)
{
    // Opens no transaction and does not check for a long job. Whatever read changed before
    // throwing stays changed, so a read should update its window only after its last query.
    try {
        read();
        return true;
    } catch (const std::exception& e) {
        ReportReadError(QString::fromUtf8(e.what()));
        return false;
    }
}

void ReportReadError(const QString& detail)
{
    seams::error(QStringLiteral("读取数据时出错，请稍后重试！\n") + detail, QStringLiteral("错误"));
}

bool RequireAdministrator(const QString& message, const QString& title)
{
    if (isAdministrator())
        return true;
    seams::error(message, title);
    return false;
}

bool ConfirmThreeTimes(const QString& first, const QString& second, const QString& third, const QString& title)
{
    return ConfirmThreeTimes(first, second, third, QStringList{title, title, title});
}

bool ConfirmThreeTimes(const QString& first, const QString& second, const QString& third, const QStringList& titles)
{
    // Enter answers Cancel: a hurried key press never destroys anything.
    const QStringList texts{first, second, third};
    for (int i = 0; i < texts.size(); ++i) {
        // A list with fewer than three titles falls back to its first. The first answer other than
        // Ok ends the loop, so later questions are not asked.
        if (seams::prompts().ask(titles.value(i, titles.value(0)), texts.at(i), seams::Buttons::OkCancelDefaultCancel,
                                 seams::Icon::Question)
            != seams::Answer::Ok)
            return false;
    }
    return true;
}

QPushButton* pushButton(const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    b->setMinimumHeight(30);
    return b;
}

void centreOnDesktop(QWidget* window)
{
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = window->frameGeometry().size();
        // The area's own origin is added because a second screen need not start at 0: with x 1920
        // and width 1920, an 800 px window goes to 1920 + 560 = 2480.
        window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    }
}

void centreOnParentWindow(QWidget* window)
{
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!parent) {
        centreOnDesktop(window);
        return;
    }
    // Applies pending layout changes before the size is measured below.
    if (QLayout* layout = window->layout())
        layout->activate();
    // Before it is first shown a window's frame is not known: it is taken to
    // be as thick as the parent's.
    const QRect over = parent->frameGeometry();
    const QSize size = window->isVisible() ? window->frameGeometry().size()
                                           : window->size() + (over.size() - parent->size());
    QPoint at(over.x() + (over.width() - size.width()) / 2, over.y() + (over.height() - size.height()) / 2);
    if (const QScreen* screen = parent->screen()) {
        const QRect area = screen->availableGeometry();
        // The left limit is applied last, so a window wider than the area keeps its left edge in
        // view. QRect::right() is left + width - 1, hence the + 1: in an area from 0 to 1919, a
        // 400 px window gets x 1520 at most.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
    }
    window->move(at);
}

void CloseInfoBoxLater(const QString& text) { seams::prompts().selfClosingInfo(text); }

bool ActivateChildByCaption(const QString& caption)
{
    MainWindow* main = mainWindow();
    if (!main || caption.isEmpty())
        return false;
    return main->ActivateChildByCaption(caption);
}

bool InvokeMainCommand(const QString& name)
{
    MainWindow* main = mainWindow();
    return main && main->InvokeMainCommand(name);
}

}  // namespace common
