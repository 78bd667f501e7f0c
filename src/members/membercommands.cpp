#include "members/membercommands.h"

#include "common/mainwindow.h"
#include "members/cardcommands.h"

namespace members {

void installMemberCommands(common::MainWindow& main)
{
    (void)main;
    installCardCommands(main);
}

}  // namespace members
