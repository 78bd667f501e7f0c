// Program entry.

#include "app/program.h"
#include "common/guardedapplication.h"
#include "platform/threads/memory.h"
#include "platform/threads/reaper.h"

#include <QApplication>

int main(int argc, char** argv)
{
    platform::setUpMemory();
    int result = 0;
    {
        common::GuardedApplication application(argc, argv);
        application.setApplicationName(QStringLiteral("laundry-pos"));
        result = app::runProgram(application);
    }
    // A thread still inside the PDF reader after the bounded wait ends with
    // the process, before the libraries' global state is freed under it.
    platform::endProcess(result);
}
