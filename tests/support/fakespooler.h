#pragma once
// A print system for tests: its queues are a list the test writes, and every
// job handed to it is kept (the PDF file copied, since the printer removes its
// own file afterwards). It can also take a question and not answer it until
// the test lets it. Installed for as long as it lives, with the print system's
// wait as long as a test waits for anything (testing::kHangGuardMs).

#include "platform/print/printqueue.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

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
    QList<platform::PrintQueue> queues() override;
    platform::JobSubmission submit(const QString& queue, const QString& pdfFile, const QString& title,
                                   const platform::PrintOptions& options) override;

    QList<platform::PrintQueue> offered;  ///< what the print system offers
    /// When set, a job handed over is not created and the print system says this.
    QString submitError;
    QList<SpooledJob> jobs;  ///< the jobs created
    int submissions = 0;     ///< every hand-over, created or not
    int questions = 0;       ///< every question asked (queues, queue and submit)
    QString folder;

    /// Makes the queue questions (or the hand-over) wait without an answer
    /// until answerAgain(). Set before the print.
    void stopAnswering(bool queues, bool submissions);
    void answerAgain();

private:
    void waitWhileSilent(bool submission);

    std::mutex mutex_;
    std::condition_variable answering_;
    bool queuesSilent_ = false;
    bool submissionsSilent_ = false;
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
    std::chrono::seconds previousWait_;
};

}  // namespace testing
