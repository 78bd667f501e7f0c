// Prints the print system does not take: libcups's destinations read into
// queues (a list made up with libcups's own functions, no print server), a job
// handed to a print server that is not there, never answers, or stalls during
// the job and takes it when it wakes, a print system that leaves a question
// unanswered, and the program's receipt printer and the takings strip against
// a queue that rejects jobs.

#include "admin/printreceipt.h"
#include "common/session.h"
#include "platform/preview/receiptpreview.h"
#include "platform/print/cupsqueues.h"
#include "platform/print/printing.h"
#include "platform/print/printqueue.h"
#include "reports/takings/baobiaofrm.h"
#include "cupsserverscope.h"
#include "fakespooler.h"
#include "ledgerfixture.h"
#include "printrecorder.h"
#include "testshop.h"
#include "waits.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Four queues and a saved instance, as cupsGetDests2 would list them.
struct DestList {
    int count = 0;
    cups_dest_t* dests = nullptr;

    DestList()
    {
        add("counter", nullptr, {{"printer-is-accepting-jobs", "true"}, {"printer-state-reasons", "none"}});
        add("counter", "two-copies", {{"printer-is-accepting-jobs", "false"}});
        add("office", nullptr, {{"printer-is-accepting-jobs", "false"}, {"printer-state-message", "Rejecting Jobs"}});
        add("back", nullptr, {{"printer-is-accepting-jobs", "false"}, {"printer-state-reasons", "paused,other-warning"}});
        add("plain", nullptr, {});
        cupsGetDest("counter", nullptr, count, dests)->is_default = 1;
    }
    ~DestList() { cupsFreeDests(count, dests); }

    void add(const char* name, const char* instance, std::initializer_list<std::pair<const char*, const char*>> options)
    {
        count = cupsAddDest(name, instance, count, &dests);
        cups_dest_t* dest = cupsGetDest(name, instance, count, dests);
        for (const auto& [key, value] : options)
            dest->num_options = cupsAddOption(key, value, dest->num_options, &dest->options);
    }
};

// A job as a window that prints a receipt after its save builds it.
admin::PrintJob receiptJob()
{
    admin::PrintJob job;
    job.question = admin::printQuestion(QStringLiteral("收件保存"));
    job.build = [](const admin::ReceiptTemplate&) {
        platform::ReceiptDocument doc(QStringLiteral("收件单"));
        admin::addReceiptHead(doc, QStringLiteral("洁净洗衣"), QStringLiteral("收件单"));
        doc.text(QStringLiteral("单号：1024"));
        return doc;
    };
    return job;
}

// A receipt drawn into a PDF file in dir, as the printer hands it over.
QString receiptPdf(const QTemporaryDir& dir)
{
    const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
    platform::ReceiptDocument doc(QStringLiteral("收件单"));
    doc.text(QStringLiteral("单号：1024"));
    return platform::renderReceiptToPdf(doc, {58, 58, 4}, pdf) ? pdf : QString();
}

using testing::CupsServerScope;

const QString kSilent = QStringLiteral("打印系统在1秒内没有回答");
const QString kUnanswered =
    QStringLiteral("打印系统在1秒内没有回答，这张单据可能稍后仍会打印出来，请先看一下打印机，再决定是否重新打印。");

// A print server that answers one IPP request, on a thread of its own: it
// keeps what was asked and the document sent, and answers with status (a
// created job 7 when it is successful, otherwise message). Held, it reads the
// whole request and answers only once released.
class OneRequestPrinter {
public:
    OneRequestPrinter(ipp_status_t status, QByteArray message) : status_(status), message_(std::move(message))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(listener_, 4) == 0
            && ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~OneRequestPrinter()
    {
        release();
        ::shutdown(listener_, SHUT_RDWR);
        waitDone();
        ::close(listener_);
        ippDelete(request);
    }
    /// Waits until the request is answered (or the server is shut).
    void waitDone()
    {
        if (thread_.joinable())
            thread_.join();
    }
    /// Keeps the answer back until release(). Set before the request comes.
    void hold()
    {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        held_ = false;
        released_.notify_all();
    }
    /// Whether the whole request has come in.
    bool requestRead()
    {
        std::lock_guard lock(mutex_);
        return read_;
    }

