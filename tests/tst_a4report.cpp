// The A4 report renderer: tables break across pages with their column header
// on every page, the page header and the page foot (time of printing, "N of M")
// on every page, the sums after the last row, the preview seam, and printing
// from the preview as a job the print system must take. Reports are written to
// PDF and read back as text.

#include "platform/preview/a4preview.h"
#include "platform/print/a4report.h"
#include "platform/print/printing.h"
#include "a4pages.h"
#include "fakespooler.h"
#include "printrecorder.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

using platform::A4Column;
using platform::A4Report;
using platform::A4Table;

namespace {

const QString kPrintedAt = QStringLiteral("打印日期：2026-12-16 9:05:03");

A4Report longReport(int rows)
{
    A4Report r;
    r.title = QStringLiteral("操作人员收款报表");
    r.pageHeader = {QStringLiteral("开始日期：2026-12-1    结束日期：2026-12-16")};
    r.printedAt = kPrintedAt;
    A4Table t;
    t.columns = {A4Column{QStringLiteral("序号"), 1, Qt::AlignRight}, A4Column{QStringLiteral("收款类型"), 3},
                 A4Column{QStringLiteral("金额"), 2, Qt::AlignRight}};
    int sum = 0;
    for (int i = 1; i <= rows; ++i) {
        t.rows.append({QString::number(i), QStringLiteral("收衣-行%1号").arg(i), QString::number(i)});
        sum += i;
    }
    t.footer = {QStringLiteral("合计"), QString(), QString::number(sum)};
    r.tables = {t};
    r.closingLines = {QStringLiteral("收款人签字：__________")};
    return r;
}

QStringList pagesOf(const A4Report& report, const QTemporaryDir& dir)
{
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    if (!testing::writeA4ReportPdf(report, pdf, &error))
        qWarning("%s", qPrintable(error));
    return testing::pdfPagesCompact(pdf);
}

}  // namespace

class A4ReportTest : public QObject {
    Q_OBJECT
private slots:
    void longTableBreaksAcrossPages();
    void captionedTablesFollowEachOther();
    void emptyTableStillHasHeaderAndSums();
    void unwritablePathSaysWhy();
    void previewGoesThroughTheSeam();
    void printFromPreview_data();
    void printFromPreview();
};

void A4ReportTest::longTableBreaksAcrossPages()
{
    QTemporaryDir dir;
    const QStringList pages = pagesOf(longReport(200), dir);
    QVERIFY2(pages.size() >= 3, qPrintable(pages.join(QChar('|')).left(400)));
    const int total = int(pages.size());

    // The title on the first page only; the period on top of every page.
    QVERIFY(pages.first().startsWith(QStringLiteral("操作人员收款报表开始日期：2026-12-1结束日期：2026-12-16")));
    QVERIFY(!pages.at(1).contains(QStringLiteral("操作人员收款报表")));

    QRegularExpression row(QStringLiteral("收衣-行(\\d+)号"));
    int expected = 1;
    for (int p = 0; p < total; ++p) {
        const QString& page = pages.at(p);
        QVERIFY2(page.startsWith(p == 0 ? QStringLiteral("操作人员收款报表开始日期") : QStringLiteral("开始日期：2026-12-1结束日期：2026-12-16序号收款类型金额")),
                 qPrintable(page.left(80)));
        QVERIFY2(page.contains(QStringLiteral("序号收款类型金额")), qPrintable(QStringLiteral("page %1 has no column header").arg(p + 1)));
        // The foot: the time of printing at the left, "N of M" at the right, last on the page.
        QVERIFY2(page.endsWith(testing::a4PageFoot(kPrintedAt, p + 1, total)), qPrintable(page.right(80)));
        // Every row once, in order, none lost at a page break.
        auto it = row.globalMatch(page);
        while (it.hasNext()) {
            QCOMPARE(it.next().captured(1).toInt(), expected);
            ++expected;
        }
    }
    QCOMPARE(expected, 201);
    // The sums and the closing lines after the last row, on the last page.
    const QString last = pages.last();
    QVERIFY(last.contains(QStringLiteral("合计20100")));
    QVERIFY(last.indexOf(QStringLiteral("收衣-行200号")) < last.indexOf(QStringLiteral("合计")));
    QVERIFY(last.contains(QStringLiteral("收款人签字")));
    for (int p = 0; p + 1 < total; ++p)
        QVERIFY(!pages.at(p).contains(QStringLiteral("合计")));
}

void A4ReportTest::captionedTablesFollowEachOther()
{
    // A small summary table with its caption, then a long captioned table.
    A4Report r = longReport(120);
    r.pageHeader.clear();
    r.closingLines.clear();
    A4Table summary;
    summary.caption = QStringLiteral("汇总报表");
    summary.captionNote = QStringLiteral("开始日期：全部日期");
    summary.columns = {A4Column{QStringLiteral("序号")}, A4Column{QStringLiteral("操作人员")}, A4Column{QStringLiteral("金额")}};
    summary.rows = {{QStringLiteral("1"), QStringLiteral("0001"), QStringLiteral("7")}};
    summary.footer = {QString(), QStringLiteral("合计金额"), QStringLiteral("7")};
    summary.widthShare = 0.5;
    r.tables.first().caption = QStringLiteral("明细报表");
    r.tables.prepend(summary);
    QTemporaryDir dir;
    const QStringList pages = pagesOf(r, dir);
    QVERIFY(pages.size() >= 2);
    QVERIFY2(pages.first().startsWith(QStringLiteral("操作人员收款报表汇总报表开始日期：全部日期序号操作人员金额10001"
                                                     "7合计金额7明细报表序号收款类型金额1收衣-行1号")),
             qPrintable(pages.first().left(120)));
    // The caption stands once; the column header is repeated on the next page.
    QVERIFY(!pages.at(1).contains(QStringLiteral("明细报表")));
    QVERIFY(pages.at(1).startsWith(QStringLiteral("序号收款类型金额")));
}

