/*
 * Stands in for the program's receipt printer and keeps each copy in a list, then offers two ways
 * to judge a rendered copy: by its text and by its measured margins. PrintRecorder owns the folder
 * and swaps the printer in and out, while the printer itself belongs to the platform in between. A
 * test that wants files must set renderPdf before the copy is made, because nothing is rendered
 * later.
 */
#include "printrecorder.h"

#include "waits.h"

#include "platform/pdf/reportpdf.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QRectF>

#include <cmath>

namespace testing {

bool RecordingPrinter::print(const platform::ReceiptDocument& document, const platform::PaperLayout& paper, QString&)
{
    record(QStringLiteral("print"), document, paper);
    return true;
}

void RecordingPrinter::preview(const platform::ReceiptDocument& document, const platform::PaperLayout& paper)
{
    record(QStringLiteral("preview"), document, paper);
}

int RecordingPrinter::count(const QString& kind) const
{
    int n = 0;
    for (const PrintedCopy& c : copies)
        n += c.kind == kind ? 1 : 0;
    return n;
}

void RecordingPrinter::record(const QString& kind, const platform::ReceiptDocument& document,
                              const platform::PaperLayout& paper)
{
    PrintedCopy copy{kind, document, paper, {}};
    if (renderPdf) {
        // The number comes from the list before this copy is added, so the first file is
        // copy1.pdf. Emptying the list restarts the numbering and reuses the earlier names.
        copy.pdf = QStringLiteral("%1/copy%2.pdf").arg(folder).arg(copies.size() + 1);
        // A failed rendering also leaves the path empty, but the copy still counts as printed.
        if (!platform::renderReceiptToPdf(document, paper, copy.pdf))
            copy.pdf.clear();
    }
    copies << copy;
}

PrintRecorder::PrintRecorder()
{
    auto printer = std::make_unique<RecordingPrinter>();
    printer->folder = dir_.path();
    // The plain pointer is taken before ownership moves away on the next line; it is good only
    // while this printer stays installed.
    printer_ = printer.get();
    previous_ = platform::setReceiptPrinter(std::move(printer));
}

// Nested recorders must end in reverse order, since each puts back the printer it found.
PrintRecorder::~PrintRecorder() { platform::setReceiptPrinter(std::move(previous_)); }

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    // False on a timeout and also when pdftotext cannot be started; both read as empty text.
    if (!p.waitForFinished(testing::kHangGuardMs))
        return {};
    // The PDF maps some glyphs back to their Kangxi radical look-alikes
    // (⾐ for 衣); fold those so the text reads as it was written.
    const QString raw = QString::fromUtf8(p.readAllStandardOutput());
    QString text;
    text.reserve(raw.size());
    for (QChar c : raw) {
        const ushort u = c.unicode();
        // Only the two radical blocks are normalized. Folding the whole text would also turn
        // full-width signs and digits into plain ones.
        if ((u >= 0x2E80 && u <= 0x2EFF) || (u >= 0x2F00 && u <= 0x2FDF))
            text += QString(c).normalized(QString::NormalizationForm_KC);
        else
            text += c;
    }
    return text;
}

QString receiptMarginsDiffer(const PrintedCopy& copy, const QMarginsF& marginsMm)
{
    constexpr qreal mmPerPoint = 25.4 / 72;
    QFile file(copy.pdf);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no file");
    const auto pdf = platform::ReportPdf::load(file.readAll(), false);
    if (!pdf)
        return QStringLiteral("no PDF");
    const QSizeF page = pdf->pageSize(0) * mmPerPoint;
    QList<QRectF> boxes;
    QRectF text;
    for (const QRectF& box : pdf->text(0).boxes) {
        boxes << QRectF(box.topLeft() * mmPerPoint, box.size() * mmPerPoint);
        text |= boxes.last();
    }
    // The first line (the shop's name or the title) stands in the middle of the band.
    QRectF title;
    for (const QRectF& box : boxes) {
        // Boxes whose centres lie within 0.5 mm of the first box's height count as one line, so a
        // heading split into several boxes is measured whole.
        if (std::abs(box.center().y() - boxes.first().center().y()) < 0.5)
            title |= box;
    }

    // The content's height on a device of the PDF's resolution, in the band between the margins.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter probe(&buffer);
    // Measuring at the PDF's own resolution keeps font rounding from making the expected height
    // differ.
    probe.setResolution(platform::kReportPdfDpi);
    const qreal band = copy.paper.layoutWidthMm - marginsMm.left() - marginsMm.right();
    const qreal content = platform::ReceiptRenderer(copy.document, band).heightMm(&probe);
    // With margins of 3 mm above and below and 100.2 mm of content, 106.2 rounds up to 107 and the
    // expected page is 108 mm.
    const qreal length = std::ceil(marginsMm.top() + content + marginsMm.bottom()) + 1;  // whole mm, as cut

    QStringList differ;
    auto check = [&differ](const char* what, qreal is, qreal from, qreal to) {
        if (is < from || is > to)
            differ << QStringLiteral("%1 %2 mm, not %3..%4").arg(QLatin1String(what)).arg(is).arg(from).arg(to);
    };
    check("page width", page.width(), copy.paper.paperWidthMm - 0.3, copy.paper.paperWidthMm + 0.3);
    check("page length", page.height(), length - 0.5, length + 0.5);
    check("text left", text.left(), marginsMm.left() - 0.1, marginsMm.left() + 0.5);
    check("text top", text.top(), marginsMm.top() - 0.1, marginsMm.top() + 2);
    const qreal middle = marginsMm.left() + band / 2;
    check("title's middle", title.center().x(), middle - 0.2, middle + 0.2);
    return differ.join(QStringLiteral("; "));
}

}  // namespace testing