    int port = 0;
    ipp_t* request = nullptr;  ///< what was asked (read after waitDone)
    QByteArray path;           ///< the HTTP resource
    QByteArray document;       ///< the bytes after the request

private:
    struct Cursor {
        const QByteArray* data;
        qsizetype at = 0;
    };
    static ssize_t readFrom(void* context, ipp_uchar_t* buffer, size_t bytes)
    {
        auto* cursor = static_cast<Cursor*>(context);
        const qsizetype n = std::min<qsizetype>(qsizetype(bytes), cursor->data->size() - cursor->at);
        memcpy(buffer, cursor->data->constData() + cursor->at, size_t(n));
        cursor->at += n;
        return n;
    }
    static ssize_t writeTo(void* context, ipp_uchar_t* buffer, size_t bytes)
    {
        static_cast<QByteArray*>(context)->append(reinterpret_cast<const char*>(buffer), qsizetype(bytes));
        return ssize_t(bytes);
    }

    void serve()
    {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            return;
        QByteArray received;
        char buffer[65536];
        qsizetype headEnd = -1;
        while ((headEnd = received.indexOf("\r\n\r\n")) < 0) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            received.append(buffer, n);
        }
        if (headEnd >= 0) {
            const QByteArray head = received.left(headEnd).toLower();
            path = received.left(received.indexOf('\r')).split(' ').value(1);
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n')) {
                if (line.startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            if (head.contains("expect: 100-continue"))
                ::send(client, "HTTP/1.1 100 Continue\r\n\r\n", 25, MSG_NOSIGNAL);
            QByteArray body = received.mid(headEnd + 4);
            while (body.size() < length) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                body.append(buffer, n);
            }
            Cursor cursor{&body};
            ipp_t* asked = ippNew();
            ippReadIO(&cursor, &OneRequestPrinter::readFrom, 1, nullptr, asked);
            document = body.mid(cursor.at);
            {
                std::unique_lock lock(mutex_);
                read_ = true;
                released_.wait(lock, [this] { return !held_; });
            }
            ipp_t* answer = ippNewResponse(asked);
            ippSetStatusCode(answer, status_);
            if (status_ <= IPP_STATUS_OK_CONFLICTING)
                ippAddInteger(answer, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", 7);
            else
                ippAddString(answer, IPP_TAG_OPERATION, IPP_TAG_TEXT, "status-message", nullptr, message_.constData());
            QByteArray out;
            ippWriteIO(&out, &OneRequestPrinter::writeTo, 1, nullptr, answer);
            ippDelete(answer);
            request = asked;
            const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: "
                                     + QByteArray::number(out.size()) + "\r\nConnection: close\r\n\r\n" + out;
            ::send(client, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
        }
        ::close(client);
    }

    ipp_status_t status_;
    QByteArray message_;
    int listener_ = -1;
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    bool read_ = false;
    std::thread thread_;
};

// The default queue "counter" from a list, its jobs handed to the print
// server libcups is pointed at.
class CupsJobSpooler : public platform::PrintSpooler {
public:
    std::optional<platform::PrintQueue> queue(const QString&) override
    {
        return platform::PrintQueue{QStringLiteral("counter"), true, true, {}};
    }
    QList<platform::PrintQueue> queues() override { return {*queue({})}; }
    platform::JobSubmission submit(const QString& queue, const QString& pdfFile, const QString& title,
                                   const platform::PrintOptions& options) override
    {
        return cups_->submit(queue, pdfFile, title, options);
    }

private:
    std::unique_ptr<platform::PrintSpooler> cups_ = platform::makeCupsSpooler();
};

QString attributeText(ipp_t* ipp, const char* name)
{
    ipp_attribute_t* attr = ipp ? ippFindAttribute(ipp, name, IPP_TAG_ZERO) : nullptr;
    if (!attr)
        return {};
    if (ippGetValueTag(attr) == IPP_TAG_INTEGER)
        return QString::number(ippGetInteger(attr, 0));
    return QString::fromUtf8(ippGetString(attr, 0, nullptr));
}

}  // namespace

