#include "platform/print/printqueue.h"

#include "platform/print/cupsqueues.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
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

// A question the print server let a wait run out on.
class Silence : public std::runtime_error {
public:
    Silence() : std::runtime_error(printSystemSilentText().toStdString()) {}
};

// A connection to the print server for one question. libcups's own default
// connection waits a minute for each answer of a server that never answers,
// minutes for one list of queues; this one gives up once the server has said
// nothing for the print system's wait.
class CupsConnection {
public:
    CupsConnection() : waitMs_(waitSeconds * 1000)
    {
        errno = 0;
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, waitMs_, nullptr);
        if (http_)
            httpSetTimeout(http_, waitMs_ / 1000.0, &CupsConnection::noAnswer, this);
        else
            silent_ = errno == ETIMEDOUT;  // a server there that did not take the connection in time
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
            throw Silence();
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

// Saved instances are the user's option sets of a queue, not queues.
bool isQueue(const cups_dest_t& dest) { return dest.instance == nullptr; }

class CupsSpooler : public PrintSpooler {
public:
    QList<PrintQueue> queues() override
    {
        const CupsConnection server;
        if (!server.http()) {
            server.throwIfSilent();
            throw std::runtime_error(QStringLiteral("打印系统没有运行").toStdString());
        }
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(server.http(), &dests);
        QList<PrintQueue> found = cupsQueues(count, dests);
        cupsFreeDests(count, dests);
        server.throwIfSilent();
        return found;
    }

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
    std::function<void()> landed;  ///< run, under the mutex, when the answer lands
};

// What became of a question.
struct Asked {
    QString why;              ///< empty: answered
    bool unanswered = false;  ///< put to the print system, which did not answer in time
};

// Puts a question to the print system on a worker thread; nothing with why
// when it cannot be put (another one is under way). The question must own
// what it uses: the worker may run on after nobody waits for it.
template <class T>
std::shared_ptr<Answer<T>> put(std::function<T()> question, QString& why)
{
    joinFinishedWorkers();
    {
        std::lock_guard lock(questions().mutex);
        if (questions().underWay > 0) {
            why = printSystemSilentText();
            return nullptr;
        }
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
            if (shared->landed)
                shared->landed();
            shared->ready.notify_all();
        });
    } catch (const std::system_error& e) {
        std::lock_guard lock(questions().mutex);
        --questions().underWay;
        questions().idle.notify_all();
        why = QString::fromLocal8Bit(e.what());
        return nullptr;
    }
    return shared;
}

// The answer as it stands (the caller holds its mutex), moved into answer.
template <class T>
Asked take(Answer<T>& shared, T& answer)
{
    if (!shared.done)
        return {printSystemSilentText(), true};
    if (shared.error) {
        try {
            std::rethrow_exception(shared.error);
        } catch (const Silence& e) {
            return {QString::fromUtf8(e.what()), true};
        } catch (const std::exception& e) {
            const QString why = QString::fromUtf8(e.what()).trimmed();
            return {why.isEmpty() ? QStringLiteral("打印系统出错") : why};
        }
    }
    answer = std::move(*shared.value);
    return {};
}

// Puts a question to the print system and waits for the answer at most
// printSystemWait(). On the window's thread the wait runs the event loop
// without the operator's input, so the windows keep painting.
template <class T>
Asked ask(std::function<T()> question, T& answer)
{
    QString why;
    const std::shared_ptr<Answer<T>> shared = put(std::move(question), why);
    if (!shared)
        return {why};

    const std::chrono::milliseconds wait = printSystemWait();
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        std::unique_lock lock(shared->mutex);
        // A print system that answers at once is waited for without running
        // the window's events; only a slow one runs them.
        shared->ready.wait_for(lock, std::chrono::milliseconds(50), [&] { return shared->done; });
        if (!shared->done) {
            shared->landed = [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); };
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
            shared->landed = nullptr;
        }
    } else {
        std::unique_lock lock(shared->mutex);
        shared->ready.wait_for(lock, wait, [&] { return shared->done; });
    }
    std::lock_guard lock(shared->mutex);
    return take(*shared, answer);
}

// The list of queues asked for by a window: a child of the window, which
// takes the answer when it lands or the wait runs out, whichever is first.
class QueueListing : public QObject {
public:
    using Done = std::function<void(const QList<PrintQueue>&, const QString&)>;

    QueueListing(QObject* receiver, std::shared_ptr<Answer<QList<PrintQueue>>> answer, Done done)
        : QObject(receiver), answer_(std::move(answer)), done_(std::move(done))
    {
        {
            std::lock_guard lock(answer_->mutex);
            // Posted while this lives: the destructor takes the same mutex.
            answer_->landed = [this] { QMetaObject::invokeMethod(this, [this] { land(); }, Qt::QueuedConnection); };
            if (answer_->done)
                answer_->landed();
        }
        QTimer::singleShot(printSystemWait(), this, [this] { land(); });
    }
    ~QueueListing() override
    {
        std::lock_guard lock(answer_->mutex);
        answer_->landed = nullptr;
    }

private:
    void land()
    {
        if (std::exchange(over_, true))
            return;
        QList<PrintQueue> queues;
        Asked asked;
        {
            std::lock_guard lock(answer_->mutex);
            answer_->landed = nullptr;
            asked = take(*answer_, queues);
        }
        // done may end the receiver, and this with it.
        const Done done = std::move(done_);
        deleteLater();
        done(queues, asked.why);
    }

