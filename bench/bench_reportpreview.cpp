// The report preview of a year of takings (the A4 report "操作人员收款报表" of
// about 93 000 lines, some 2 600 pages): the longest freeze of the window from
// the click to the last page, the first page's time, saving and opening again,
// the resident memory while shown, opened and after closing, and paging
// through 30 pages at 800 %. Each figure stands next to drawing the same
// pages for print (bare). Then closing: 关闭 while the PDF reader is busy on
// a hostile sealed file (the window's thread, and the reaper's join after
// it), just after a 200 000-row cash book's rows are read, a year's preview
// (its rows built on the worker, as the takings window's are) closed with
// 关闭 and after 打印到文件, and a receipt's preview closed once a year's
// report and a 1 000 000-row grid have come and gone (the trim of a large
// heap), the window's thread allocating every millisecond meanwhile.
//
//   cmake --build build --target bench_reportpreview && build/bench/bench_reportpreview [lines ...]
//   build/bench/bench_reportpreview close      (the closing figures only)
//   build/bench/bench_reportpreview closeyear  (a year's closes and the trim only)
//   build/bench/bench_reportpreview preview    (the preview's figures only)
//   bench/compare-reference.sh                 (side by side with a6ee9fe's build)

#include "common/reportgrid.h"
#include "platform/files/durablefile.h"
#include "platform/helpers/seams.h"
#include "platform/pdf/pdfpages.h"
#include "platform/pdf/reportpdf.h"
#include "platform/pdf/reportseal.h"
#include "platform/preview/a4preview.h"
#include "platform/preview/receiptpreview.h"
#include "platform/preview/reportpreview.h"
#include "platform/print/a4report.h"
#include "platform/print/printing.h"
#include "platform/threads/memory.h"
#include "platform/threads/reaper.h"
#include "reports/cashbook/cashbookprint.h"
#include "reports/takings/takings.h"
#include "freezemeter.h"
#include "hostilepdf.h"
#include "largeshop.h"
#include "shownpreview.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

qint64 residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * 4096 / (1 << 20);
}

platform::A4Report yearOfTakings(int lines)
{
    const QStringList operators{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")};
    const QStringList kinds{QStringLiteral("收衣"), QStringLiteral("取衣"), QStringLiteral("充值"), QStringLiteral("商品销售")};
    QList<reports::TakingsLine> rows;
    rows.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        const QDate day = QDate(2026, 1, 1).addDays(i * 365 / lines);
        rows.append({QString::number(5 + (i * 37) % 400) + QStringLiteral(".5"), operators[i % 3], kinds[i % 4],
                     day.toString(QStringLiteral("yyyy-MM-dd")),
                     QStringLiteral("%1:%2:%3").arg(8 + i % 12).arg(i % 60, 2, 10, QLatin1Char('0')).arg(i % 59, 2, 10, QLatin1Char('0'))});
    }
    return reports::takingsA4Report({QStringLiteral("2026-1-1"), QStringLiteral("2026-12-31")},
                           {{operators[0], 1234567.5}, {operators[1], 234567}, {operators[2], 34567.5}}, 1503702, rows);
}

// 是 to every question (the file printed to is there from the bare run).
class ReplaceYes : public seams::Prompts {
public:
    void message(const QString&, const QString&, seams::Icon) override {}
    seams::Answer ask(const QString&, const QString&, seams::Buttons, seams::Icon) override { return seams::Answer::Yes; }
    void selfClosingInfo(const QString&) override {}
};

// The file dialogs answer with one file, to save and then to open.
class OneFile : public seams::FileDialogs {
public:
    explicit OneFile(QString path) : path_(std::move(path)) {}
    QString saveFile(const QString&, const QString&, const QString&, int*) override { return path_; }
    QString openFile(const QString&, const QString&) override { return path_; }
    QString folder(const QString&) override { return {}; }

private:
    QString path_;
};

// The machine's load (uptime's three figures), to read the figures beside.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 1200000); }

