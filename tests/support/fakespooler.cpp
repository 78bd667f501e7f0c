/*
 * Answers the print system's questions from a list in memory and keeps a copy of every PDF it
 * accepts. Each call first passes waitWhileSilent, which counts it and may hold it until
 * answerAgain; the mutex covers that count and the two silence flags. SpoolerScope installs the
 * fake and takes it out again.
 */
#include "fakespooler.h"

#include "waits.h"

#include <QFile>

#include <algorithm>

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
    // Counted before the wait, so a question still held is already in the count.
    ++questions;
    answering_.wait(lock, [&] { return !(submission ? submissionsSilent_ : queuesSilent_); });
}

std::optional<platform::PrintQueue> FakeSpooler::queue(const QString& name)
{
    waitWhileSilent(false);
    for (const platform::PrintQueue& q : offered) {
        // An empty name asks for the default queue.
        if (name.isEmpty() ? q.isDefault : q.name == name)
            return q;
    }
    return std::nullopt;
}

QList<platform::PrintQueue> FakeSpooler::queues()
{
    waitWhileSilent(false);
    QList<platform::PrintQueue> list = offered;
    // The default comes first and the others keep their order: a, counter (default), b becomes
    // counter, a, b.
    std::stable_partition(list.begin(), list.end(), [](const platform::PrintQueue& q) { return q.isDefault; });
    return list;
}

platform::JobSubmission FakeSpooler::submit(const QString& queue, const QString& pdfFile, const QString& title,
                                            const platform::PrintOptions& options)
{
    waitWhileSilent(true);
    ++submissions;
    if (!submitError.isEmpty())
        return {0, submitError};
    // Copies are numbered from 1 like the jobs: the third is job3.pdf and returns 3. A failed copy
    // adds no job, so its number is used again.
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
    spooler->offered << platform::PrintQueue{QStringLiteral("counter"), true, true, {}};
    spooler_ = spooler.get();
    previous_ = platform::setPrintSpooler(std::move(spooler));
    previousWait_ = platform::setPrintSystemWait(std::chrono::seconds(kHangGuardMs / 1000));
}

SpoolerScope::~SpoolerScope()
{
    // Releases a worker still held in a question, which would otherwise wait without end.
    spooler_->answerAgain();
    platform::setPrintSystemWait(previousWait_);
    platform::setPrintSpooler(std::move(previous_));
}

platform::PrintQueue& SpoolerScope::queue(const QString& name)
{
    for (platform::PrintQueue& q : spooler_->offered) {
        if (q.name == name)
            return q;
    }
    // The reference returned points into the list, so adding another queue may invalidate it.
    spooler_->offered << platform::PrintQueue{name, false, true, {}};
    return spooler_->offered.last();
}

}  // namespace testing
