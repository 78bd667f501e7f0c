#include "fakespooler.h"

#include "waits.h"

#include <QFile>

namespace testing {

void FakeSpooler::stopAnswering(bool queues, bool submissions)
{
    std::lock_guard lock(mutex_);
    queuesSilent_ = queues;
    submissionsSilent_ = submissions;
}

void FakeSpooler::answerAgain()
{
    std::lock_guard lock(mutex_);
    queuesSilent_ = submissionsSilent_ = false;
    answering_.notify_all();
}

void FakeSpooler::waitWhileSilent(bool submission)
{
    std::unique_lock lock(mutex_);
    ++questions;
    answering_.wait(lock, [&] { return !(submission ? submissionsSilent_ : queuesSilent_); });
}

std::optional<platform::PrintQueue> FakeSpooler::queue(const QString& name)
{
    waitWhileSilent(false);
    for (const platform::PrintQueue& q : queues) {
        if (name.isEmpty() ? q.isDefault : q.name == name)
            return q;
    }
    return std::nullopt;
}

platform::JobSubmission FakeSpooler::submit(const QString& queue, const QString& pdfFile, const QString& title,
                                            const platform::PrintOptions& options)
{
    waitWhileSilent(true);
    ++submissions;
    if (!submitError.isEmpty())
        return {0, submitError};
    SpooledJob job{queue, title, options, QStringLiteral("%1/job%2.pdf").arg(folder).arg(jobs.size() + 1)};
    if (!QFile::copy(pdfFile, job.pdf))
        return {0, QStringLiteral("cannot read %1").arg(pdfFile)};
    jobs << job;
    return {int(jobs.size()), {}};
}

SpoolerScope::SpoolerScope()
{
    auto spooler = std::make_unique<FakeSpooler>();
    spooler->folder = dir_.path();
    spooler->queues << platform::PrintQueue{QStringLiteral("counter"), true, true, {}};
    spooler_ = spooler.get();
    previous_ = platform::setPrintSpooler(std::move(spooler));
    previousWait_ = platform::setPrintSystemWait(std::chrono::seconds(kHangGuardMs / 1000));
}

SpoolerScope::~SpoolerScope()
{
    spooler_->answerAgain();
    platform::setPrintSystemWait(previousWait_);
    platform::setPrintSpooler(std::move(previous_));
}

platform::PrintQueue& SpoolerScope::queue(const QString& name)
{
    for (platform::PrintQueue& q : spooler_->queues) {
        if (q.name == name)
            return q;
    }
    spooler_->queues << platform::PrintQueue{name, false, true, {}};
    return spooler_->queues.last();
}

}  // namespace testing
