#include "members/membercommands.h"

#include "common/mainwindow.h"

namespace members {

void installMemberCommands(common::MainWindow& main)
{
    (void)main;
}

}  // namespace members
