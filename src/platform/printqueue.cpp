#include "platform/printqueue.h"

#include "platform/cupsqueues.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

std::atomic<int> waitSeconds{5};

// A connection to the print server for one question. libcups's own default
// connection waits a minute for each answer of a server that never answers,
// minutes for one list of queues; this one gives up once the server has said
// nothing for the print system's wait.
class CupsConnection {
public:
    CupsConnection() : waitMs_(waitSeconds * 1000)
    {
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, waitMs_, nullptr);
        if (http_)
            httpSetTimeout(http_, waitMs_ / 1000.0, &CupsConnection::noAnswer, this);
    }
    ~CupsConnection()
    {
        if (http_)
            httpClose(http_);
    }
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    http_t* http() const { return http_; }
    /// Throws why when the server let a wait run out during the question.
    void throwIfSilent() const
    {
        if (silent_)
            throw std::runtime_error(printSystemSilentText().toStdString());
    }

private:
    static int noAnswer(http_t*, void* self)
    {
        static_cast<CupsConnection*>(self)->silent_ = true;
        return 0;  // give up
    }

    int waitMs_;
    http_t* http_ = nullptr;
    bool silent_ = false;
};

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
QString stateMessageOf(http_t* http, const cups_dest_t* dest)
{
    const char* uri = dest ? cupsGetOption("printer-uri-supported", dest->num_options, dest->options) : nullptr;
    if (!uri)
        return {};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state-message");
    ipp_t* response = cupsDoRequest(http, request, "/");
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
        const CupsConnection server;
        if (!server.http())
            return std::nullopt;  // no print system to ask
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(server.http(), &dests);
        std::optional<PrintQueue> found = findCupsQueue(name, count, dests);
        if (found && !found->acceptingJobs && found->stateMessage.isEmpty()) {
            // The list leaves out the printer's message (the reason it was set
            // to reject jobs): ask the queue for it.
            const cups_dest_t* dest = cupsGetDest(found->name.toUtf8().constData(), nullptr, count, dests);
            found->stateMessage = stateMessageOf(server.http(), dest);
        }
        cupsFreeDests(count, dests);
        server.throwIfSilent();
        return found;
    }

    // One IPP Print-Job on the question's own connection (cupsPrintFile2 would
    // look the queue up again, on the default connection when that fails).
    JobSubmission submit(const QString& queue, const QString& pdfFile, const QString& title,
                         const PrintOptions& options) override
    {
        const CupsConnection server;
        if (!server.http()) {
            const QString why = QString::fromUtf8(cupsLastErrorString()).trimmed();
            return {0, why.isEmpty() ? QStringLiteral("无法连接打印系统") : why};
        }
        const QByteArray name = queue.toUtf8();
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                         name.constData());
        ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.toUtf8().constData());
        std::vector<std::pair<QByteArray, QByteArray>> texts;
        for (const auto& [key, value] : options)
            texts.emplace_back(key.toUtf8(), value.toUtf8());
        int count = 0;
        cups_option_t* cupsOptions = nullptr;
        for (const auto& [key, value] : texts)
            count = cupsAddOption(key.constData(), value.constData(), count, &cupsOptions);
        cupsEncodeOptions2(request, count, cupsOptions, IPP_TAG_OPERATION);
        cupsEncodeOptions2(request, count, cupsOptions, IPP_TAG_JOB);
        cupsFreeOptions(count, cupsOptions);
        const QByteArray resource = "/printers/" + name;
        ipp_t* response = cupsDoFileRequest(server.http(), request, resource.constData(), QFile::encodeName(pdfFile).constData());
        JobSubmission result;
        if (cupsLastError() <= IPP_STATUS_OK_CONFLICTING) {
            if (ipp_attribute_t* id = response ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr)
                result.jobId = std::max(0, ippGetInteger(id, 0));
        }
        if (result.jobId == 0)
            result.error = QString::fromUtf8(cupsLastErrorString()).trimmed();
        ippDelete(response);
        server.throwIfSilent();
        return result;
    }
};

// The questions to the print system: at most one under way at a time. One the
// window stopped waiting for runs on until the print system gives up.
struct Questions {
    std::mutex mutex;
    std::condition_variable idle;
    int underWay = 0;
    /// The workers of the questions asked, joined once over (or at the end).
    std::vector<std::thread> workers;
};

Questions& questions()
{
    // Never destroyed: endPrintQuestions joins the workers before the program ends.
    static Questions* q = new Questions;
    return *q;
}

// Joins the workers of the questions that are over: each has left the count
// and only lets its answer land.
void joinFinishedWorkers()
{
    std::vector<std::thread> over;
    {
        std::lock_guard lock(questions().mutex);
        if (questions().underWay > 0)
            return;
        over.swap(questions().workers);
    }
    for (std::thread& worker : over)
        worker.join();
}

// One question's answer as the worker leaves it.
template <class T>
struct Answer {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
    QEventLoop* waiting = nullptr;  ///< the window's wait, woken when the answer lands
};

