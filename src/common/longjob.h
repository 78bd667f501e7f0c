#pragma once
// Long work (backups, restore, data initialisation, history purge, imports)
// runs on a worker thread while the counter's window keeps painting: a
// progress dialog shows it is busy, the menus and tool bars are locked, and
// nothing else on the counter's thread reads or writes the database until it
// is done.

#include <QObject>
#include <QString>

#include <functional>

namespace common {

/// Runs work on a worker thread and waits for it with a modal progress
/// dialog showing text. The work must not show boxes or touch widgets; it
/// may use the application's connection, which nothing else uses meanwhile.
/// On an error: shows the error's own message in a plain box and returns
/// false. One job at a time: a second one while one runs is refused.
bool RunLongJob(const QString& text, const std::function<void()>& work);

/// Like RunLongJob, but an error is thrown again here for the caller.
void RunLongJobOrThrow(const QString& text, const std::function<void()>& work);

/// Gives back what long work took once it is over: the application
/// connection's cached pages are let go and the memory freed meanwhile is
/// returned to the system. Each long job does it on its worker as it ends.
void releaseLongWorkMemory();

/// Says when long work starts (its progress dialog shown, the worker about to
/// begin) and when it has ended; both on the window's thread.
class LongJobSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void started(const QString& text);
    void finished(bool ok);
};
LongJobSignals& longJobSignals();

/// True while a long job runs: the counter's thread must not use the
/// database (grids show nothing new, transactions are refused).
bool LongJobRunning();

}  // namespace common