// Lets what a closed window handed to the event loop go (deferred deletes).
void settle()
{
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void run(int lines)
{
    const qint64 start = residentMiB();
    const platform::A4Report report = yearOfTakings(lines);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));

    // Bare: the pages drawn for print.
    QElapsedTimer clock;
    clock.start();
    const QByteArray bare = platform::a4ReportPdf(report, platform::a4PageLayout());
    const double draw = clock.nsecsElapsed() / 1e6;
    std::printf("%d lines, %lld KiB of PDF\n", lines, static_cast<long long>(bare.size() / 1024));
    std::printf("  draw for print (bare)        %9.1f ms\n", draw);

    const qint64 beforePreview = residentMiB();
    qint64 shownPeak = 0;
    // From 关闭 until the report's memory is back with the system, the
    // window's thread goes on allocating (small blocks, every millisecond).
    testing::FreezeMeter closingMeter;
    QTimer churn;
    churn.setInterval(1);
    QObject::connect(&churn, &QTimer::timeout, [] {
        QStringList texts;
        for (int i = 0; i < 64; ++i)
            texts << QString(16 + (i * 37) % 900, QLatin1Char('x'));
    });
    {
        testing::FreezeMeter meter;
        meter.start();
        clock.restart();
        platform::ReportPreview preview(platform::a4PreviewSource(report));
        preview.resize(1000, 700);
        preview.show();
        waitFor([&] { return preview.isReady(); });
        const double ready = clock.nsecsElapsed() / 1e6;
        waitFor([&] { return preview.pageIsDrawn(1); });
        const double firstPage = clock.nsecsElapsed() / 1e6;
        preview.showPage(preview.pageCount());
        waitFor([&] { return preview.pageIsDrawn(preview.pageCount()); });
        const double lastPage = clock.nsecsElapsed() / 1e6;
        waitFor([&] { return preview.textsReady(); });
        const double texts = clock.nsecsElapsed() / 1e6;
        const double freeze = meter.stop();
        shownPeak = residentMiB();
        std::printf("  preview: %d pages in hand    %9.1f ms (%.2fx bare), first page %.1f ms, last page %.1f ms\n",
                    preview.pageCount(), ready, ready / draw, firstPage, lastPage);
        std::printf("  preview: longest freeze from the click to the last page %.1f ms; texts for the find %.1f ms\n",
                    freeze, texts);
        std::printf("  memory: +%lld MiB while shown\n", static_cast<long long>(shownPeak - beforePreview));

        // Save on the worker.
        meter.start();
        clock.restart();
        seams::setFileDialogs(std::make_unique<OneFile>(path));
        QSignalSpy saved(&preview, &platform::ReportPreview::saved);
        preview.saveReport();
        waitFor([&] { return !saved.isEmpty(); });
        std::printf("  save as PDF                  %9.1f ms, longest freeze %.1f ms\n", clock.nsecsElapsed() / 1e6,
                    meter.stop());

        // Paging at 800 %.
        meter.start();
        clock.restart();
        preview.zoomTo(8);
        qint64 zoomPeak = 0;
        for (int page = 100; page < 130; ++page) {
            preview.showPage(page);
            waitFor([&] { return preview.pageIsDrawn(page); });
            zoomPeak = std::max(zoomPeak, residentMiB());
        }
        std::printf("  800 %%: 30 pages paged       %9.1f ms, longest freeze %.1f ms, +%lld MiB at most\n",
                    clock.nsecsElapsed() / 1e6, meter.stop(), static_cast<long long>(zoomPeak - beforePreview));

        // 打印到文件 of every page but the first and the last: the pages cut
        // out, sealed and written on the worker, next to the same work bare.
        const int last = preview.pageCount() - 1;
        const QString rangeFile = dir.filePath(QStringLiteral("range.pdf"));
        clock.restart();
        const QByteArray cut = platform::pdfPageRange(preview.pdf(), 2, last);
        const double cutBare = clock.nsecsElapsed() / 1e6;
        platform::writeFileDurably(rangeFile, platform::sealReportPdf(cut));
        const double printBare = clock.nsecsElapsed() / 1e6;
        platform::setPrintTargetChooser([&](QWidget*, int) {
            platform::A4PrintTarget target;
            target.file = rangeFile;
            target.fromPage = 2;
            target.toPage = last;
            return std::optional<platform::A4PrintTarget>(target);
        });
        seams::setPrompts(std::make_unique<ReplaceYes>());
        meter.start();
        clock.restart();
        QSignalSpy printed(&preview, &platform::ReportPreview::saved);
        preview.printReport();
        waitFor([&] { return !printed.isEmpty(); });
        std::printf("  print to file, pages 2 to %d %9.1f ms (bare %.1f ms, the cut %.1f ms), longest freeze %.1f ms\n",
                    last, clock.nsecsElapsed() / 1e6, printBare, cutBare, meter.stop());
        platform::setPrintTargetChooser({});
        churn.start();
        closingMeter.start();
    }
    settle();
    waitFor(platform::reaperIsIdle);
    QTest::qWait(100);
    churn.stop();
    std::printf("  memory: +%lld MiB after closing (its threads joined, its memory given back); longest freeze from "
                "关闭 on %.1f ms\n",
                static_cast<long long>(residentMiB() - beforePreview), closingMeter.stop());

    // Open the saved report in a preview of its own.
    {
        platform::ReceiptDocument strip(QStringLiteral("收款报表"));
        strip.text(QStringLiteral("收款报表"));
        testing::FreezeMeter meter;
        platform::ReportPreview preview(platform::receiptPreviewSource(strip, {58, 58, 4}));
        preview.show();
        waitFor([&] { return preview.isReady(); });
        meter.start();
        clock.restart();
        QSignalSpy shown(&preview, &platform::ReportPreview::documentShown);
        preview.openReport();
        waitFor([&] { return !shown.isEmpty(); });
        const double open = clock.nsecsElapsed() / 1e6;
        waitFor([&] { return preview.pageIsDrawn(1); });
        waitFor([&] { return preview.textsReady(); });
        const double texts = clock.nsecsElapsed() / 1e6;
        std::printf("  open: every page's text read for the find %.1f ms\n", texts);
        std::printf("  open the saved report        %9.1f ms (%.2fx bare), longest freeze %.1f ms, +%lld MiB\n", open,
                    open / draw, meter.stop(), static_cast<long long>(residentMiB() - beforePreview));
        meter.start();
        clock.restart();
        preview.findNext(QStringLiteral("2026-12-31"));
        std::printf("  find on the last pages       %9.1f ms, longest freeze %.1f ms\n", clock.nsecsElapsed() / 1e6,
                    meter.stop());
    }
    settle();
    waitFor(platform::reaperIsIdle);
    std::printf("  memory: +%lld MiB after closing both (program at %lld MiB, %lld at the start)\n",
                static_cast<long long>(residentMiB() - beforePreview), static_cast<long long>(residentMiB()),
                static_cast<long long>(start));
}

