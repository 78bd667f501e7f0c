#include "platform/preview/receiptpreview.h"

#include "platform/helpers/seams.h"
#include "platform/preview/reportpreview.h"
#include "platform/print/a4report.h"
#include "platform/print/printing.h"
#include "platform/print/printqueue.h"
#include "platform/print/reportsheet.h"

#include <QApplication>

namespace platform {

namespace {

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

}  // namespace

PreviewSource receiptPreviewSource(const ReceiptDocument& document, const PaperLayout& paper)
{
    PreviewSource source;
    source.title = document.title();
    source.fileName = document.title() + QLatin1Char('_') + seams::now().toString(QStringLiteral("yyyy-MM-dd HHmm"));
    source.layout = receiptRollLayout(paper);
    source.pdf = [document, paper](const QPageLayout& layout, PreviewProgress&, QString* error) {
        return receiptPdfOnLayout(document, paper, layout, error);
    };
    source.sheet = [document] { return receiptSheet(document); };
    return source;
}

std::unique_ptr<ReceiptPrinter> makeSystemReceiptPrinter() { return std::make_unique<SystemReceiptPrinter>(); }

}  // namespace platform
