#pragma once
// Receipt paper and the printer seam. A receipt is drawn on a page as wide
// as the paper, as tall as its content, with the layout's left margin. The
// program prints through receiptPrinter(). The program sets its printer at
// its start (makeSystemReceiptPrinter, platform/preview/receiptpreview.h: it
// draws the receipt into a PDF file for the default queue of the print
// system, and previews it in the report preview); tests install their own
// (for instance one that renders every print to a PDF file).

#include "platform/print/receipt.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <memory>

class QImage;
class QPageLayout;
class QPagedPaintDevice;
class QPaintDevice;

namespace platform {

/// How long a page of a receipt roll is: a longer receipt goes on several
/// pages, and the page setup offers it as the long roll.
inline constexpr qreal kLongRollMm = 2000;

/// The paper a receipt goes on and the layout drawn on it.
struct PaperLayout {
    int paperWidthMm = 58;    ///< 58, 76, 80 or 120
    int layoutWidthMm = 58;   ///< the layout's own paper width (a 76 mm layout may go on 80 mm paper)
    qreal leftMarginMm = 4;   ///< 4 or 2, or the layout's own
    qreal topMarginMm = 2;
    qreal bottomMarginMm = 4;  ///< under the last line, for tearing off
    /// The layout's right margin on its own paper width; below 0: the band
    /// leaves the printer's unprintable edges (contentWidthMm).
    qreal rightMarginMm = -1;

    /// Width of the printed band: the layout's paper width less its left
    /// and right margins, or less the printer's unprintable edges.
    qreal contentWidthMm() const;
};

/// Page height for a document: its content plus the top and bottom margins
/// (a receipt is cut to its content). Measured on device.
qreal receiptPageHeightMm(const ReceiptDocument& document, const PaperLayout& paper, QPaintDevice* device);

/// Gives device a page that fits the document and draws it. False when the
/// device could not be started or a page could not be added.
bool renderReceipt(QPagedPaintDevice& device, const ReceiptDocument& document, const PaperLayout& paper);

/// The receipt as a PDF document; empty (with a reason) when it could not be drawn.
/// pageMm, when given, gets the size of its page as it is printed.
QByteArray receiptPdf(const ReceiptDocument& document, const PaperLayout& paper, QString* error = nullptr,
                      QSizeF* pageMm = nullptr);

/// The receipt's own paper as a page: as wide as the roll, as long as the
/// longest page, the margins around its band.
QPageLayout receiptRollLayout(const PaperLayout& paper);

/// The receipt as a PDF on layout: on its own paper (an invalid layout or
/// receiptRollLayout's) as receiptPdf draws it; on a page the operator chose
/// laid out again in the band between its margins, over as many pages as it
/// needs.
QByteArray receiptPdfOnLayout(const ReceiptDocument& document, const PaperLayout& paper, const QPageLayout& layout,
                              QString* error = nullptr);

/// Renders a document onto a white image at dpi dots per inch, the page
/// sized as a printer's would be (tests, previews of single receipts).
QImage renderReceiptToImage(const ReceiptDocument& document, const PaperLayout& paper, int dpi);

/// Renders a document to a PDF file, whole or not at all (tests, archives).
bool renderReceiptToPdf(const ReceiptDocument& document, const PaperLayout& paper, const QString& path);

class ReceiptPrinter {
public:
    virtual ~ReceiptPrinter() = default;
    /// True when the system has a default printer.
    virtual bool hasDefaultPrinter() = 0;
    /// Prints one copy on the default printer without a print dialog. False
    /// when it could not be printed, with why (a queue that refuses the job,
    /// a job the print system did not create, ...) when it is known; false too
    /// for a job handed over that the print system did not answer, which may
    /// still print (why is then printJobUnansweredText(), platform/print/printqueue.h).
    virtual bool print(const ReceiptDocument& document, const PaperLayout& paper, QString& why) = 0;
    /// Shows one copy in the modal preview window; the operator may print from there.
    virtual void preview(const ReceiptDocument& document, const PaperLayout& paper) = 0;
};

/// Why a receipt could not be printed when no printer was set.
QString noReceiptPrinterText();

/// The printer set last. Until one is set (or after nullptr), every print
/// fails saying noReceiptPrinterText(), and so does every preview: a receipt
/// never goes to no printer silently.
ReceiptPrinter& receiptPrinter();
/// Replaces the printer; returns the one it replaced (nullptr for none).
std::unique_ptr<ReceiptPrinter> setReceiptPrinter(std::unique_ptr<ReceiptPrinter> printer);

}  // namespace platform