class PrintQueueTest : public QObject {
    Q_OBJECT
private slots:
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x")); }
    void cupsDestinationsRead_data();
    void cupsDestinationsRead();
    void cupsQueuesListed();
    void noPrintServerSaysWhy();
    void jobHandedToPrintServer_data();
    void jobHandedToPrintServer();
    void silentPrintServer();
    void printServerStallsDuringTheJob();
    void silentSpooler_data();
    void silentSpooler();
    void receiptOnTheDefaultQueue_data();
    void receiptOnTheDefaultQueue();
    void takingsStripOnARejectingQueue();
};

void PrintQueueTest::cupsDestinationsRead_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("found");     // "" none
    QTest::addColumn<QString>("refusal");   // what a print there says before handing anything over
    QTest::newRow("default") << "" << "counter" << "";
    QTest::newRow("rejecting with a message") << "office" << "office" << "打印机“office”不接受打印任务（Rejecting Jobs）";
    QTest::newRow("rejecting with reasons") << "back" << "back" << "打印机“back”不接受打印任务（paused, other-warning）";
    QTest::newRow("says nothing") << "plain" << "plain" << "";
    QTest::newRow("no such queue") << "gone" << "" << "";
}

void PrintQueueTest::cupsDestinationsRead()
{
    QFETCH(QString, asked);
    QFETCH(QString, found);
    QFETCH(QString, refusal);
    const DestList list;
    const std::optional<platform::PrintQueue> queue = platform::findCupsQueue(asked, list.count, list.dests);
    QCOMPARE(queue.has_value(), !found.isEmpty());
    if (!queue)
        return;
    QCOMPARE(queue->name, found);
    QCOMPARE(queue->isDefault, found == QStringLiteral("counter"));
    // The saved instance "counter/two-copies" (not accepting) is not the queue.
    QCOMPARE(platform::queueRefusal(*queue), refusal);
}

void PrintQueueTest::cupsQueuesListed()
{
    // The default queue first, then the others as libcups lists them; no saved instance.
    const DestList list;
    QStringList names;
    for (const platform::PrintQueue& queue : platform::cupsQueues(list.count, list.dests))
        names << queue.name;
    QCOMPARE(names, (QStringList{"counter", "back", "office", "plain"}));
}

void PrintQueueTest::noPrintServerSaysWhy()
{
    // libcups pointed at a print server that is not there: no queue, the list
    // of queues says the print system is not running, and a job handed over
    // anyway is not created, with libcups's own reason.
    QTemporaryDir dir;
    const CupsServerScope server(QFile::encodeName(dir.filePath(QStringLiteral("no-cupsd.sock"))));
    const auto spooler = platform::makeCupsSpooler();
    QVERIFY(!spooler->queue(QStringLiteral("counter")).has_value());
    QString listed = QStringLiteral("(listed)");
    try {
        spooler->queues();
    } catch (const std::exception& e) {
        listed = QString::fromUtf8(e.what());
    }
    QCOMPARE(listed, QStringLiteral("打印系统没有运行"));
    const QString pdf = receiptPdf(dir);
    QVERIFY(!pdf.isEmpty());
    const platform::JobSubmission job = spooler->submit(QStringLiteral("counter"), pdf, QStringLiteral("收件单"), {});
    QCOMPARE(job.jobId, 0);
    QVERIFY(!job.error.isEmpty());

    auto previous = platform::setPrintSpooler(platform::makeCupsSpooler());
    QCOMPARE(platform::printPdfFile(QStringLiteral("counter"), pdf, QStringLiteral("收件单"), {}),
             QStringLiteral("找不到打印机“counter”"));
    platform::setPrintSpooler(std::move(previous));
}

void PrintQueueTest::jobHandedToPrintServer_data()
{
    QTest::addColumn<bool>("taken");
    QTest::newRow("job created") << true;
    QTest::newRow("job refused") << false;
}

