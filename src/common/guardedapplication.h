#pragma once
// The program's application object. An error escaping a window's event
// handler (a database read in a showing, a refresh, a constructor run from a
// menu) is shown as a message instead of ending the program.

#include <QApplication>

namespace common {

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace common
