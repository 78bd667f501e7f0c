#pragma once
// A print system for tests: its queues are a list the test writes, and every
// job handed to it is kept (the PDF file copied, since the printer removes its
// own file afterwards). Installed for as long as it lives.

#include "platform/printqueue.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testing {

struct SpooledJob {
    QString queue;
    QString title;
    platform::PrintOptions options;
    QString pdf;  ///< a copy of the file handed over
};

class FakeSpooler : public platform::PrintSpooler {
public:
    std::optional<platform::PrintQueue> queue(const QString& name) override;
    platform::JobSubmission submit(const QString& queue, const QString& pdfFile, const QString& title,
                                   const platform::PrintOptions& options) override;

    QList<platform::PrintQueue> queues;  ///< what the print system offers
    /// When set, a job handed over is not created and the print system says this.
    QString submitError;
    QList<SpooledJob> jobs;  ///< the jobs created
    int submissions = 0;     ///< every hand-over, created or not
    QString folder;
};

/// Installs a FakeSpooler with one default queue "counter" that accepts jobs.
class SpoolerScope {
public:
    SpoolerScope();
    ~SpoolerScope();
    FakeSpooler* operator->() { return spooler_; }
    FakeSpooler& spooler() { return *spooler_; }
    /// The queue the test set up, by name.
    platform::PrintQueue& queue(const QString& name);

private:
    QTemporaryDir dir_;
    FakeSpooler* spooler_;
    std::unique_ptr<platform::PrintSpooler> previous_;
};

}  // namespace testing
