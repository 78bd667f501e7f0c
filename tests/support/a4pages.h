#pragma once
// Reading an A4 report back from its PDF file, page by page.

#include <QString>
#include <QStringList>

namespace platform {
struct A4Report;
}

namespace testing {

/// Writes the report as the preview's 保存 does (A4 portrait, sealed, whole or
/// not at all); false with a reason on failure.
bool writeA4ReportPdf(const platform::A4Report& report, const QString& path, QString* error = nullptr);

/// The pages of a PDF file as pdftotext reads them, each with its blanks
/// removed (pdftotext spaces CJK text unevenly) and look-alike radicals
/// folded to the ideographs they stand for. Trailing empty pages dropped.
QStringList pdfPagesCompact(const QString& pdf);

/// A page's number as the A4 renderer writes it on the foot ("1 of 2"), compacted like the pages.
QString a4PageFooter(int page, int pages);
/// A page's whole foot: the time of printing at the left, the page number at the right.
QString a4PageFoot(const QString& printedAt, int page, int pages);

}  // namespace testing
