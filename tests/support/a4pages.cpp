/*
 * Writes A4 reports to PDF files and reads PDF files back as one blank-free string per page. The
 * expected foot texts lose the same blanks, so tests can compare them directly.
 */
#include "a4pages.h"

#include "printrecorder.h"
#include "platform/pdf/reportseal.h"
#include "platform/print/a4report.h"

#include <QRegularExpression>

namespace testing {

bool writeA4ReportPdf(const platform::A4Report& report, const QString& path, QString* error)
{
    const QByteArray pdf = platform::a4ReportPdf(report, platform::a4PageLayout(), error);
    return !pdf.isEmpty() && platform::saveSealedReport(path, pdf, error);
}

QStringList pdfPagesCompact(const QString& pdf)
{
    QString text = pdfText(pdf);
    // Radicals without a compatibility mapping that the PDF fonts use.
    text.replace(QChar(0x2EDA), QStringLiteral("页"));
    // The form feed is left out of this set because the split below needs it as the page mark.
    text.remove(QRegularExpression(QStringLiteral("[ \\t\\r\\n]")));
    QStringList pages = text.split(QChar('\f'));
    // "a\fb\f" splits into "a", "b" and ""; only the tail is dropped, so an empty page in the
    // middle keeps its index.
    while (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast();
    return pages;
}

namespace {
QString compact(QString text) { return text.remove(QRegularExpression(QStringLiteral("[ \\t\\r\\n]"))); }
}  // namespace

QString a4PageFooter(int page, int pages) { return compact(platform::a4PageNumber(page, pages)); }

QString a4PageFoot(const QString& printedAt, int page, int pages) { return compact(printedAt) + a4PageFooter(page, pages); }

}  // namespace testing