// Milliseconds until every thread handed to the reaper has been joined.
double reaped(QElapsedTimer& clock)
{
    waitFor([] { return platform::unjoinedThreads() == 0; });
    return clock.nsecsElapsed() / 1e6;
}

// 关闭 and the window's destruction timed on the window's thread.
double closeAndDelete(platform::ReportPreview* preview)
{
    QElapsedTimer clock;
    clock.start();
    preview->reject();
    delete preview;
    return clock.nsecsElapsed() / 1e6;
}

void closeHostile(testing::HostileBody body, const char* name)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(testing::sealedHostileReport(body));
    file.close();
    seams::setFileDialogs(std::make_unique<OneFile>(path));
    platform::ReceiptDocument strip(QStringLiteral("收款报表"));
    strip.text(QStringLiteral("收款报表"));
    const qint64 before = residentMiB();
    auto* preview = new platform::ReportPreview(platform::receiptPreviewSource(strip, {58, 58, 4}));
    preview->resize(1000, 700);
    preview->show();
    waitFor([&] { return preview->isReady() && preview->textsReady(); });
    QSignalSpy shown(preview, &platform::ReportPreview::documentShown);
    QElapsedTimer clock;
    clock.start();
    preview->openReport();
    waitFor([&] { return !shown.isEmpty(); });
    const double open = clock.nsecsElapsed() / 1e6;
    QTest::qWait(500);  // the reader deep inside the page's text and picture
    const qint64 busy = residentMiB() - before;
    clock.restart();
    const double close = closeAndDelete(preview);
    std::printf("  %-22s opened %7.1f ms, +%lld MiB while read; 关闭 %6.2f ms, threads joined %8.1f ms later\n", name,
                open, static_cast<long long>(busy), close, reaped(clock));
}

