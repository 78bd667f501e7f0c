#include "platform/printing.h"

#include "platform/a4report.h"
#include "platform/durablefile.h"
#include "platform/printqueue.h"
#include "platform/reportpdf.h"
#include "platform/reportpreview.h"
#include "platform/reportsheet.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A receipt longer than this goes on several pages (very long reports).
constexpr qreal kLongestPageMm = 2000;

// The receipt's page: as wide as the paper, as tall as its content, no margins
// (the layout keeps its own).
QPageLayout receiptPage(QPaintDevice& device, const ReceiptDocument& document, const PaperLayout& paper)
{
    // Page sizes are kept in whole points: round up so the last band never
    // spills onto a page of its own.
    const qreal height = std::min(std::ceil(receiptPageHeightMm(document, paper, &device)) + 1, kLongestPageMm);
    const QPageSize size(QSizeF(qreal(paper.paperWidthMm), height), QPageSize::Millimeter,
                         QStringLiteral("%1mm receipt").arg(paper.paperWidthMm), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Draws the receipt into a PDF of our own and hands it to the queue (empty:
// the default one), so that the print system's answer on the job can be read:
// a queue that rejects it must not lose it silently. Empty when it was taken.
QString printReceiptOnQueue(const QString& queue, const ReceiptDocument& document, const PaperLayout& paper)
{
    QString error;
    QSizeF pageMm;
    const QByteArray pdf = receiptPdf(document, paper, &error, &pageMm);
    if (pdf.isEmpty())
        return error;
    A4PrintTarget target;
    target.queue = queue;
    return printReportPdf(pdf, document.title(), pageMm, target);
}

class SystemReceiptPrinter : public ReceiptPrinter {
public:
    bool hasDefaultPrinter() override { return hasDefaultQueue(); }

    bool print(const ReceiptDocument& document, const PaperLayout& paper, QString& why) override
    {
        why = printReceiptOnQueue(QString(), document, paper);
        return why.isEmpty();
    }

    void preview(const ReceiptDocument& document, const PaperLayout& paper) override
    {
        ReportPreview window(receiptPreviewSource(document, paper), QApplication::activeWindow());
        window.exec();
    }
};

std::unique_ptr<ReceiptPrinter>& printerSlot()
{
    static std::unique_ptr<ReceiptPrinter> p = makeSystemReceiptPrinter();
    return p;
}

}  // namespace

qreal PaperLayout::contentWidthMm() const
{
    // Receipt printers leave about 5 mm of each roll unprinted.
    switch (layoutWidthMm) {
    case 58: return 48;
    case 76: return 66;
    case 80: return 70;
    case 120: return 110;
    default: return std::max(10, layoutWidthMm - 10);
    }
}

qreal receiptPageHeightMm(const ReceiptDocument& document, const PaperLayout& paper, QPaintDevice* device)
{
    const ReceiptRenderer renderer(document, paper.contentWidthMm());
    return paper.topMarginMm() + renderer.heightMm(device) + paper.bottomMarginMm();
}

bool renderReceipt(QPagedPaintDevice& device, const ReceiptDocument& document, const PaperLayout& paper)
{
    device.setPageLayout(receiptPage(device, document, paper));
    const qreal pageHeight = device.pageLayout().fullRect(QPageLayout::Millimeter).height();
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const ReceiptRenderer renderer(document, paper.contentWidthMm());
    const bool ok = renderer.paint(painter, paper.leftMarginMm, paper.topMarginMm(),
                                   pageHeight - paper.bottomMarginMm(), [&device] { return device.newPage(); });
    return painter.end() && ok;
}

QByteArray receiptPdf(const ReceiptDocument& document, const PaperLayout& paper, QString* error, QSizeF* pageMm)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        startReportPdf(writer, document.title(), QPageLayout());
        if (!renderReceipt(writer, document, paper)) {
            if (error)
                *error = QStringLiteral("无法生成打印文件");
            return {};
        }
        if (pageMm)
            *pageMm = writer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    }
    return bytes;
}

PreviewSource receiptPreviewSource(const ReceiptDocument& document, const PaperLayout& paper)
{
    PreviewSource source;
    source.title = document.title();
    source.pageSetup = false;
    source.pdf = [document, paper](const QPageLayout&, PreviewProgress&, QString* error) {
        return receiptPdf(document, paper, error);
    };
    source.sheet = [document] { return receiptSheet(document); };
    return source;
}

QImage renderReceiptToImage(const ReceiptDocument& document, const PaperLayout& paper, int dpi)
{
    QImage probe(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    probe.setDotsPerMeterX(dotsPerMeter);
    probe.setDotsPerMeterY(dotsPerMeter);
    const qreal pxPerMm = dpi / 25.4;
    const qreal heightMm = std::ceil(receiptPageHeightMm(document, paper, &probe)) + 1;
    QImage image(qCeil(paper.paperWidthMm * pxPerMm), qCeil(heightMm * pxPerMm), QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    const ReceiptRenderer renderer(document, paper.contentWidthMm());
    renderer.paint(painter, paper.leftMarginMm, paper.topMarginMm());
    painter.end();
    return image;
}

bool renderReceiptToPdf(const ReceiptDocument& document, const PaperLayout& paper, const QString& path)
{
    const QByteArray pdf = receiptPdf(document, paper);
    return !pdf.isEmpty() && writeFileDurably(path, pdf);
}

std::unique_ptr<ReceiptPrinter> makeSystemReceiptPrinter() { return std::make_unique<SystemReceiptPrinter>(); }

ReceiptPrinter& receiptPrinter() { return *printerSlot(); }

std::unique_ptr<ReceiptPrinter> setReceiptPrinter(std::unique_ptr<ReceiptPrinter> printer)
{
    return std::exchange(printerSlot(), std::move(printer));
}

}  // namespace platform
