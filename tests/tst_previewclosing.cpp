// Closing a long report's preview, and replacing its report: what the window
// held (the report's rows, its pages, their texts, the pictures of the pages)
// is freed off the window's thread, so the window is never held while a
// large report is freed.

#include "platform/preview/a4preview.h"
#include "platform/preview/receiptpreview.h"
#include "platform/preview/reportpreview.h"
#include "platform/print/a4report.h"
#include "platform/print/printing.h"
#include "platform/threads/reaper.h"
#include "reports/cashbook/cashbookprint.h"
#include "shownpreview.h"
#include "testshop.h"
#include "waits.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QtTest>

#include <malloc.h>
#include <pthread.h>

#include <atomic>
#include <memory>
#include <optional>

// This test program's free(): while a thread is watched, it counts the bytes
// that thread frees, and hands every block on to the C library's own.
extern "C" void __libc_free(void* block);

namespace {

std::atomic<bool> watching{false};
pthread_t watchedThread;
std::atomic<qint64> watchedBytes{0};
std::atomic<qint64> watchedBlocks{0};
std::atomic<qint64> watchedLargest{0};

}  // namespace

extern "C" void free(void* block) noexcept
{
    if (block && watching.load(std::memory_order_acquire) && pthread_equal(pthread_self(), watchedThread)) {
        const qint64 size = qint64(malloc_usable_size(block));
        watchedBytes.fetch_add(size, std::memory_order_relaxed);
        watchedBlocks.fetch_add(1, std::memory_order_relaxed);
        if (size > watchedLargest.load(std::memory_order_relaxed))
            watchedLargest.store(size, std::memory_order_relaxed);  // only the watched thread writes it
    }
    __libc_free(block);
}

namespace {

using platform::ReportPreview;

// Counts what the calling thread (the window's) frees from now until stop().
class FreedOnThisThread {
public:
    FreedOnThisThread()
    {
        watchedBytes = 0;
        watchedBlocks = 0;
        watchedLargest = 0;
        watchedThread = pthread_self();
        watching.store(true, std::memory_order_release);
    }
    ~FreedOnThisThread() { stop(); }
    void stop() { watching.store(false, std::memory_order_release); }
    qint64 bytes() const { return watchedBytes; }
    QString said() const
    {
        return QStringLiteral("the window's thread freed %1 KiB in %2 blocks, the largest %3 KiB")
            .arg(watchedBytes / 1024)
            .arg(watchedBlocks)
            .arg(watchedLargest / 1024);
    }
};

// More than the window's own small pieces (its tool bars, the pages' layout)
// and far less than any report, page or picture it held.
constexpr qint64 kOfSize = 1 << 20;

// The cash book's report of rows rows, built on the preview's worker as the
// cash book window's is (its rows read there): the preview alone holds it.
platform::PreviewSource cashBookBuiltOnTheWorker(int rows)
{
    platform::A4ReportBuild build;
    build.title = QStringLiteral("日常收入/支出报表");
    build.build = [rows](platform::A4Report& report, platform::PreviewProgress& progress, QString*) {
        auto columns = std::make_shared<const QStringList>(
            QStringList{QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("支出金额"), QStringLiteral("提款人"),
                        QStringLiteral("经手人"), QStringLiteral("支出说明")});
        QList<platform::Row> book;
        for (int i = 1; i <= rows; ++i) {
            book << platform::Row(columns, {QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                                            QStringLiteral("9:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')), 12.5 * i,
                                            QStringLiteral("交款人%1").arg(i), QStringLiteral("系统管理员"),
                                            QStringLiteral("收衣押金第%1笔").arg(i)});
        }
        report = reports::cashBookReport(book, QStringLiteral("日常收入/支出报表"), QStringLiteral("2026-12-1"),
                                         QStringLiteral("2026-12-16"),
                                         QDateTime(QDate(2026, 12, 16), QTime(9, 5, 3)), &progress);
        return !progress.cancelled();
    };
    return platform::a4PreviewSource(std::move(build));
}

// A long report shown as an operator leaves it: its texts read for the find,
// some pages looked at closely (their pictures kept).
bool lookedAt(ReportPreview& w)
{
    w.resize(900, 800);
    w.show();
    if (!QTest::qWaitFor([&w] { return w.isReady() && w.textsReady(); }, testing::kHangGuardMs))
        return false;
    w.zoomTo(8);
    for (int page = 2; page <= 6; ++page) {
        w.showPage(page);
        if (!QTest::qWaitFor([&w, page] { return w.pageIsDrawn(page); }, testing::kHangGuardMs))
            return false;
    }
    return true;
}

// Runs what a closed window left to the window's thread until the reaper
// has joined every thread and given the memory back.
bool settled()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return QTest::qWaitFor([] { return platform::reaperIsIdle(); }, testing::kHangGuardMs);
}

}  // namespace

class PreviewClosingTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(QTest::qWaitFor([] { return platform::unjoinedThreads() == 0; }, testing::kHangGuardMs)); }
    void nothingOfSizeFreedOnTheWindowsThread_data();
    void nothingOfSizeFreedOnTheWindowsThread();
};

void PreviewClosingTest::nothingOfSizeFreedOnTheWindowsThread_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("关闭") << QStringLiteral("close");
    QTest::newRow("the close box") << QStringLiteral("close box");
    QTest::newRow("closed by itself after 打印到文件") << QStringLiteral("print to file");
    QTest::newRow("打开 another report") << QStringLiteral("open");
}

void PreviewClosingTest::nothingOfSizeFreedOnTheWindowsThread()
{
    QFETCH(QString, how);
    testing::TestShop shop;
    const QString saved = shop.path(QStringLiteral("小票.pdf"));
    if (how == QStringLiteral("open")) {
        // A small report saved earlier, to open over the long one.
        platform::ReceiptDocument strip(QStringLiteral("收款报表"));
        strip.text(QStringLiteral("收款报表"));
        testing::ShownPreview small(platform::receiptPreviewSource(strip, {58, 58, 4}));
        QVERIFY(small.ready());
        shop.files().choices.enqueue({saved, 1});
        QVERIFY(testing::runPreviewCommand(small.window, "actSave"));
        QVERIFY(QFileInfo::exists(saved));
    }
    // The preview stands in a window that stays: the picture the screen
    // keeps of a window (some MiB, one block) is not the preview's.
    QWidget host;
    host.resize(900, 800);
    host.show();
    auto* preview = new ReportPreview(cashBookBuiltOnTheWorker(20000), &host);
    preview->setWindowFlags(Qt::Widget);
    QVERIFY(lookedAt(*preview));
    QVERIFY2(preview->pageCount() > 400, qPrintable(QString::number(preview->pageCount())));
    QVERIFY2(preview->pictureBytes() >= 8 * kOfSize, qPrintable(QString::number(preview->pictureBytes())));

    if (how == QStringLiteral("close") || how == QStringLiteral("close box")) {
        FreedOnThisThread freed;
        if (how == QStringLiteral("close"))
            testing::previewAction(*preview, "actClose")->trigger();
        else
            preview->close();
        QVERIFY(!preview->isVisible());
        delete preview;
        QVERIFY(settled());
        freed.stop();
        QVERIFY2(freed.bytes() < kOfSize, qPrintable(freed.said()));
    } else if (how == QStringLiteral("print to file")) {
        const QString printed = shop.path(QStringLiteral("打印.pdf"));
        platform::setPrintTargetChooser([printed](QWidget*, int) {
            platform::A4PrintTarget target;
            target.file = printed;
            return std::optional<platform::A4PrintTarget>(target);
        });
        QSignalSpy done(preview, &ReportPreview::saved);
        // Written, the window closes itself, as 关闭 closes it: from the
        // print on, through that close, nothing of size is freed here.
        FreedOnThisThread freed;
        testing::previewAction(*preview, "actPrint")->trigger();
        QVERIFY(QTest::qWaitFor([&] { return !done.isEmpty() && !preview->isVisible(); }, testing::kHangGuardMs));
        delete preview;
        QVERIFY(settled());
        freed.stop();
        platform::setPrintTargetChooser({});
        QCOMPARE(done.first().first().toString(), printed);
        QVERIFY2(freed.bytes() < kOfSize, qPrintable(freed.said()));
    } else {
        QSignalSpy shown(preview, &ReportPreview::documentShown);
        shop.files().choices.enqueue({saved, 1});
        FreedOnThisThread freed;
        testing::previewAction(*preview, "actOpen")->trigger();
        QVERIFY(shown.wait(testing::kHangGuardMs));  // the report in hand replaced
        freed.stop();
        QVERIFY(preview->showsOpenedFile());
        QCOMPARE(preview->pageCount(), 1);
        QVERIFY2(freed.bytes() < kOfSize, qPrintable(freed.said()));
        delete preview;
    }
}

QTEST_MAIN(PreviewClosingTest)
#include "tst_previewclosing.moc"
