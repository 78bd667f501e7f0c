// Program entry.

#include "app/program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("laundry-pos"));
    return app::runProgram(application);
}