// Puts a question to the print system on a worker thread and waits for the
// answer at most printSystemWait(). On the window's thread the wait runs the
// event loop without the operator's input, so the windows keep painting.
// Empty when answered (answer set), otherwise why not: no answer in time, or
// what the spooler threw. The question must own what it uses: a worker the
// window stopped waiting for may run on after this returns.
template <class T>
QString ask(std::function<T()> question, T& answer)
{
    joinFinishedWorkers();
    {
        std::lock_guard lock(questions().mutex);
        if (questions().underWay > 0)
            return printSystemSilentText();
        ++questions().underWay;
    }
    auto shared = std::make_shared<Answer<T>>();
    try {
        std::lock_guard lock(questions().mutex);
        questions().workers.emplace_back([shared, question = std::move(question)] {
            std::optional<T> value;
            std::exception_ptr error;
            try {
                value = question();
            } catch (...) {
                error = std::current_exception();
            }
            // Over before the answer lands, so that the next question may follow at once.
            {
                std::lock_guard lock(questions().mutex);
                --questions().underWay;
                questions().idle.notify_all();
            }
            std::lock_guard lock(shared->mutex);
            shared->value = std::move(value);
            shared->error = error;
            shared->done = true;
            if (shared->waiting)
                QMetaObject::invokeMethod(shared->waiting, &QEventLoop::quit, Qt::QueuedConnection);
            shared->ready.notify_all();
        });
    } catch (const std::system_error& e) {
        std::lock_guard lock(questions().mutex);
        --questions().underWay;
        questions().idle.notify_all();
        return QString::fromLocal8Bit(e.what());
    }

    const std::chrono::milliseconds wait = printSystemWait();
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        std::unique_lock lock(shared->mutex);
        // A print system that answers at once is waited for without running
        // the window's events; only a slow one runs them.
        shared->ready.wait_for(lock, std::chrono::milliseconds(50), [&] { return shared->done; });
        if (!shared->done) {
            shared->waiting = &loop;
            lock.unlock();
            QTimer::singleShot(wait, &loop, &QEventLoop::quit);
            // An answer that takes a moment shows the busy cursor.
            bool busyCursor = false;
            QTimer::singleShot(300, &loop, [&busyCursor] {
                if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
                    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
                    busyCursor = true;
                }
            });
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            if (busyCursor)
                QGuiApplication::restoreOverrideCursor();
            lock.lock();
            shared->waiting = nullptr;
        }
    } else {
        std::unique_lock lock(shared->mutex);
        shared->ready.wait_for(lock, wait, [&] { return shared->done; });
    }
    std::lock_guard lock(shared->mutex);
    if (!shared->done)
        return printSystemSilentText();
    if (shared->error) {
        try {
            std::rethrow_exception(shared->error);
        } catch (const std::exception& e) {
            const QString why = QString::fromUtf8(e.what()).trimmed();
            return why.isEmpty() ? QStringLiteral("打印系统出错") : why;
        }
    }
    answer = std::move(*shared->value);
    return {};
}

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
    std::unique_lock lock(questions().mutex);
    questions().idle.wait(lock, [] { return questions().underWay == 0; });
    return std::exchange(spoolerSlot(), std::move(spooler));
}

std::chrono::seconds printSystemWait() { return std::chrono::seconds(waitSeconds.load()); }

std::chrono::seconds setPrintSystemWait(std::chrono::seconds wait)
{
    return std::chrono::seconds(waitSeconds.exchange(int(wait.count())));
}

QString printSystemSilentText()
{
    return QStringLiteral("打印系统在%1秒内没有回答").arg(waitSeconds.load());
}

void endPrintQuestions()
{
    {
        std::unique_lock lock(questions().mutex);
        questions().idle.wait(lock, [] { return questions().underWay == 0; });
    }
    joinFinishedWorkers();
}

bool printSystemBusy()
{
    std::lock_guard lock(questions().mutex);
    return questions().underWay > 0;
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

QString printSystemSilence()
{
    PrintSpooler* spooler = &printSpooler();
    std::optional<PrintQueue> queue;
    return ask<std::optional<PrintQueue>>([spooler] { return spooler->queue(QString()); }, queue);
}

bool hasDefaultQueue()
{
    PrintSpooler* spooler = &printSpooler();
    std::optional<PrintQueue> queue;
    if (!ask<std::optional<PrintQueue>>([spooler] { return spooler->queue(QString()); }, queue).isEmpty())
        return true;
    return queue.has_value();
}

QString printPdfFile(const QString& queueName, const QString& pdfFile, const QString& title, const PrintOptions& options)
{
    PrintSpooler* spooler = &printSpooler();
    std::optional<PrintQueue> queue;
    if (const QString silent = ask<std::optional<PrintQueue>>([spooler, queueName] { return spooler->queue(queueName); }, queue);
        !silent.isEmpty())
        return silent;
    if (!queue)
        return queueName.isEmpty() ? QStringLiteral("没有默认打印机") : QStringLiteral("找不到打印机“%1”").arg(queueName);
    if (const QString refused = queueRefusal(*queue); !refused.isEmpty())
        return refused;
    // The queue may stop accepting between the question and the job: only a
    // created job counts as printed.
    JobSubmission job;
    if (const QString silent = ask<JobSubmission>(
            [spooler, name = queue->name, pdfFile, title, options] { return spooler->submit(name, pdfFile, title, options); },
            job);
        !silent.isEmpty())
        return silent;
    if (job.jobId > 0)
        return {};
    QString why = QStringLiteral("打印机“%1”没有接下打印任务").arg(queue->name);
    if (!job.error.isEmpty())
        why += QStringLiteral("（%1）").arg(job.error);
    return why;
}

}  // namespace platform
