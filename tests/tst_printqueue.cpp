// Prints the print system does not take: libcups's destinations read into
// queues (a list made up with libcups's own functions, no print server), a job
// handed to a print server that is not there, and the program's receipt
// printer and the takings strip against a queue that rejects jobs.

#include "admin/printreceipt.h"
#include "common/session.h"
#include "platform/cupsqueues.h"
#include "platform/printing.h"
#include "platform/printqueue.h"
#include "reports/takings/baobiaofrm.h"
#include "fakespooler.h"
#include "ledgerfixture.h"
#include "printrecorder.h"
#include "testshop.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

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

}  // namespace

class PrintQueueTest : public QObject {
    Q_OBJECT
private slots:
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x")); }
    void cupsDestinationsRead_data();
    void cupsDestinationsRead();
    void noPrintServerSaysWhy();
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

void PrintQueueTest::noPrintServerSaysWhy()
{
    // libcups pointed at a print server that is not there: no queue, and a
    // job handed over anyway is not created, with libcups's own reason.
    QTemporaryDir dir;
    cupsSetServer(QFile::encodeName(dir.filePath(QStringLiteral("no-cupsd.sock"))).constData());
    const auto spooler = platform::makeCupsSpooler();
    QVERIFY(!spooler->queue(QStringLiteral("counter")).has_value());
    const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
    platform::ReceiptDocument doc(QStringLiteral("收件单"));
    doc.text(QStringLiteral("单号：1024"));
    QVERIFY(platform::renderReceiptToPdf(doc, {58, 58, 4}, pdf));
    const platform::JobSubmission job = spooler->submit(QStringLiteral("counter"), pdf, QStringLiteral("收件单"), {});
    QCOMPARE(job.jobId, 0);
    QVERIFY(!job.error.isEmpty());

    auto previous = platform::setPrintSpooler(platform::makeCupsSpooler());
    QCOMPARE(platform::printPdfFile(QStringLiteral("counter"), pdf, QStringLiteral("收件单"), {}),
             QStringLiteral("找不到打印机“counter”"));
    platform::setPrintSpooler(std::move(previous));
    cupsSetServer(nullptr);
}

void PrintQueueTest::receiptOnTheDefaultQueue_data()
{
    QTest::addColumn<bool>("accepting");
    QTest::addColumn<QString>("submitError");
    QTest::addColumn<QString>("message");  // after the print question; "" none
    QTest::newRow("taken") << true << "" << "";
    QTest::newRow("queue rejects jobs") << false << "" << "打印失败：打印机“counter”不接受打印任务（Rejecting Jobs）";
    QTest::newRow("job not created") << true << "Destination \"counter\" is not accepting jobs."
                                     << "打印失败：打印机“counter”没有接下打印任务（Destination \"counter\" is not accepting jobs.）";
}

void PrintQueueTest::receiptOnTheDefaultQueue()
{
    QFETCH(bool, accepting);
    QFETCH(QString, submitError);
    QFETCH(QString, message);
    testing::TestShop shop;
    testing::SpoolerScope spooler;
    spooler.queue(QStringLiteral("counter")).acceptingJobs = accepting;
    spooler.queue(QStringLiteral("counter")).stateMessage = accepting ? QString() : QStringLiteral("Rejecting Jobs");
    spooler->submitError = submitError;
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
    // The first refused copy ends the print; a taken one is the receipt as drawn.
    QCOMPARE(spooler->submissions, accepting ? (submitError.isEmpty() ? 2 : 1) : 0);
    QCOMPARE(spooler->jobs.size(), message.isEmpty() ? 2 : 0);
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
