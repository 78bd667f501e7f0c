/*
 * Menu commands of the main window are tied to the card windows they open. Each handler passes its
 * checks first, if it has some, and then takes one of two ways: showLongLived() runs a modal
 * dialog, while openChild() places a window inside the main window or activates the one already
 * there. installCardCommands() only registers the handlers; the windows are looked up or built
 * when a command runs.
 */
#include "members/cardcommands.h"

#include "common/mainwindow.h"
#include "common/windowhelpers.h"
#include "members/chongzhijilufrm.h"
#include "members/dangejifenfrm.h"
#include "members/duihuanfrm.h"
#include "members/guashifrm.h"
#include "members/guashilishifrm.h"
#include "members/huiyuancanshufrm.h"
#include "members/jifencanshufrm.h"
#include "members/kamimaxiugaifrm.h"
#include "members/shuakajilufrm.h"
#include "members/songjifenfrm.h"
#include "members/zhaohuimimafrm.h"
#include "platform/helpers/seams.h"

#include <QDialog>
#include <QMdiSubWindow>

namespace members {

namespace {

// A long-lived window made at start, shown modally again at every use.
template <class Window>
void showLongLived(const char* className)
{
    // The class name string and the template argument go together in each call, so rename both at
    // once.
    if (auto* window = common::startupWindowAs<Window>(QString::fromLatin1(className))) {
        window->exec();
        return;
    }
    // Without a start-up instance, a temporary one on the stack serves this single exec() and is
    // destroyed on return, before its parent.
    Window window(common::mainFrame());
    window.exec();
}

// A child window of the main window, one per caption, at the top of the
// client area this far from its left edge.
template <class Window>
void openChild(common::MainWindow* main, const QString& caption, int left)
{
    // The caption is the key here, so two commands sharing one caption would activate each other's
    // window.
    if (main->ActivateChildByCaption(caption))
        return;
    QMdiSubWindow* frame = main->addChild(new Window, caption);
    frame->move(left, 0);
}

}  // namespace

void installCardCommands(common::MainWindow& main)
{
    // The handlers keep this pointer after the function has returned, so the main window must
    // outlive them.
    common::MainWindow* frame = &main;
    main.setCommand(QStringLiteral("N16"), [] {
        if (common::RequireAdministrator())
            showLongLived<Tjifencanshu>("Tjifencanshu");
    });
    main.setCommand(QStringLiteral("N20"), [frame] { openChild<Tguashi>(frame, QStringLiteral("会员卡挂失/换卡"), 470); });
    main.setCommand(QStringLiteral("N21"), [] {
        if (common::RequireAdministrator())
            showLongLived<Thuiyuancanshu>("Thuiyuancanshu");
    });
    main.setCommand(QStringLiteral("N22"),
                    [frame] { openChild<Tkamimaxiugai>(frame, QStringLiteral("会员卡密码修改"), 300); });
    main.setCommand(QStringLiteral("N23"), [frame] {
        if (common::RequireAdministrator(common::kAdminOnly, QStringLiteral("错误")))
            openChild<Tzhaohuimima>(frame, QStringLiteral("会员密码忘记，重新找回"), 300);
    });
    // The && stops at the first refusal: someone without administrator rights is not asked the
    // question.
    main.setCommand(QStringLiteral("N25"), [] {
        if (common::RequireAdministrator() && seams::okCancel(QStringLiteral("确实对单个会员赠送积分吗？"), QStringLiteral("询问")))
            showLongLived<Tdangejifen>("Tdangejifen");
    });
    // Rights are checked first, then the same warning is asked three times with changed openings;
    // the window opens only if all of it passes.
    main.setCommand(QStringLiteral("N26"), [] {
        const QString q = QStringLiteral("确实对全部会员赠送积分吗？该操作不可恢复，所赠送的积分无法删除，请认真核对！");
        if (common::RequireAdministrator()
            && common::ConfirmThreeTimes(q, QStringLiteral("再次询问：") + q, QStringLiteral("第三次询问：") + q,
                                         QStringLiteral("询问")))
            showLongLived<Tsongjifen>("Tsongjifen");
    });
    main.setCommand(QStringLiteral("N27"), [] { showLongLived<Tduihuan>("Tduihuan"); });
    main.setCommand(QStringLiteral("N61"),
                    [frame] { openChild<Tchongzhijilu>(frame, QStringLiteral("会员充值历史记录"), 200); });
    main.setCommand(QStringLiteral("N62"),
                    [frame] { openChild<Tshuakajilu>(frame, QStringLiteral("会员卡刷卡记录"), 200); });
    main.setCommand(QStringLiteral("N64"),
                    [frame] { openChild<Tguashilishi>(frame, QStringLiteral("会员卡挂失/换卡历史记录"), 330); });
}

}  // namespace members
