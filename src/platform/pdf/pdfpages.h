#pragma once
// Pages taken out of a PDF document (qpdf): a print of some pages of a report
// hands over those pages only, so that a queue without page selection of its
// own, or a file, gets just what the operator chose.

#include <QByteArray>
#include <QString>

namespace platform {

/// The pages from..to (counted from 1, both kept) of pdf as a document of
/// their own, with pdf's title and other marks; pdf itself when that is every
/// page. Empty with why when pdf cannot be read or has no such pages. A
/// year's report has thousands of pages: run it off the window's thread.
QByteArray pdfPageRange(const QByteArray& pdf, int from, int to, QString* why = nullptr);

}  // namespace platform
