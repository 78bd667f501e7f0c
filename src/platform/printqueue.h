#pragma once
// The print system's queues (CUPS). A print is first drawn into a PDF file of
// our own, then handed to the queue; the queue is asked beforehand whether it
// accepts jobs, and the hand-over gives back the job the print system created.
// Either answer "no" makes the print fail with a reason the operator can act
// on, instead of a job that the spooler drops without a word.
//
// The spooler is a seam: tests install one that answers from a list of queues
// of their own (setPrintSpooler).

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

/// One queue as the print system describes it.
struct PrintQueue {
    QString name;
    bool isDefault = false;
    bool acceptingJobs = true;  ///< printer-is-accepting-jobs
    QString stateMessage;       ///< why it is stopped or rejecting, as the print system says it (may be empty)
};

/// Options of a job as the print system names them ("copies", "media", "page-ranges", ...).
using PrintOptions = QList<QPair<QString, QString>>;

/// What became of a job handed to a queue.
struct JobSubmission {
    int jobId = 0;  ///< the print system's job; 0 when none was created
    QString error;  ///< the print system's own words when none was created
};

class PrintSpooler {
public:
    virtual ~PrintSpooler() = default;
    /// The queue of that name, or the default queue for an empty name; nothing
    /// when there is no such queue (or no print system). Asked afresh each time.
    virtual std::optional<PrintQueue> queue(const QString& name) = 0;
    /// Hands a PDF file to the queue as one job.
    virtual JobSubmission submit(const QString& queue, const QString& pdfFile, const QString& title,
                                 const PrintOptions& options) = 0;
};

PrintSpooler& printSpooler();
/// Replaces the spooler; returns the one it replaced. Tests use this.
std::unique_ptr<PrintSpooler> setPrintSpooler(std::unique_ptr<PrintSpooler> spooler);

/// Why a queue cannot take a job now ("打印机“X”不接受打印任务…"); empty when it can.
QString queueRefusal(const PrintQueue& queue);

/// Prints a PDF file on a queue (empty name: the default queue): checks that the
/// queue exists and accepts jobs, hands the file over and checks that a job was
/// created. Empty when the print system took the job, otherwise why not.
QString printPdfFile(const QString& queueName, const QString& pdfFile, const QString& title,
                     const PrintOptions& options);

/// The CUPS spooler: libcups's destinations and cupsPrintFile2. The default one.
std::unique_ptr<PrintSpooler> makeCupsSpooler();

}  // namespace platform