void PrintQueueTest::jobHandedToPrintServer()
{
    // The job is one IPP Print-Job on the spooler's own connection: the
    // queue, the title, the options and the file, and the print system's answer.
    QFETCH(bool, taken);
    OneRequestPrinter printer(taken ? IPP_STATUS_OK : IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS, "Printer is rejecting jobs.");
    QVERIFY(printer.port > 0);
    QTemporaryDir dir;
    const QString pdf = receiptPdf(dir);
    QVERIFY(!pdf.isEmpty());
    const CupsServerScope server("127.0.0.1:" + QByteArray::number(printer.port));
    const platform::JobSubmission job = platform::makeCupsSpooler()->submit(
        QStringLiteral("counter"), pdf, QStringLiteral("收件单"),
        {{QStringLiteral("media"), QStringLiteral("Custom.58x80mm")}, {QStringLiteral("copies"), QStringLiteral("2")}});
    QCOMPARE(job.jobId, taken ? 7 : 0);
    QCOMPARE(job.error, taken ? QString() : QStringLiteral("Printer is rejecting jobs."));

    printer.waitDone();
    QVERIFY(printer.request);
    QCOMPARE(ippGetOperation(printer.request), IPP_OP_PRINT_JOB);
    QCOMPARE(printer.path, QByteArray("/printers/counter"));
    QVERIFY2(attributeText(printer.request, "printer-uri").endsWith(QStringLiteral("/printers/counter")),
             qPrintable(attributeText(printer.request, "printer-uri")));
    QCOMPARE(attributeText(printer.request, "job-name"), QStringLiteral("收件单"));
    QVERIFY(!attributeText(printer.request, "requesting-user-name").isEmpty());
    QCOMPARE(attributeText(printer.request, "copies"), QStringLiteral("2"));
    QCOMPARE(attributeText(printer.request, "media"), QStringLiteral("Custom.58x80mm"));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(printer.document, file.readAll());
}

void PrintQueueTest::silentPrintServer()
{
    // A print server that takes every connection and never answers.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    int taken = 0;
    connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection()) {
            socket->setParent(&silent);  // held open, never answered
            ++taken;
        }
    });
    QTemporaryDir dir;
    const QString pdf = receiptPdf(dir);
    QVERIFY(!pdf.isEmpty());
    const CupsServerScope server("127.0.0.1:" + QByteArray::number(silent.serverPort()));
    const auto wait = platform::setPrintSystemWait(std::chrono::seconds(1));

    // libcups itself gives up on the spooler's connection, for the queues and for the job.
    const auto spooler = platform::makeCupsSpooler();
    try {
        spooler->queue(QStringLiteral("counter"));
        QFAIL("a print server that never answers has no queues to read");
    } catch (const std::runtime_error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), kSilent);
    }
    try {
        spooler->queues();
        QFAIL("a print server that never answers has no queues to list");
    } catch (const std::runtime_error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), kSilent);
    }
    try {
        spooler->submit(QStringLiteral("counter"), pdf, QStringLiteral("收件单"), {});
        QFAIL("a print server that never answers takes no job");
    } catch (const std::runtime_error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), kSilent);
    }

    // A print says why after the wait, the window's events going on meanwhile.
    auto previous = platform::setPrintSpooler(platform::makeCupsSpooler());
    bool eventsWhileWaiting = false;
    QTimer::singleShot(0, this, [&] { eventsWhileWaiting = platform::printSystemBusy(); });
    QCOMPARE(platform::printPdfFile(QStringLiteral("counter"), pdf, QStringLiteral("收件单"), {}), kSilent);
    QVERIFY(eventsWhileWaiting);

    // The receipt printer: the default queue unanswered counts as one, so the
    // print itself says why instead of a preview opening.
    {
        testing::TestShop shop;
        auto printer = platform::setReceiptPrinter(platform::makeSystemReceiptPrinter());
        shop.prompts().answers.enqueue(seams::Answer::Yes);
        admin::PrintReceipt(admin::PrintSettings{}, receiptJob());
        platform::setReceiptPrinter(std::move(printer));
        QCOMPARE(shop.prompts().texts(),
                 (QStringList{admin::printQuestion(QStringLiteral("收件保存")), QStringLiteral("打印失败：") + kSilent}));
    }

    // The questions were put to this server, and libcups gave them up on its own.
    WAIT_VERIFY(taken > 0);
    WAIT_VERIFY(!platform::printSystemBusy());
    platform::setPrintSpooler(std::move(previous));
    platform::setPrintSystemWait(wait);
}

