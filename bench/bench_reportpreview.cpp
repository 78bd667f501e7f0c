// The report preview of the cash book's A4 report at 3 000 rows (about 60
// pages): preparing its pages, saving them as PDF and opening the file again,
// each next to drawing the same pages for print; and the longest freeze of the
// preview's window while it prepares and draws every page as it is scrolled.
//
//   cmake --build build --target bench_reportpreview && build/bench/bench_reportpreview [rows ...]

#include "platform/a4report.h"
#include "platform/durablefile.h"
#include "platform/reportpdf.h"
#include "platform/reportpreview.h"
#include "reports/cashbook/cashbookprint.h"
#include "freezemeter.h"
#include "largeshop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

platform::A4Report cashBook(int rows)
{
    auto columns = std::make_shared<const QStringList>(
        QStringList{QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("支出金额"), QStringLiteral("提款人"),
                    QStringLiteral("经手人"), QStringLiteral("支出说明")});
    QList<platform::Row> book;
    for (int i = 1; i <= rows; ++i)
        book << platform::Row(columns, {QStringLiteral("2026-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                            .arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                                        QStringLiteral("%1:%2:07").arg(8 + i % 12).arg(i % 60, 2, 10, QLatin1Char('0')),
                                        i % 4 ? 35.5 + i : -(12.25 + i), QStringLiteral("交款人%1").arg(i % 97),
                                        QStringLiteral("系统管理员"), QStringLiteral("房租水电及日常杂费第%1笔").arg(i)});
    return reports::cashBookReport(book, QStringLiteral("日常收入/支出报表"), QStringLiteral("全部日期"),
                                   QStringLiteral("全部日期"), QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
}

void run(int rows)
{
    const platform::A4Report report = cashBook(rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));

    // Bare: the pages drawn for print (what a print from the old preview drew).
    QByteArray pdf;
    const double draw = testing::bestOfMs([&] { pdf = platform::a4ReportPdf(report, platform::a4PageLayout()); }, 3);
    // Save: the prepared pages written whole to the disk.
    const double save = testing::bestOfMs([&] { platform::writeFileDurably(path, pdf); }, 3);
    // Open: read back, every page's size and text in hand for the find.
    int pages = 0;
    const double open = testing::bestOfMs([&] {
        const auto doc = platform::openReportPdf(path);
        pages = doc->pageCount();
        for (int i = 0; i < pages; ++i) {
            doc->pageSize(i);
            doc->text(i);
        }
    }, 3);
    std::printf("%d rows, %d pages, %lld KiB\n", rows, pages, static_cast<long long>(pdf.size() / 1024));
    std::printf("  draw for print (bare)       %8.1f ms\n", draw);
    std::printf("  save as PDF                 %8.1f ms  (%.2fx the drawing)\n", save, save / draw);
    std::printf("  open a saved report         %8.1f ms  (%.2fx the drawing)\n", open, open / draw);

    // The window: prepared on a worker, then every page drawn as it is scrolled to.
    testing::FreezeMeter meter;
    QElapsedTimer clock;
    meter.start();
    clock.start();
    platform::ReportPreview preview(platform::a4PreviewSource(report));
    preview.resize(900, 1000);
    preview.show();
    (void)QTest::qWaitFor([&] { return preview.isReady(); }, 600000);
    const double ready = clock.nsecsElapsed() / 1e6;
    (void)QTest::qWaitFor([&] { return preview.pagesDrawn() >= 1; }, 600000);
    const double firstPage = clock.nsecsElapsed() / 1e6;
    const double prepareFreeze = meter.stop();
    meter.start();
    clock.restart();
    for (int page = 2; page <= preview.pageCount(); ++page) {
        preview.showPage(page);
        (void)QTest::qWaitFor([&] { return preview.pagesDrawn() >= 1 && preview.currentPage() == page; }, 600000);
        QTest::qWait(0);
    }
    (void)QTest::qWaitFor([&] { return preview.pagesDrawn() >= 2; }, 600000);
    const double scrolled = clock.nsecsElapsed() / 1e6;
    const double scrollFreeze = meter.stop();
    meter.start();
    clock.restart();
    preview.findNext(QStringLiteral("房租水电及日常杂费第%1笔").arg(rows));
    const double find = clock.nsecsElapsed() / 1e6;
    const double findFreeze = meter.stop();
    std::printf("  preview: pages in hand      %8.1f ms, first page shown %.1f ms, longest freeze %.1f ms\n", ready,
                firstPage, prepareFreeze);
    std::printf("  preview: scrolled to the end %7.1f ms, longest freeze %.1f ms\n", scrolled, scrollFreeze);
    std::printf("  preview: find on the last page %5.1f ms, longest freeze %.1f ms\n", find, findFreeze);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {3000};
    for (int rows : sizes)
        run(rows);
    return 0;
}