void closeCashBook(int rows)
{
    // The rows as the cash book's list reads them, then its report built on the worker.
    auto columns = std::make_shared<const QStringList>(
        QStringList{QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("支出金额"), QStringLiteral("提款人"),
                    QStringLiteral("经手人"), QStringLiteral("支出说明")});
    auto book = std::make_shared<QList<platform::Row>>();
    for (int i = 1; i <= rows; ++i) {
        *book << platform::Row(columns, {QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                                         QStringLiteral("9:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')), 12.5 * i,
                                         QStringLiteral("交款人%1").arg(i), QStringLiteral("系统管理员"),
                                         QStringLiteral("收衣押金第%1笔").arg(i)});
    }
    QElapsedTimer clock;
    clock.start();
    reports::cashBookReport(*book, QStringLiteral("日常收入/支出报表"), {}, {}, QDateTime::currentDateTime());
    const double bare = clock.nsecsElapsed() / 1e6;
    auto read = std::make_shared<std::atomic<bool>>(false);
    platform::A4ReportBuild build;
    build.title = QStringLiteral("日常收入/支出报表");
    build.build = [book, read](platform::A4Report& report, platform::PreviewProgress& progress, QString* error) {
        QList<platform::Row> copy = *book;  // the rows read
        *read = true;
        report = reports::cashBookReport(copy, QStringLiteral("日常收入/支出报表"), {}, {},
                                         QDateTime::currentDateTime(), &progress);
        if (progress.cancelled()) {
            if (error)
                *error = platform::previewCancelledText();
            return false;
        }
        return true;
    };
    auto* preview = new platform::ReportPreview(platform::a4PreviewSource(std::move(build)));
    preview->show();
    waitFor([&] { return bool(*read); });
    clock.restart();
    const double close = closeAndDelete(preview);
    std::printf("  %d-row cash book: report built (bare) %.1f ms; 关闭 just after its rows are read %.2f ms, "
                "worker joined %.1f ms later\n",
                rows, bare, close, reaped(clock));
}

// The window's thread allocating small blocks every millisecond, as a window
// at work does; the longest one allocation round took is the longest the
// thread waited for a heap's lock (or for the system).
class Churn {
public:
    Churn()
    {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QElapsedTimer clock;
            clock.start();
            QStringList texts;
            for (int i = 0; i < 64; ++i)
                texts << QString(16 + (i * 37) % 900, QLatin1Char('x'));
            longest_ = std::max(longest_, clock.nsecsElapsed() / 1e6);
        });
    }
    void start()
    {
        longest_ = 0;
        timer_.start();
    }
    /// The longest round since start, in ms.
    double stop()
    {
        timer_.stop();
        return longest_;
    }

private:
    QTimer timer_;
    double longest_ = 0;
};

// What closing held on the window's thread: the window's destruction, the
// longest freeze from 关闭 until its threads were joined and its memory given
// back, and the longest allocation meanwhile.
struct Closed {
    double destroy = 0;
    double freeze = 0;
    double allocation = 0;
    double reaped = 0;
};

// Closes preview (关闭, or nothing when it closed itself) and deletes it, the
// window's thread allocating meanwhile; waits until the reaper is idle.
Closed closeMeasured(platform::ReportPreview* preview, bool clickClose)
{
    Closed c;
    testing::FreezeMeter meter;
    Churn churn;
    churn.start();
    meter.start();
    QElapsedTimer clock;
    clock.start();
    if (clickClose)
        testing::previewAction(*preview, "actClose")->trigger();
    delete preview;
    c.destroy = clock.nsecsElapsed() / 1e6;
    QCoreApplication::sendPostedEvents();  // the window's ask for the trim among them
    waitFor(platform::reaperIsIdle);
    c.reaped = clock.nsecsElapsed() / 1e6;
    QTest::qWait(50);
    c.freeze = meter.stop();
    c.allocation = churn.stop();
    return c;
}

void printClosed(const char* name, const Closed& c, qint64 before)
{
    std::printf("  %-34s window's thread: destruction %6.1f ms, longest freeze %6.1f ms, longest allocation %5.1f ms; "
                "reaper idle after %7.1f ms; +%lld MiB after\n",
                name, c.destroy, c.freeze, c.allocation, c.reaped, static_cast<long long>(residentMiB() - before));
}

// A year's report as the takings window hands it over: its rows built on
// the preview's worker, held by the preview alone.
platform::PreviewSource yearBuiltOnTheWorker(int lines)
{
    platform::A4ReportBuild build;
    build.title = QStringLiteral("操作人员收款报表");
    build.build = [lines](platform::A4Report& report, platform::PreviewProgress&, QString*) {
        report = yearOfTakings(lines);
        return true;
    };
    return platform::a4PreviewSource(std::move(build));
}

// A year's preview shown as the operator leaves it: the last page drawn, the
// texts read, some pages seen at 800 % (the tiles kept up to their bound).
platform::ReportPreview* yearShown(int lines)
{
    auto* preview = new platform::ReportPreview(yearBuiltOnTheWorker(lines));
    preview->resize(1000, 700);
    preview->show();
    waitFor([&] { return preview->isReady(); });
    preview->showPage(preview->pageCount());
    waitFor([&] { return preview->pageIsDrawn(preview->pageCount()) && preview->textsReady(); });
    preview->zoomTo(8);
    for (int page = 200; page < 215; ++page) {
        preview->showPage(page);
        waitFor([&] { return preview->pageIsDrawn(page); });
    }
    return preview;
}

