#pragma once
// Reading an A4 report back from its PDF file, page by page.

#include <QString>
#include <QStringList>

namespace testing {

/// The pages of a PDF file as pdftotext reads them, each with its blanks
/// removed (pdftotext spaces CJK text unevenly) and look-alike radicals
/// folded to the ideographs they stand for. Trailing empty pages dropped.
QStringList pdfPagesCompact(const QString& pdf);

/// A page's footer as the A4 renderer writes it, compacted like the pages.
QString a4PageFooter(int page, int pages);

}  // namespace testing
