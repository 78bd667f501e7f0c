#include "members/cardcommands.h"

#include "common/mainwindow.h"
#include "common/windowhelpers.h"
#include "members/huiyuancanshufrm.h"

#include <QDialog>

namespace members {

namespace {

// A long-lived window made at start, shown modally again at every use.
template <class Window>
void showLongLived(const char* className)
{
    if (auto* window = common::startupWindowAs<Window>(QString::fromLatin1(className))) {
        window->exec();
        return;
    }
    Window window(common::mainFrame());
    window.exec();
}

}  // namespace

void installCardCommands(common::MainWindow& main)
{
    main.setCommand(QStringLiteral("N21"), [] {
        if (common::RequireAdministrator())
            showLongLived<Thuiyuancanshu>("Thuiyuancanshu");
    });
}

}  // namespace members
