#include "platform/printing.h"

#include <QApplication>
#include <QImage>
#include <QtMath>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A receipt longer than this goes on several pages (very long reports).
constexpr qreal kLongestPageMm = 2000;

void setUpPage(QPrinter& printer, const ReceiptDocument& document, const PaperLayout& paper)
{
    // Page sizes are kept in whole points: round up so the last band never
    // spills onto a page of its own.
    const qreal height = std::min(std::ceil(receiptPageHeightMm(document, paper, &printer)) + 1, kLongestPageMm);
    const QPageSize size(QSizeF(paper.paperWidthMm, height), QPageSize::Millimeter,
                         QStringLiteral("%1mm receipt").arg(paper.paperWidthMm), QPageSize::ExactMatch);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setDocName(document.title());
}

class QtReceiptPrinter : public ReceiptPrinter {
public:
    bool hasDefaultPrinter() override { return !QPrinterInfo::defaultPrinter().isNull(); }

    bool print(const ReceiptDocument& document, const PaperLayout& paper) override
    {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return false;
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setCopyCount(1);
        return renderReceipt(printer, document, paper);
    }

    void preview(const ReceiptDocument& document, const PaperLayout& paper) override
    {
        QPrinter printer(QPrinter::HighResolution);
        setUpPage(printer, document, paper);
        QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
        dialog.setWindowTitle(document.title().isEmpty() ? QStringLiteral("打印预览") : document.title());
        // Tall enough to read a receipt, within the screen's work area.
        QSize size(720, 900);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
        dialog.resize(size);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&](QPrinter* target) { renderReceipt(*target, document, paper); });
        dialog.exec();
    }
};

std::unique_ptr<ReceiptPrinter>& printerSlot()
{
    static std::unique_ptr<ReceiptPrinter> p = std::make_unique<QtReceiptPrinter>();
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

bool renderReceipt(QPrinter& printer, const ReceiptDocument& document, const PaperLayout& paper)
{
    setUpPage(printer, document, paper);
    const qreal pageHeight = printer.pageLayout().fullRect(QPageLayout::Millimeter).height();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const ReceiptRenderer renderer(document, paper.contentWidthMm());
    const bool ok = renderer.paint(painter, paper.leftMarginMm, paper.topMarginMm(),
                                   pageHeight - paper.bottomMarginMm(), [&printer] { return printer.newPage(); });
    return painter.end() && ok;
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
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(600);
    return renderReceipt(printer, document, paper);
}

ReceiptPrinter& receiptPrinter() { return *printerSlot(); }

std::unique_ptr<ReceiptPrinter> setReceiptPrinter(std::unique_ptr<ReceiptPrinter> printer)
{
    return std::exchange(printerSlot(), std::move(printer));
}

}  // namespace platform