void PrintQueueTest::printServerStallsDuringTheJob()
{
    // The print server reads the whole job, stalls past the wait, then wakes
    // and takes it: the receipt says it may still come out, not that it failed.
    OneRequestPrinter printer(IPP_STATUS_OK, {});
    QVERIFY(printer.port > 0);
    printer.hold();
    const CupsServerScope server("127.0.0.1:" + QByteArray::number(printer.port));
    const auto wait = platform::setPrintSystemWait(std::chrono::seconds(1));
    auto previousSpooler = platform::setPrintSpooler(std::make_unique<CupsJobSpooler>());
    {
        testing::TestShop shop;
        auto previousPrinter = platform::setReceiptPrinter(platform::makeSystemReceiptPrinter());
        shop.prompts().answers.enqueue(seams::Answer::Yes);
        admin::PrintReceipt(admin::PrintSettings{}, receiptJob());
        platform::setReceiptPrinter(std::move(previousPrinter));
        QCOMPARE(shop.prompts().texts(), (QStringList{admin::printQuestion(QStringLiteral("收件保存")), kUnanswered}));
    }
    WAIT_VERIFY(printer.requestRead());
    printer.release();
    printer.waitDone();
    QVERIFY(printer.request);
    QCOMPARE(ippGetOperation(printer.request), IPP_OP_PRINT_JOB);
    QVERIFY(printer.document.startsWith("%PDF"));
    WAIT_VERIFY(!platform::printSystemBusy());
    platform::setPrintSpooler(std::move(previousSpooler));
    platform::setPrintSystemWait(wait);
}

void PrintQueueTest::silentSpooler_data()
{
    QTest::addColumn<bool>("queuesSilent");
    QTest::addColumn<bool>("jobSilent");
    QTest::newRow("queues not answered") << true << false;
    QTest::newRow("job not answered") << false << true;
}

void PrintQueueTest::silentSpooler()
{
    QFETCH(bool, queuesSilent);
    QFETCH(bool, jobSilent);
    QTemporaryDir dir;
    const QString pdf = receiptPdf(dir);
    QVERIFY(!pdf.isEmpty());
    testing::SpoolerScope spooler;
    platform::setPrintSystemWait(std::chrono::seconds(1));
    spooler->stopAnswering(queuesSilent, jobSilent);

    // Unanswered before the job went out, the print failed; after, it may still come out.
    bool eventsWhileWaiting = false;
    QTimer::singleShot(0, this, [&] { eventsWhileWaiting = platform::printSystemBusy(); });
    QCOMPARE(platform::printPdfFile(QString(), pdf, QStringLiteral("收件单"), {}), jobSilent ? kUnanswered : kSilent);
    QVERIFY(eventsWhileWaiting);
    // While that question is under way a new print fails at once, asking nothing.
    QVERIFY(platform::printSystemBusy());
    QCOMPARE(platform::printPdfFile(QString(), pdf, QStringLiteral("收件单"), {}), kSilent);

    spooler->answerAgain();
    WAIT_VERIFY(!platform::printSystemBusy());
    QCOMPARE(spooler->questions, jobSilent ? 2 : 1);
    // The job handed over before the wait ran out may still be created late.
    QCOMPARE(spooler->jobs.size(), jobSilent ? 1 : 0);
    QCOMPARE(platform::printPdfFile(QString(), pdf, QStringLiteral("收件单"), {}), QString());
    QCOMPARE(spooler->jobs.size(), jobSilent ? 2 : 1);
}

