/*
 * Turns an asynchronous signal into an ordinary call from the event loop. catchEndSignals stores
 * the callback, then adds the pipe, the handlers and the notifier where they are still lacking, so
 * it can be called again. A signal crosses as one byte from noteSignal to readSignals, which runs
 * the callback. stopCatchingEndSignals restores only the signal actions; pipe, notifier and
 * callback stay for a later call.
 */
#include "platform/threads/endsignals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <iterator>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The pipe's two ends: the handler writes, the window's thread reads.
int pipeEnds[2] = {-1, -1};
QPointer<QSocketNotifier> watch;  // goes with the application
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction earlier[std::size(kEndSignals)];
bool caught = false;

std::function<void(int)>& onSignalSlot()
{
    static std::function<void(int)> slot;
    return slot;
}

// Only what a signal handler may do: one write to a pipe.
extern "C" void noteSignal(int number)
{
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

void readSignals()
{
    unsigned char bytes[16];
    ssize_t n;
    // The non-blocking read returns -1 once the pipe is empty, which ends the loop; bytes 15 and 2
    // read together give two calls, in that order.
    while ((n = ::read(pipeEnds[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            if (const auto& onSignal = onSignalSlot())
                onSignal(int(bytes[i]));
        }
    }
}

}  // namespace

void catchEndSignals(std::function<void(int signal)> onSignal)
{
    onSignalSlot() = std::move(onSignal);
    if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return;  // the signals keep their usual effect
    }
    // Done once until stopped: a second pass would save noteSignal itself in earlier, losing the
    // effect to restore.
    if (!caught) {
        struct sigaction action = {};
        action.sa_handler = noteSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
            ::sigaction(kEndSignals[i], &action, &earlier[i]);
        caught = true;
    }
    if (!watch && QCoreApplication::instance()) {
        watch = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(watch, &QSocketNotifier::activated, watch, [] { readSignals(); });
    }
}

void stopCatchingEndSignals()
{
    if (!caught)
        return;
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
        ::sigaction(kEndSignals[i], &earlier[i], nullptr);
    caught = false;
}

}  // namespace platform
