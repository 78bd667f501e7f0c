#include "platform/printing.h"

#include "platform/printqueue.h"
#include "platform/seams.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QtMath>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QGuiApplication>
#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A receipt longer than this goes on several pages (very long reports).
constexpr qreal kLongestPageMm = 2000;

// The receipt's page: as wide as the paper, as tall as its content.
QSizeF receiptPageMm(QPrinter& printer, const ReceiptDocument& document, const PaperLayout& paper)
{
    // Page sizes are kept in whole points: round up so the last band never
    // spills onto a page of its own.
    const qreal height = std::min(std::ceil(receiptPageHeightMm(document, paper, &printer)) + 1, kLongestPageMm);
    return {qreal(paper.paperWidthMm), height};
}

void setUpPage(QPrinter& printer, const ReceiptDocument& document, const PaperLayout& paper)
{
    const QPageSize size(receiptPageMm(printer, document, paper), QPageSize::Millimeter,
                         QStringLiteral("%1mm receipt").arg(paper.paperWidthMm), QPageSize::ExactMatch);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setDocName(document.title());
}

// Draws the receipt into a file of our own and hands it to the queue (empty:
// the default one), so that the print system's answer on the job can be read:
// a queue that rejects it must not lose it silently. Empty when it was taken.
QString printReceiptOnQueue(const QString& queue, const ReceiptDocument& document, const PaperLayout& paper,
                            PrintOptions options)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/laundry-receipt-XXXXXX.pdf"));
    if (!file.open())
        return QStringLiteral("无法建立打印文件：%1").arg(file.errorString());
    file.close();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file.fileName());
    printer.setResolution(600);
    if (!renderReceipt(printer, document, paper))
        return QStringLiteral("无法生成打印文件");
    const QSizeF page = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    options.prepend({QStringLiteral("media"),
                     QStringLiteral("Custom.%1x%2mm").arg(qRound(page.width())).arg(qCeil(page.height()))});
    return printPdfFile(queue, file.fileName(), document.title(), options);
}

class SystemReceiptPrinter : public ReceiptPrinter {
public:
    bool hasDefaultPrinter() override { return printSpooler().queue(QString()).has_value(); }

    bool print(const ReceiptDocument& document, const PaperLayout& paper, QString& why) override
    {
        why = printReceiptOnQueue(QString(), document, paper, {});
        return why.isEmpty();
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
        takeOverPreviewPrint(dialog, [&] {
            QPrintDialog choose(&printer, &dialog);
            if (choose.exec() != QDialog::Accepted)
                return;
            QString why;
            if (printer.outputFormat() == QPrinter::PdfFormat) {
                if (!renderReceipt(printer, document, paper))
                    why = QStringLiteral("无法写入文件 %1").arg(printer.outputFileName());
            } else {
                PrintOptions options;
                if (printer.copyCount() > 1)
                    options.append({QStringLiteral("copies"), QString::number(printer.copyCount())});
                why = printReceiptOnQueue(printer.printerName(), document, paper, options);
            }
            if (!why.isEmpty()) {
                seams::warning(QStringLiteral("打印失败：") + why);
                return;
            }
            dialog.accept();
        });
        dialog.exec();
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

std::unique_ptr<ReceiptPrinter> makeSystemReceiptPrinter() { return std::make_unique<SystemReceiptPrinter>(); }

ReceiptPrinter& receiptPrinter() { return *printerSlot(); }

std::unique_ptr<ReceiptPrinter> setReceiptPrinter(std::unique_ptr<ReceiptPrinter> printer)
{
    return std::exchange(printerSlot(), std::move(printer));
}

bool takeOverPreviewPrint(QPrintPreviewDialog& dialog, std::function<void()> print)
{
    // The preview's own print command, found by its caption as Qt gives it.
    const QString caption = QPrintPreviewDialog::tr("Print");
    for (QAction* action : dialog.findChildren<QAction*>()) {
        if (action->text() != caption)
            continue;
        QObject::disconnect(action, &QAction::triggered, &dialog, nullptr);
        QObject::connect(action, &QAction::triggered, &dialog, [print = std::move(print)] { print(); });
        return true;
    }
    return false;
}

}  // namespace platform
