#pragma once

class QApplication;

namespace app {

/// Runs the program: single instance, data module, main window, the
/// long-lived windows and the message loop. Returns the exit code.
int runProgram(QApplication& application);

}  // namespace app
