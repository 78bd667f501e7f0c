#pragma once
// A4 reports: a title, a few header lines, framed tables that break across
// pages with their column header repeated on every page, sums rows, closing
// lines, and on every page a header (the period) and a foot (the time of
// printing at the left, "N of M" at the right). Drawn into a PDF document;
// shown to the operator only in the report preview (platform/preview/a4preview.h),
// from which a print goes to the print system's queue as a job that is
// checked (platform/print/printqueue.h).

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <QByteArray>
#include <QPageLayout>
#include <QSizeF>


namespace platform {

struct A4Column {
    QString title;
    double width = 1;                          ///< relative share of the table's width
    Qt::Alignment alignment = Qt::AlignLeft;
};

/// One framed table. When it breaks over pages its column header is repeated.
struct A4Table {
    QString caption;          ///< bold line above the table (empty: none)
    QString captionNote;      ///< plain text after the caption on the same line
    QList<A4Column> columns;
    QList<QStringList> rows;  ///< one text per column
    QStringList footer;       ///< the sums row under the table, one text per column (empty: none)
    double widthShare = 1;    ///< share of the page's width, from the left margin
};

struct A4Report {
    QString title;              ///< centred at the top of the first page
    QStringList headerLines;    ///< under the title, first page only
    QStringList pageHeader;     ///< at the top of every page, under the title on the first (the period)
    QList<A4Table> tables;      ///< one after the other
    QStringList closingLines;   ///< after the last table (signatures, notes)
    QString printedAt;          ///< left on every page's foot ("打印日期：…" or the bare date and time)
};

/// The right side of a page's foot: the page number, "of" and the number of pages.
QString a4PageNumber(int page, int pages);

/// The page an A4 report is laid out on: A4 portrait, 15 mm margins.
QPageLayout a4PageLayout();

class PreviewProgress;
/// The report as a PDF document laid out on layout (a4PageLayout() unless the
/// operator chose another in the preview's page setup); empty with a reason on
/// failure. progress, when given, hears of every page and may cancel.
QByteArray a4ReportPdf(const A4Report& report, const QPageLayout& layout, QString* error = nullptr,
                       PreviewProgress* progress = nullptr);

/// Where a print from the preview goes, as the print dialog left the printer.
struct A4PrintTarget {
    QString queue;       ///< the print system's queue (empty: the default one)
    QString file;        ///< a PDF file instead of a queue ("print to file")
    int copies = 1;
    bool collate = true;
    int fromPage = 0;    ///< first and last page to print; 0: every page
    int toPage = 0;
    QString sides;       ///< "one-sided", "two-sided-long-edge", "two-sided-short-edge"; empty: the queue's own
};

/// The pages of pdf the target asks for: pdf itself for every page, otherwise
/// the pages chosen as a document of their own (empty with why on failure).
/// A long report takes a while: a window runs it on its worker.
QByteArray chosenPages(const QByteArray& pdf, const A4PrintTarget& target, QString* why = nullptr);

/// Prints a prepared PDF document whose pages are pageMm large: handed to the
/// target's queue, which is asked first whether it accepts jobs. Only the
/// pages chosen are handed over (cut here with chosenPages unless the caller
/// cut them already and left no range). A print to a file is the preview's
/// own (sealed like 保存, on its worker): target.file is not looked at. Empty
/// when the job was taken, otherwise why not (said to the operator through
/// printFailureMessage: a job the print system did not answer may still print).
QString printReportPdf(const QByteArray& pdf, const QString& title, const QSizeF& pageMm, const A4PrintTarget& target);

}  // namespace platform