void A4ReportTest::emptyTableStillHasHeaderAndSums()
{
    QTemporaryDir dir;
    A4Report r = longReport(0);
    r.tables.first().footer = {QStringLiteral("合计"), QString(), QStringLiteral("0")};
    const QStringList pages = pagesOf(r, dir);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().contains(QStringLiteral("序号收款类型金额合计0")));
    QVERIFY(pages.first().endsWith(testing::a4PageFoot(kPrintedAt, 1, 1)));
}

void A4ReportTest::unwritablePathSaysWhy()
{
    QString error;
    QVERIFY(!testing::writeA4ReportPdf(longReport(3), QStringLiteral("/no/such/folder/report.pdf"), &error));
    QVERIFY(!error.isEmpty());
}

void A4ReportTest::previewGoesThroughTheSeam()
{
    QList<A4Report> shown;
    platform::setA4Previewer([&shown](const A4Report& r, QWidget*) { shown.append(r); });
    platform::showA4Preview(longReport(5), nullptr);
    platform::setA4Previewer({});
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().tables.first().rows.size(), 5);
    QCOMPARE(shown.first().title, QStringLiteral("操作人员收款报表"));
}

void A4ReportTest::printFromPreview_data()
{
    QTest::addColumn<QString>("queue");          // as the print dialog left the printer
    QTest::addColumn<bool>("accepting");         // the queue accepts jobs
    QTest::addColumn<QString>("submitError");    // the print system creates no job and says this
    QTest::addColumn<QString>("failure");        // what the print says ("" printed)
    QTest::newRow("taken") << "office" << true << "" << "";
    QTest::newRow("queue rejects jobs") << "office" << false << ""
                                        << "打印机“office”不接受打印任务（Rejecting Jobs）";
    QTest::newRow("job not created") << "office" << true << "Destination \"office\" is not accepting jobs."
                                     << "打印机“office”没有接下打印任务（Destination \"office\" is not accepting jobs.）";
    QTest::newRow("queue gone") << "gone" << true << "" << "找不到打印机“gone”";
}

void A4ReportTest::printFromPreview()
{
    QFETCH(QString, queue);
    QFETCH(bool, accepting);
    QFETCH(QString, submitError);
    QFETCH(QString, failure);
    testing::SpoolerScope spooler;
    platform::PrintQueue& office = spooler.queue(QStringLiteral("office"));
    office.acceptingJobs = accepting;
    office.stateMessage = accepting ? QString() : QStringLiteral("Rejecting Jobs");
    spooler->submitError = submitError;

    platform::A4PrintTarget target;  // as the print dialog leaves it
    target.queue = queue;
    target.copies = 2;
    target.fromPage = 2;
    target.toPage = 3;
    const A4Report report = longReport(200);
    // The preview's print of the report drawn for it.
    const QPageLayout layout = platform::a4PageLayout();
    const QByteArray pdf = platform::a4ReportPdf(report, layout);
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(platform::printReportPdf(pdf, report.title, layout.fullRect(QPageLayout::Millimeter).size(), target),
             failure);
    // A refused queue is asked first and gets no job at all.
    QCOMPARE(spooler->submissions, accepting && queue == QStringLiteral("office") ? 1 : 0);
    QCOMPARE(spooler->jobs.size(), failure.isEmpty() ? 1 : 0);
    if (!failure.isEmpty())
        return;
    const testing::SpooledJob& job = spooler->jobs.first();
    QCOMPARE(job.queue, QStringLiteral("office"));
    QCOMPARE(job.title, QStringLiteral("操作人员收款报表"));
    for (const auto& option : {qMakePair(QStringLiteral("copies"), QStringLiteral("2")),
                               qMakePair(QStringLiteral("media"), QStringLiteral("A4"))})
        QVERIFY2(job.options.contains(option), qPrintable(option.first));
    // The job is pages 2 and 3 alone: a queue that prints every page it gets prints just those.
    for (const auto& option : job.options)
        QVERIFY2(option.first != QStringLiteral("page-ranges"), qPrintable(option.second));
    QTemporaryDir dir;
    const int whole = int(pagesOf(report, dir).size());
    QVERIFY(whole > 3);
    const QStringList pages = testing::pdfPagesCompact(job.pdf);
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages[0].endsWith(testing::a4PageFoot(kPrintedAt, 2, whole)));
    QVERIFY(pages[1].endsWith(testing::a4PageFoot(kPrintedAt, 3, whole)));
}

QTEST_MAIN(A4ReportTest)
#include "tst_a4report.moc"
