#include "fakespooler.h"

#include <QFile>

namespace testing {

std::optional<platform::PrintQueue> FakeSpooler::queue(const QString& name)
{
    for (const platform::PrintQueue& q : queues) {
        if (name.isEmpty() ? q.isDefault : q.name == name)
            return q;
    }
    return std::nullopt;
}

platform::JobSubmission FakeSpooler::submit(const QString& queue, const QString& pdfFile, const QString& title,
                                            const platform::PrintOptions& options)
{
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
}

SpoolerScope::~SpoolerScope() { platform::setPrintSpooler(std::move(previous_)); }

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
