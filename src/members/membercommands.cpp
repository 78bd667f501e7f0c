/*
 * Connects command names of the main window to the member windows; the handlers create or open a
 * window only when the command is run.
 */
#include "members/membercommands.h"

#include "common/mainwindow.h"
#include "members/cardcommands.h"
#include "members/chongzhifrm.h"
#include "members/leibiefrm.h"
#include "members/pointsreset.h"
#include "members/xinhuiyuanfrm.h"
#include "members/xinkafafangfrm.h"

#include <memory>

namespace members {

void installMemberCommands(common::MainWindow& main)
{
    installCardCommands(main);

    // Recharge, new member, the member list and the member types.
    main.setCommand(QStringLiteral("N15"), [&main] {
        // A recharge window that already exists as a startup window is run again. Otherwise a
        // local one is used, which lives just as long as its exec(). main is captured by reference
        // and must outlive the handler.
        if (auto* recharge = common::startupWindowAs<Tchongzhi>(QStringLiteral("Tchongzhi"))) {
            recharge->exec();
            return;
        }
        Tchongzhi recharge(main.frameWidget());
        recharge.exec();
    });
    main.setCommand(QStringLiteral("N17"), [&main] {
        Tleibie types(main.frameWidget());
        types.exec();
    });
    main.setCommand(QStringLiteral("N18"), [] { Txinhuiyuan::openAsChild(QStringLiteral("会员档案管理")); });
    main.setCommand(QStringLiteral("N19"), [] { Txinkafafang::showWindow(); });
    main.setCommand(QStringLiteral("N28"), [] { resetAllMemberPoints(); });
}

}  // namespace members
