#pragma once
// The signals that end a program on a desktop (SIGTERM from a shutdown, the
// end of the session or kill; SIGINT; SIGHUP) taken into the program's own
// end. The handler does nothing but write the signal's number to a pipe; the
// window's thread watches the pipe and ends the program there, as its own
// ways of ending do.

#include <functional>

namespace platform {

/// From now on SIGTERM, SIGINT and SIGHUP call onSignal(number) on the
/// window's thread (the application's), in its event loop. Call once the
/// application is made; a later call replaces onSignal.
void catchEndSignals(std::function<void(int signal)> onSignal);

/// The three signals have their earlier effect again.
void stopCatchingEndSignals();

}  // namespace platform
