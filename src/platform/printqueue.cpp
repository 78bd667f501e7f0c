#include "platform/printqueue.h"

#include "platform/cupsqueues.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <utility>
#include <vector>

namespace platform {

namespace {

QString optionText(const cups_dest_t& dest, const char* option)
{
    return QString::fromUtf8(cupsGetOption(option, dest.num_options, dest.options));
}

PrintQueue queueOf(const cups_dest_t& dest)
{
    PrintQueue q;
    q.name = QString::fromUtf8(dest.name);
    q.isDefault = dest.is_default != 0;
    // Missing means the print system did not say; only an explicit "false" refuses.
    q.acceptingJobs = optionText(dest, "printer-is-accepting-jobs").compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    q.stateMessage = optionText(dest, "printer-state-message").trimmed();
    if (q.stateMessage.isEmpty()) {
        QStringList reasons = optionText(dest, "printer-state-reasons").split(QLatin1Char(','), Qt::SkipEmptyParts);
        reasons.removeAll(QStringLiteral("none"));
        q.stateMessage = reasons.join(QStringLiteral(", "));
    }
    return q;
}

// The printer's state message, asked of the print server; empty when it has none.
QString stateMessageOf(const cups_dest_t* dest)
{
    const char* uri = dest ? cupsGetOption("printer-uri-supported", dest->num_options, dest->options) : nullptr;
    if (!uri)
        return {};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state-message");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString message;
    if (ipp_attribute_t* attr = response ? ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT) : nullptr)
        message = QString::fromUtf8(ippGetString(attr, 0, nullptr)).trimmed();
    ippDelete(response);
    return message;
}

class CupsSpooler : public PrintSpooler {
public:
    std::optional<PrintQueue> queue(const QString& name) override
    {
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        std::optional<PrintQueue> found = findCupsQueue(name, count, dests);
        if (found && !found->acceptingJobs && found->stateMessage.isEmpty()) {
            // The list leaves out the printer's message (the reason it was set
            // to reject jobs): ask the queue for it.
            const cups_dest_t* dest = cupsGetDest(found->name.toUtf8().constData(), nullptr, count, dests);
            found->stateMessage = stateMessageOf(dest);
        }
        cupsFreeDests(count, dests);
        return found;
    }

    JobSubmission submit(const QString& queue, const QString& pdfFile, const QString& title,
                         const PrintOptions& options) override
    {
        std::vector<std::pair<QByteArray, QByteArray>> texts;
        for (const auto& [key, value] : options)
            texts.emplace_back(key.toUtf8(), value.toUtf8());
        int count = 0;
        cups_option_t* cupsOptions = nullptr;
        for (const auto& [key, value] : texts)
            count = cupsAddOption(key.constData(), value.constData(), count, &cupsOptions);
        JobSubmission result;
        result.jobId = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), QFile::encodeName(pdfFile).constData(),
                                      title.toUtf8().constData(), count, cupsOptions);
        if (result.jobId <= 0) {
            result.jobId = 0;
            result.error = QString::fromUtf8(cupsLastErrorString()).trimmed();
        }
        cupsFreeOptions(count, cupsOptions);
        return result;
    }
};

std::unique_ptr<PrintSpooler>& spoolerSlot()
{
    static std::unique_ptr<PrintSpooler> spooler = makeCupsSpooler();
    return spooler;
}

}  // namespace

std::optional<PrintQueue> findCupsQueue(const QString& name, int count, const cups_dest_t* dests)
{
    for (int i = 0; dests && i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        if (dest.instance)
            continue;  // instances are the user's saved option sets of a queue, not queues
        const bool match = name.isEmpty() ? dest.is_default != 0 : QString::fromUtf8(dest.name) == name;
        if (match)
            return queueOf(dest);
    }
    return std::nullopt;
}

std::unique_ptr<PrintSpooler> makeCupsSpooler() { return std::make_unique<CupsSpooler>(); }

PrintSpooler& printSpooler() { return *spoolerSlot(); }

std::unique_ptr<PrintSpooler> setPrintSpooler(std::unique_ptr<PrintSpooler> spooler)
{
    return std::exchange(spoolerSlot(), std::move(spooler));
}

QString queueRefusal(const PrintQueue& queue)
{
    if (queue.acceptingJobs)
        return {};
    QString why = QStringLiteral("打印机“%1”不接受打印任务").arg(queue.name);
    if (!queue.stateMessage.isEmpty())
        why += QStringLiteral("（%1）").arg(queue.stateMessage);
    return why;
}

QString printPdfFile(const QString& queueName, const QString& pdfFile, const QString& title, const PrintOptions& options)
{
    PrintSpooler& spooler = printSpooler();
    const std::optional<PrintQueue> queue = spooler.queue(queueName);
    if (!queue)
        return queueName.isEmpty() ? QStringLiteral("没有默认打印机") : QStringLiteral("找不到打印机“%1”").arg(queueName);
    if (const QString refused = queueRefusal(*queue); !refused.isEmpty())
        return refused;
    // The queue may stop accepting between the question and the job: only a
    // created job counts as printed.
    const JobSubmission job = spooler.submit(queue->name, pdfFile, title, options);
    if (job.jobId > 0)
        return {};
    QString why = QStringLiteral("打印机“%1”没有接下打印任务").arg(queue->name);
    if (!job.error.isEmpty())
        why += QStringLiteral("（%1）").arg(job.error);
    return why;
}

}  // namespace platform
