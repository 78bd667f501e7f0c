#pragma once
// A receipt in the report preview, and the program's printer, which prints a
// receipt on the default queue or shows it there: the program sets it at its
// start through the printer seam (setReceiptPrinter, platform/print/printing.h).

#include "platform/preview/reportpreview.h"
#include "platform/print/printing.h"

#include <memory>

namespace platform {

/// What the report preview shows of a receipt: its page and its lines for a
/// workbook. Its layout is the receipt's own paper (a roll as long as the
/// longest page, the margins around the band); on it the receipt is drawn as
/// receiptPdf draws it. A page setup lays it out again in the band between the
/// chosen margins: on a page as long as a roll cut to its content, on paper of
/// a fixed size (A5, say) over as many pages as it needs.
PreviewSource receiptPreviewSource(const ReceiptDocument& document, const PaperLayout& paper);

/// The program's printer: the default queue of the print system's spooler,
/// previewed in the report preview.
std::unique_ptr<ReceiptPrinter> makeSystemReceiptPrinter();

}  // namespace platform
