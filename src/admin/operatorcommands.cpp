/*
 * Binds main-menu command names to the windows they open. A command opens either a child window
 * inside the main window, at a fixed position, or a modal dialog on top of it.
 */
#include "admin/operatorcommands.h"

#include "admin/caozuorenyuanfrm.h"
#include "admin/changyongcaozuofrm.h"
#include "admin/tanchushezhifrm.h"
#include "admin/xiugaimimafrm.h"
#include "admin/yewuyuanfrm.h"
#include "common/mainwindow.h"
#include "common/windowhelpers.h"

#include <QMdiSubWindow>

namespace admin {

namespace {

template <class Window>
void openChild(common::MainWindow* main, const QString& caption, int left, int top)
{
    // The caption identifies the window: when one with it is already open, no second is made.
    if (main->ActivateChildByCaption(caption))
        return;
    QMdiSubWindow* frame = main->addChild(new Window, caption);
    frame->move(left, top);
}

template <class Dialog>
void openModal(common::MainWindow* main)
{
    Dialog dialog(main->frameWidget());
    dialog.exec();
}

}  // namespace

void installOperatorCommands(common::MainWindow& main)
{
    // The commands hold this pointer after the function returns, so the main window must outlive
    // them.
    common::MainWindow* frame = &main;
    main.setCommand(QStringLiteral("N2"), [frame] {
        openChild<Txiugaimima>(frame, QStringLiteral("操作人员登录密码修改"), 330, 0);
    });
    main.setCommand(QStringLiteral("N4"), [frame] {
        openChild<Tcaozuorenyuan>(frame, QStringLiteral("操作人员及权限设置"), 300, 0);
    });
    main.setCommand(QStringLiteral("N11"), [frame] { openModal<Tyewuyuan>(frame); });
    main.setCommand(QStringLiteral("N38"), [frame] {
        // The check runs each time the command is chosen, before the dialog is built.
        if (!common::RequireAdministrator(QStringLiteral("只有系统管理员有此权限！请用系统管理员身份登陆后进行此操作！")))
            return;
        openModal<Tchangyongcaozuo>(frame);
    });
    main.setCommand(QStringLiteral("N6"), [frame] { openModal<Ttanchushezhi>(frame); });
}

}  // namespace admin