void closeAYear(int lines)
{
    {
        settle();
        waitFor(platform::reaperIsIdle);
        const qint64 before = residentMiB();
        platform::ReportPreview* preview = yearShown(lines);
        std::printf("  a year's preview: %d pages, %lld KiB of PDF, %lld MiB of pictures kept, +%lld MiB while shown\n",
                    preview->pageCount(), static_cast<long long>(preview->pdf().size() / 1024),
                    static_cast<long long>(preview->pictureBytes() >> 20),
                    static_cast<long long>(residentMiB() - before));
        printClosed("关闭 of a year's preview", closeMeasured(preview, true), before);
    }
    {
        const qint64 before = residentMiB();
        platform::ReportPreview* preview = yearShown(lines);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("year.pdf"));
        platform::setPrintTargetChooser([&](QWidget*, int) {
            platform::A4PrintTarget target;
            target.file = file;
            return std::optional<platform::A4PrintTarget>(target);
        });
        seams::setPrompts(std::make_unique<ReplaceYes>());
        QSignalSpy printed(preview, &platform::ReportPreview::saved);
        preview->printReport();
        waitFor([&] { return !printed.isEmpty() && !preview->isVisible(); });
        platform::setPrintTargetChooser({});
        printClosed("the close after 打印到文件", closeMeasured(preview, false), before);
    }
}

// The trim's hold of the window's heap: a year's report and a 1 000 000-row
// grid (its rows made on the window's thread) come and go, then a receipt's
// preview closes and asks the reaper to give the memory back.
void trimAfterALargeHeap(int lines)
{
    settle();
    waitFor(platform::reaperIsIdle);
    const qint64 before = residentMiB();
    {
        platform::ReportPreview* preview = yearShown(lines);
        delete preview;
        settle();
    }
    {
        auto columns = std::make_shared<const QStringList>(
            QStringList{QStringLiteral("编号"), QStringLiteral("日期"), QStringLiteral("金额"), QStringLiteral("顾客")});
        platform::Rows rows;
        rows.reserve(1000000);
        for (int i = 0; i < 1000000; ++i)
            rows.append(platform::Row(columns, {i, QStringLiteral("2026-%1-%2").arg(1 + i % 12).arg(1 + i % 28),
                                                 5.5 + i % 400, QStringLiteral("顾客%1").arg(i % 50000)}));
        auto* grid = new common::ReportGrid;
        grid->setRows(rows);
        rows.clear();
        grid->resize(1000, 600);
        grid->show();
        QTest::qWait(100);
        std::printf("  a 1 000 000-row grid shown: +%lld MiB\n", static_cast<long long>(residentMiB() - before));
        delete grid;
        settle();
    }
    // Nothing has trimmed the window's heap since the grid's rows were freed.
    const qint64 kept = residentMiB() - before;
    platform::ReceiptDocument strip(QStringLiteral("收款报表"));
    strip.text(QStringLiteral("收款报表"));
    auto* receipt = new platform::ReportPreview(platform::receiptPreviewSource(strip, {58, 58, 4}));
    receipt->show();
    waitFor([&] { return receipt->isReady() && receipt->textsReady(); });
    std::printf("  both gone: +%lld MiB kept in the heaps\n", static_cast<long long>(kept));
    printClosed("关闭 of a receipt's preview (trim)", closeMeasured(receipt, true), before);
}

void closing(bool yearOnly)
{
    std::printf("closing the preview (load %s)\n", qPrintable(loadAverage()));
    closeAYear(93434);
    trimAfterALargeHeap(93434);
    if (yearOnly) {
        std::printf("  (load after %s)\n", qPrintable(loadAverage()));
        return;
    }
    closeHostile(testing::HostileBody::NestedForms, "pictures in pictures");
    closeHostile(testing::HostileBody::RepeatedPicture, "a picture 10^5 times");
    closeHostile(testing::HostileBody::HugeContent, "840 MB of content");
    closeCashBook(200000);
    std::printf("  (load after %s)\n", qPrintable(loadAverage()));
}

}  // namespace

int main(int argc, char** argv)
{
    platform::setUpMemory();  // as the program does
    QApplication app(argc, argv);
    QList<int> sizes;
    bool closingOnly = false;
    bool yearOnly = false;
    bool previewOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "close")
            closingOnly = true;
        else if (QByteArray(argv[i]) == "closeyear")
            closingOnly = yearOnly = true;
        else if (QByteArray(argv[i]) == "preview")
            previewOnly = true;
        else
            sizes << QString::fromLocal8Bit(argv[i]).toInt();
    }
    if (sizes.isEmpty() && !closingOnly)
        sizes = {93434};
    for (int lines : sizes)
        run(lines);
    if (!previewOnly)
        closing(yearOnly);
    return 0;
}
