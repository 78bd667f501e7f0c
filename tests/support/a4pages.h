#pragma once
// Reading an A4 report back from its PDF file, page by page.

#include <QString>
#include <QStringList>

namespace testing {

/// The pages of a PDF file as pdftotext reads them, each with its blanks
/// removed (pdftotext spaces CJK text unevenly) and look-alike radicals
/// folded to the ideographs they stand for. Trailing empty pages dropped.
QStringList pdfPagesCompact(const QString& pdf);

/// A page's number as the A4 renderer writes it on the foot ("1 of 2"), compacted like the pages.
QString a4PageFooter(int page, int pages);
/// A page's whole foot: the time of printing at the left, the page number at the right.
QString a4PageFoot(const QString& printedAt, int page, int pages);

}  // namespace testing
