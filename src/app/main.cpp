// Program entry.

#include "app/program.h"
#include "common/guardedapplication.h"

#include <QApplication>

int main(int argc, char** argv)
{
    common::GuardedApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("laundry-pos"));
    return app::runProgram(application);
}
