// Program entry.

#include "app/program.h"
#include "common/guardedapplication.h"
#include "platform/memory.h"

#include <QApplication>

int main(int argc, char** argv)
{
    platform::setUpMemory();
    common::GuardedApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("laundry-pos"));
    return app::runProgram(application);
}
