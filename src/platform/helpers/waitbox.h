#pragma once
// The box "请稍候" the program shows while the operator must wait for work
// that cannot be stopped, and the program's end waiting behind it.

#include <QString>

#include <chrono>
#include <functional>

class QProgressDialog;

namespace platform {

/// Sets box up as a wait box: titled "请稍候", modal to the application,
/// without a cancel or close button, shown at once and kept until the
/// program closes it: Esc and the window manager's close request (its close
/// button, Alt+F4) do not, as the work behind it goes on.
void setUpWaitBox(QProgressDialog& box);

/// How long the program's end waits behind its box before the box names the
/// file it waits for and offers to stop waiting: 30 s.
std::chrono::milliseconds endWaitBound();
/// Sets that bound (tests shorten it).
void setEndWaitBound(std::chrono::milliseconds bound);

/// The text of the box's offer to stop waiting.
inline constexpr const char* kStopWaitingText = "不再等待，退出程序";
/// The object name of the box's button that stops the wait.
inline constexpr const char* kStopWaitingButton = "stopWaiting";

/// At the program's end, on the window's thread: shows box (set up as a
/// wait box) and handles the thread's events until text() is empty, the box
/// saying text() meanwhile. Once endWaitBound() has passed, the box adds what
/// stuck() says (the file it waits for, which may never be written: a disk or
/// network share that stopped answering) and offers to stop waiting. True
/// when the work ended; false when the operator stopped waiting.
bool waitAtTheEnd(QProgressDialog& box, const std::function<QString()>& text, const std::function<QString()>& stuck);

/// What stuck() says of a file the end waits for.
QString stuckFileText(const QString& file);

}  // namespace platform