void PrintQueueTest::receiptOnTheDefaultQueue_data()
{
    QTest::addColumn<bool>("accepting");
    QTest::addColumn<QString>("submitError");
    QTest::addColumn<QString>("silent");   // the question the print system leaves unanswered: "queue", "job" or none
    QTest::addColumn<QString>("message");  // after the print question; "" none
    QTest::newRow("taken") << true << "" << "" << "";
    QTest::newRow("queue rejects jobs") << false << "" << "" << "打印失败：打印机“counter”不接受打印任务（Rejecting Jobs）";
    QTest::newRow("job not created") << true << "Destination \"counter\" is not accepting jobs." << ""
                                     << "打印失败：打印机“counter”没有接下打印任务（Destination \"counter\" is not accepting jobs.）";
    QTest::newRow("queue not answered") << true << "" << "queue" << QStringLiteral("打印失败：") + kSilent;
    // The job is taken when the print system wakes: no failure is said.
    QTest::newRow("job not answered") << true << "" << "job" << kUnanswered;
}

void PrintQueueTest::receiptOnTheDefaultQueue()
{
    QFETCH(bool, accepting);
    QFETCH(QString, submitError);
    QFETCH(QString, silent);
    QFETCH(QString, message);
    testing::TestShop shop;
    testing::SpoolerScope spooler;
    spooler.queue(QStringLiteral("counter")).acceptingJobs = accepting;
    spooler.queue(QStringLiteral("counter")).stateMessage = accepting ? QString() : QStringLiteral("Rejecting Jobs");
    spooler->submitError = submitError;
    if (!silent.isEmpty()) {
        platform::setPrintSystemWait(std::chrono::seconds(1));
        spooler->stopAnswering(silent == "queue", silent == "job");
    }
    auto previous = platform::setReceiptPrinter(platform::makeSystemReceiptPrinter());

    // An intake receipt: other failures of its print stay silent, but one the
    // queue did not take is said, or the clerk waits for a ticket that never comes.
    shop.prompts().answers.enqueue(seams::Answer::Yes);
    admin::PrintSettings settings;
    settings.copies = QStringLiteral("2");
    admin::PrintReceipt(settings, receiptJob());
    platform::setReceiptPrinter(std::move(previous));

    QStringList expected{admin::printQuestion(QStringLiteral("收件保存"))};
    if (!message.isEmpty())
        expected << message;
    QCOMPARE(shop.prompts().texts(), expected);
    // The first copy not taken ends the print; a taken one is the receipt as drawn.
    spooler->answerAgain();
    WAIT_VERIFY(!platform::printSystemBusy());
    const bool jobSilent = silent == "job";
    QCOMPARE(spooler->submissions, accepting && silent != "queue" ? (submitError.isEmpty() && !jobSilent ? 2 : 1) : 0);
    QCOMPARE(spooler->jobs.size(), message.isEmpty() ? 2 : jobSilent ? 1 : 0);
    if (!message.isEmpty())
        return;
    const testing::SpooledJob& job = spooler->jobs.first();
    QCOMPARE(job.queue, QStringLiteral("counter"));
    QCOMPARE(job.title, QStringLiteral("收件单"));
    QCOMPARE(job.options.size(), 1);
    QCOMPARE(job.options.first().first, QStringLiteral("media"));
    QVERIFY2(QRegularExpression(QStringLiteral("^Custom\\.58x\\d+mm$")).match(job.options.first().second).hasMatch(),
             qPrintable(job.options.first().second));
    const QString text = testing::pdfText(job.pdf);
    QVERIFY2(text.contains(QStringLiteral("单号：1024")), qPrintable(text));
}

void PrintQueueTest::takingsStripOnARejectingQueue()
{
    testing::TestShop shop;
    testing::fillLedgerFixture(shop.db());
    testing::SpoolerScope spooler;
    spooler.queue(QStringLiteral("counter")).acceptingJobs = false;
    auto previous = platform::setReceiptPrinter(platform::makeSystemReceiptPrinter());
    reports::Tbaobiao window;
    window.show();
    window.CheckBox1->setChecked(true);
    window.BitBtn4->click();
    shop.prompts().clear();
    window.BitBtn3->click();
    platform::setReceiptPrinter(std::move(previous));
    QCOMPARE(shop.prompts().texts(), QStringList{QStringLiteral("打印失败：打印机“counter”不接受打印任务")});
    QCOMPARE(spooler->submissions, 0);
}

QTEST_MAIN(PrintQueueTest)
#include "tst_printqueue.moc"
