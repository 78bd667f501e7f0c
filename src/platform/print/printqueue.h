#pragma once
// The print system's queues (CUPS). A print is first drawn into a PDF file of
// our own, then handed to the queue; the queue is asked beforehand whether it
// accepts jobs, and the hand-over gives back the job the print system created.
// Either answer "no" makes the print fail with a reason the operator can act
// on, instead of a job that the spooler drops without a word.
//
// Every question goes to the print system on a worker thread, and the window's
// thread waits for the answer at most printSystemWait(), painting meanwhile
// (the operator's clicks and keys wait till it is over): a print server that
// takes the connection and never answers makes the print fail with
// printSystemSilentText() instead of freezing the program. A job handed over
// that gets no answer in time may still be taken when the server wakes: that
// print says so (printJobUnansweredText()) instead of failing.
//
// The spooler is a seam: tests install one that answers from a list of queues
// of their own (setPrintSpooler).

#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace platform {

/// One queue as the print system describes it.
struct PrintQueue {
    QString name;
    bool isDefault = false;
    bool acceptingJobs = true;  ///< printer-is-accepting-jobs
    QString stateMessage;       ///< why it is stopped or rejecting, as the print system says it (may be empty)
};

/// Options of a job as the print system names them ("copies", "media", "sides", ...).
using PrintOptions = QList<QPair<QString, QString>>;

/// What became of a job handed to a queue.
struct JobSubmission {
    int jobId = 0;  ///< the print system's job; 0 when none was created
    QString error;  ///< the print system's own words when none was created
};

/// The print system's answer. Its methods run on a worker thread, one question
/// at a time; one that cannot get an answer may throw a std::exception whose
/// what() (UTF-8) says why, which the print then says.
class PrintSpooler {
public:
    virtual ~PrintSpooler() = default;
    /// The queue of that name, or the default queue for an empty name; nothing
    /// when there is no such queue (or no print system). Asked afresh each time.
    virtual std::optional<PrintQueue> queue(const QString& name) = 0;
    /// Every queue the print system offers, the default one first.
    virtual QList<PrintQueue> queues() = 0;
    /// Hands a PDF file to the queue as one job.
    virtual JobSubmission submit(const QString& queue, const QString& pdfFile, const QString& title,
                                 const PrintOptions& options) = 0;
};

PrintSpooler& printSpooler();
/// Replaces the spooler; returns the one it replaced, once no question put to
/// it is still under way. Tests use this.
std::unique_ptr<PrintSpooler> setPrintSpooler(std::unique_ptr<PrintSpooler> spooler);

/// How long a question to the print system is waited for (5 seconds).
std::chrono::seconds printSystemWait();
/// Sets that wait; returns the one it replaced. Tests use this.
std::chrono::seconds setPrintSystemWait(std::chrono::seconds wait);
/// Why a print failed when the print system did not answer in time, before
/// anything was handed over ("打印系统在5秒内没有回答").
QString printSystemSilentText();
/// What a print says when the job was handed over and the print system did
/// not answer in time: the job may still come out once it wakes.
QString printJobUnansweredText();
/// What the operator is told of a print that was not taken: "打印失败：" and
/// why, but why alone for a job that may still print (printJobUnansweredText()).
QString printFailureMessage(const QString& why);
/// Whether a question is still under way: one not answered in time goes on in
/// the background until the print system gives up, and meanwhile a new
/// question fails at once with printSystemSilentText().
bool printSystemBusy();

/// Waits for the question still under way (the print system gives up within
/// the wait) and joins every question's worker: called before the program ends.
void endPrintQuestions();

/// Empty when the print system answers in time; otherwise why not.
QString printSystemSilence();

/// Asks the print system for its queues without waiting: done runs later on
/// receiver's thread, once, with the queues (the default one first) and an
/// empty why, or with why not (no answer within printSystemWait(), a question
/// still under way, the spooler's own reason). Never once receiver is gone.
void askQueuesLater(QObject* receiver, std::function<void(const QList<PrintQueue>& queues, const QString& why)> done);

/// Whether the print system has a default queue. A print system that does not
/// answer in time counts as having one, so that the print that follows says
/// why it failed instead of a preview opening.
bool hasDefaultQueue();

/// Why a queue cannot take a job now ("打印机“X”不接受打印任务…"); empty when it can.
QString queueRefusal(const PrintQueue& queue);

/// Prints a PDF file on a queue (empty name: the default queue): checks that the
/// queue exists and accepts jobs, hands the file over and checks that a job was
/// created. The file must stay until the print system is done with it
/// (printSystemBusy() false). Empty when the print system took the job, otherwise why not: also
/// when it did not answer in time, and printJobUnansweredText() when that was
/// after the job went out (it may still print).
QString printPdfFile(const QString& queueName, const QString& pdfFile, const QString& title,
                     const PrintOptions& options);

/// Prints a PDF document as printPdfFile does, from a temporary file that
/// stays until the print system is done with it: a job not answered in time
/// may still be read after this returns.
QString printPdf(const QString& queueName, const QByteArray& pdf, const QString& title, const PrintOptions& options);

/// The CUPS spooler: libcups's destinations and an IPP Print-Job, each question
/// on a connection of its own that gives up after printSystemWait() without an
/// answer (then it throws a std::runtime_error saying printSystemSilentText()).
/// With nothing at the print system's address (no socket, nothing listening)
/// the list of queues throws "打印系统没有运行". The default one.
std::unique_ptr<PrintSpooler> makeCupsSpooler();

}  // namespace platform
