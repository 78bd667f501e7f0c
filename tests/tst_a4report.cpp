// The A4 report renderer: a long table breaks across pages with its column
// header on every page, the sums after the last row, page numbers, and the
// preview seam. Reports are written to PDF and read back as text.

#include "platform/a4report.h"
#include "a4pages.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

using platform::A4Column;
using platform::A4Report;

namespace {

A4Report longReport(int rows)
{
    A4Report r;
    r.title = QStringLiteral("操作人员收款报表");
    r.headerLines = {QStringLiteral("日期：2026-12-01 至 2026-12-16"), QStringLiteral("打印人：0001")};
    r.columns = {A4Column{QStringLiteral("序号"), 1, Qt::AlignRight}, A4Column{QStringLiteral("收款类型"), 3},
                 A4Column{QStringLiteral("金额"), 2, Qt::AlignRight}};
    int sum = 0;
    for (int i = 1; i <= rows; ++i) {
        r.rows.append({QString::number(i), QStringLiteral("收衣-行%1号").arg(i), QString::number(i)});
        sum += i;
    }
    r.footer = {QStringLiteral("合计"), QString(), QString::number(sum)};
    r.closingLines = {QStringLiteral("收款人签字：__________")};
    return r;
}

}  // namespace

class A4ReportTest : public QObject {
    Q_OBJECT
private slots:
    void longTableBreaksAcrossPages();
    void emptyTableStillHasHeaderAndSums();
    void unwritablePathSaysWhy();
    void previewGoesThroughTheSeam();
};

void A4ReportTest::longTableBreaksAcrossPages()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    QVERIFY2(platform::writeA4ReportPdf(longReport(200), pdf, &error), qPrintable(error));
    const QStringList pages = testing::pdfPagesCompact(pdf);
    QVERIFY2(pages.size() >= 3, qPrintable(pages.join(QChar('|')).left(400)));
    const int total = int(pages.size());

    // Title and header lines on the first page only.
    QVERIFY(pages.first().contains(QStringLiteral("操作人员收款报表")));
    QVERIFY(pages.first().contains(QStringLiteral("2026-12-01至2026-12-16")));
    QVERIFY(!pages.at(1).contains(QStringLiteral("操作人员收款报表")));

    QRegularExpression row(QStringLiteral("收衣-行(\\d+)号"));
    int expected = 1;
    for (int p = 0; p < total; ++p) {
        const QString& page = pages.at(p);
        QVERIFY2(page.contains(QStringLiteral("收款类型")), qPrintable(QStringLiteral("page %1 has no column header").arg(p + 1)));
        QVERIFY2(page.contains(testing::a4PageFooter(p + 1, total)),
                 qPrintable(page.right(200)));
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
    QVERIFY(last.contains(QStringLiteral("合计")));
    QVERIFY(last.contains(QStringLiteral("20100")));
    QVERIFY(last.indexOf(QStringLiteral("收衣-行200号")) < last.indexOf(QStringLiteral("合计")));
    QVERIFY(last.contains(QStringLiteral("收款人签字")));
    for (int p = 0; p + 1 < total; ++p)
        QVERIFY(!pages.at(p).contains(QStringLiteral("合计")));
}

void A4ReportTest::emptyTableStillHasHeaderAndSums()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("empty.pdf"));
    A4Report r = longReport(0);
    r.footer = {QStringLiteral("合计"), QString(), QStringLiteral("0")};
    QVERIFY(platform::writeA4ReportPdf(r, pdf));
    const QStringList pages = testing::pdfPagesCompact(pdf);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().contains(QStringLiteral("收款类型")));
    QVERIFY(pages.first().contains(QStringLiteral("合计")));
    QVERIFY(pages.first().contains(testing::a4PageFooter(1, 1)));
}

void A4ReportTest::unwritablePathSaysWhy()
{
    QString error;
    QVERIFY(!platform::writeA4ReportPdf(longReport(3), QStringLiteral("/no/such/folder/report.pdf"), &error));
    QVERIFY(!error.isEmpty());
}

void A4ReportTest::previewGoesThroughTheSeam()
{
    QList<A4Report> shown;
    platform::setA4Previewer([&shown](const A4Report& r, QWidget*) { shown.append(r); });
    platform::showA4Preview(longReport(5), nullptr);
    platform::setA4Previewer({});
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().rows.size(), 5);
    QCOMPARE(shown.first().title, QStringLiteral("操作人员收款报表"));
}

QTEST_MAIN(A4ReportTest)
#include "tst_a4report.moc"