    std::shared_ptr<Answer<QList<PrintQueue>>> answer_;
    Done done_;
    bool over_ = false;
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
        if (!isQueue(dest))
            continue;
        const bool match = name.isEmpty() ? dest.is_default != 0 : QString::fromUtf8(dest.name) == name;
        if (match)
            return queueOf(dest);
    }
    return std::nullopt;
}

QList<PrintQueue> cupsQueues(int count, const cups_dest_t* dests)
{
    QList<PrintQueue> queues;
    for (int i = 0; dests && i < count; ++i) {
        if (isQueue(dests[i]))
            queues << queueOf(dests[i]);
    }
    std::stable_partition(queues.begin(), queues.end(), [](const PrintQueue& q) { return q.isDefault; });
    return queues;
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

namespace {
const QString kMayStillPrint = QStringLiteral("，这张单据可能稍后仍会打印出来，请先看一下打印机，再决定是否重新打印。");
}

QString printJobUnansweredText() { return printSystemSilentText() + kMayStillPrint; }

QString printFailureMessage(const QString& why)
{
    return why.endsWith(kMayStillPrint) ? why : QStringLiteral("打印失败：") + why;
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
    return ask<std::optional<PrintQueue>>([spooler] { return spooler->queue(QString()); }, queue).why;
}

void askQueuesLater(QObject* receiver, std::function<void(const QList<PrintQueue>&, const QString&)> done)
{
    PrintSpooler* spooler = &printSpooler();
    QString why;
    if (auto answer = put<QList<PrintQueue>>([spooler] { return spooler->queues(); }, why)) {
        new QueueListing(receiver, std::move(answer), std::move(done));
        return;
    }
    QTimer::singleShot(0, receiver, [done = std::move(done), why] { done({}, why); });
}

bool hasDefaultQueue()
{
    PrintSpooler* spooler = &printSpooler();
    std::optional<PrintQueue> queue;
    if (!ask<std::optional<PrintQueue>>([spooler] { return spooler->queue(QString()); }, queue).why.isEmpty())
        return true;
    return queue.has_value();
}

namespace {

// A file removed once the last question holding it is over.
struct KeptFile {
    QString path;
    ~KeptFile()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

QString printKeptFile(const QString& queueName, const QString& pdfFile, std::shared_ptr<const KeptFile> kept,
                      const QString& title, const PrintOptions& options)
{
    PrintSpooler* spooler = &printSpooler();
    std::optional<PrintQueue> queue;
    if (const Asked asked = ask<std::optional<PrintQueue>>([spooler, queueName] { return spooler->queue(queueName); }, queue);
        !asked.why.isEmpty())
        return asked.why;
    if (!queue)
        return queueName.isEmpty() ? QStringLiteral("没有默认打印机") : QStringLiteral("找不到打印机“%1”").arg(queueName);
    if (const QString refused = queueRefusal(*queue); !refused.isEmpty())
        return refused;
    // The queue may stop accepting between the question and the job: only a
    // created job counts as printed.
    JobSubmission job;
    if (const Asked asked = ask<JobSubmission>(
            [spooler, name = queue->name, pdfFile, kept, title, options] { return spooler->submit(name, pdfFile, title, options); },
            job);
        !asked.why.isEmpty())
        // A job that went out unanswered may be taken when the print system wakes.
        return asked.unanswered ? printJobUnansweredText() : asked.why;
    if (job.jobId > 0)
        return {};
    QString why = QStringLiteral("打印机“%1”没有接下打印任务").arg(queue->name);
    if (!job.error.isEmpty())
        why += QStringLiteral("（%1）").arg(job.error);
    return why;
}

}  // namespace

QString printPdfFile(const QString& queueName, const QString& pdfFile, const QString& title, const PrintOptions& options)
{
    return printKeptFile(queueName, pdfFile, nullptr, title, options);
}

QString printPdf(const QString& queueName, const QByteArray& pdf, const QString& title, const PrintOptions& options)
{
    auto kept = std::make_shared<KeptFile>();
    {
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/laundry-print-XXXXXX.pdf"));
        if (!file.open())
            return QStringLiteral("无法建立打印文件：%1").arg(file.errorString());
        file.setAutoRemove(false);
        kept->path = file.fileName();
        if (file.write(pdf) != pdf.size() || !file.flush())
            return QStringLiteral("无法写入打印文件：%1").arg(file.errorString());
    }
    return printKeptFile(queueName, kept->path, kept, title, options);
}

}  // namespace platform
