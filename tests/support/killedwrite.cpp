/*
 * Runs this executable as a child and kills it inside a durable write. The parent passes the
 * stopping point as a number in an environment variable; the child's disk hook reads it, prints a
 * line there and sleeps. That line tells the parent when to kill.
 */
#include "killedwrite.h"

#include "platform/files/durablefile.h"
#include "waits.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace testing {

namespace {

const char* const kStopVariable = "LAUNDRY_KILLED_WRITE_STOP";
const QByteArray kStopped("stopped\n");

}  // namespace

void stopWritesWhereTold()
{
    const auto at = StopAt(qEnvironmentVariableIntValue(kStopVariable));
    // Shared, so that copies of the callback keep one count. It runs on over all writes, not per
    // file.
    auto pieces = std::make_shared<int>(0);
    platform::setDiskFault([at, pieces](platform::DiskStep step, const QString&) {
        // Steps other than a rename are counted, and the first or second one stops. When Rename is
        // chosen they pass uncounted.
        const bool stop = step == platform::DiskStep::Rename
                              ? at == StopAt::Rename
                              : at != StopAt::Rename && ++*pieces == (at == StopAt::FirstPiece ? 1 : 2);
        if (stop) {
            std::fputs(kStopped.constData(), stdout);
            // Output to a pipe is buffered, so without the flush the parent would wait in vain.
            std::fflush(stdout);
            for (;;)
                ::pause();
        }
        return 0;
    });
}

bool killMidWrite(const char* childVariable, const QString& value, StopAt at, QString* why)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(childVariable), value);
    env.insert(QString::fromLatin1(kStopVariable), QString::number(int(at)));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QByteArray said;
    // The line may arrive in parts, so the output is gathered until it is whole.
    while (!said.contains(kStopped)) {
        if (!child.waitForReadyRead(kHangGuardMs)) {
            *why = QStringLiteral("the child's write never stopped there; it said: ") + QString::fromLocal8Bit(said);
            child.kill();
            child.waitForFinished(kHangGuardMs);
            return false;
        }
        said += child.readAllStandardOutput();
    }
    child.kill();
    if (!child.waitForFinished(kHangGuardMs) || child.exitStatus() != QProcess::CrashExit) {
        *why = QStringLiteral("the child was not killed");
        return false;
    }
    return true;
}

}  // namespace testing
