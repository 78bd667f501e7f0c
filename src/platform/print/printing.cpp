#include "platform/print/printing.h"

#include "platform/files/durablefile.h"
#include "platform/helpers/seams.h"
#include "platform/pdf/reportpdf.h"
#include "platform/print/printqueue.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

// The narrowest band a receipt is laid out in, whatever margins are chosen.
constexpr qreal kNarrowestContentMm = 10;

// Where a receipt is drawn: the page's width, the band of content on it and
// the page: a roll (no fixed page) is cut to the content.
struct ReceiptPlacement {
    qreal widthMm = 0;
    qreal contentWidthMm = 0;
    qreal leftMm = 0;
    qreal topMm = 0;
    qreal bottomMm = 0;
    std::optional<QPageLayout> fixedPage;  ///< paper of a fixed size, without margins
};

ReceiptPlacement placementOf(const PaperLayout& paper)
{
    return {qreal(paper.paperWidthMm), paper.contentWidthMm(), paper.leftMarginMm, paper.topMarginMm,
            paper.bottomMarginMm, std::nullopt};
}

// The receipt's own paper as a page: as wide as the roll, as long as the
// longest page, the margins around its band.
QPageLayout rollLayout(const PaperLayout& paper)
{
    const QPageSize size(QSizeF(paper.paperWidthMm, kLongRollMm), QPageSize::Millimeter,
                         QStringLiteral("%1mm 卷纸").arg(paper.paperWidthMm), QPageSize::ExactMatch);
    const qreal right = std::max<qreal>(0, paper.paperWidthMm - paper.leftMarginMm - paper.contentWidthMm());
    return QPageLayout(size, QPageLayout::Portrait,
                       QMarginsF(paper.leftMarginMm, paper.topMarginMm, right, paper.bottomMarginMm),
                       QPageLayout::Millimeter);
}

// The receipt laid out on a page the operator chose: the band between its
// margins; a page as long as a roll is cut to the content, any other keeps
// its size and the receipt goes on as many pages as it needs.
ReceiptPlacement placementOn(const QPageLayout& layout)
{
    const QRectF page = layout.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    ReceiptPlacement p;
    p.widthMm = page.width();
    p.contentWidthMm = std::max(kNarrowestContentMm, page.width() - margins.left() - margins.right());
    p.leftMm = margins.left();
    p.topMm = margins.top();
    p.bottomMm = margins.bottom();
    // A roll's length may come back from the page setup a little shorter (points).
    if (page.height() < kLongRollMm - 1)
        p.fixedPage = QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(), QPageLayout::Millimeter);
    return p;
}

qreal contentHeightMm(const ReceiptDocument& document, const ReceiptPlacement& placement, QPaintDevice* device)
{
    const ReceiptRenderer renderer(document, placement.contentWidthMm);
    return placement.topMm + renderer.heightMm(device) + placement.bottomMm;
}

// The receipt's page: the paper of a fixed size, or as wide as the roll and
// as tall as the content; no margins (the placement keeps its own).
QPageLayout receiptPage(QPaintDevice& device, const ReceiptDocument& document, const ReceiptPlacement& placement)
{
    if (placement.fixedPage)
        return *placement.fixedPage;
    // Page sizes are kept in whole points: round up so the last band never
    // spills onto a page of its own.
    const qreal height = std::min(std::ceil(contentHeightMm(document, placement, &device)) + 1, kLongRollMm);
    const QPageSize size(QSizeF(placement.widthMm, height), QPageSize::Millimeter,
                         QStringLiteral("%1mm receipt").arg(placement.widthMm), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool renderReceiptOn(QPagedPaintDevice& device, const ReceiptDocument& document, const ReceiptPlacement& placement)
{
    device.setPageLayout(receiptPage(device, document, placement));
    const qreal pageHeight = device.pageLayout().fullRect(QPageLayout::Millimeter).height();
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const ReceiptRenderer renderer(document, placement.contentWidthMm);
    const bool ok = renderer.paint(painter, placement.leftMm, placement.topMm, pageHeight - placement.bottomMm,
                                   [&device] { return device.newPage(); });
    return painter.end() && ok;
}

QByteArray receiptPdfOn(const ReceiptDocument& document, const ReceiptPlacement& placement, QString* error,
                        QSizeF* pageMm)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        startReportPdf(writer, document.title(), QPageLayout());
        if (!renderReceiptOn(writer, document, placement)) {
            if (error)
                *error = QStringLiteral("无法生成打印文件");
            return {};
        }
        if (pageMm)
            *pageMm = writer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    }
    return bytes;
}

// The printer before one is set: a print fails saying why, and so does a
// preview. It has a default printer, so that a receipt goes to print() and
// fails there once, rather than to a preview for each copy.
class NoReceiptPrinter : public ReceiptPrinter {
public:
    bool hasDefaultPrinter() override { return true; }
    bool print(const ReceiptDocument&, const PaperLayout&, QString& why) override
    {
        why = noReceiptPrinterText();
        return false;
    }
    void preview(const ReceiptDocument&, const PaperLayout&) override
    {
        seams::warning(printFailureMessage(noReceiptPrinterText()));
    }
};

std::unique_ptr<ReceiptPrinter>& printerSlot()
{
    static std::unique_ptr<ReceiptPrinter> p;
    return p;
}

}  // namespace

qreal PaperLayout::contentWidthMm() const
{
    if (rightMarginMm >= 0)
        return std::max(kNarrowestContentMm, layoutWidthMm - leftMarginMm - rightMarginMm);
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
    return contentHeightMm(document, placementOf(paper), device);
}

bool renderReceipt(QPagedPaintDevice& device, const ReceiptDocument& document, const PaperLayout& paper)
{
    return renderReceiptOn(device, document, placementOf(paper));
}

QByteArray receiptPdf(const ReceiptDocument& document, const PaperLayout& paper, QString* error, QSizeF* pageMm)
{
    return receiptPdfOn(document, placementOf(paper), error, pageMm);
}

QPageLayout receiptRollLayout(const PaperLayout& paper) { return rollLayout(paper); }

QByteArray receiptPdfOnLayout(const ReceiptDocument& document, const PaperLayout& paper, const QPageLayout& layout,
                              QString* error)
{
    // Its own paper gives the receipt as it is printed without a preview.
    const bool ownPaper = !layout.isValid() || layout == rollLayout(paper);
    return receiptPdfOn(document, ownPaper ? placementOf(paper) : placementOn(layout), error, nullptr);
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
    renderer.paint(painter, paper.leftMarginMm, paper.topMarginMm);
    painter.end();
    return image;
}

bool renderReceiptToPdf(const ReceiptDocument& document, const PaperLayout& paper, const QString& path)
{
    const QByteArray pdf = receiptPdf(document, paper);
    return !pdf.isEmpty() && writeFileDurably(path, pdf);
}

QString noReceiptPrinterText() { return QStringLiteral("没有设置小票打印机"); }

ReceiptPrinter& receiptPrinter()
{
    static NoReceiptPrinter none;
    const std::unique_ptr<ReceiptPrinter>& set = printerSlot();
    return set ? *set : none;
}

std::unique_ptr<ReceiptPrinter> setReceiptPrinter(std::unique_ptr<ReceiptPrinter> printer)
{
    return std::exchange(printerSlot(), std::move(printer));
}

}  // namespace platform
