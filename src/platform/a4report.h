#pragma once
// A4 reports: a title, a few header lines, framed tables that break across
// pages with their column header repeated on every page, sums rows, closing
// lines, and on every page a header (the period) and a foot (the time of
// printing at the left, "N of M" at the right). Drawn on Qt's print support;
// shown to the operator only in a print preview, from which a print goes to
// the print system's queue as a job that is checked (platform/printqueue.h).

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

class QPrinter;
class QWidget;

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

/// Draws the report on the printer's pages (A4 portrait, 15 mm margins). False
/// with a reason when the printer could not start or add a page.
bool renderA4Report(const A4Report& report, QPrinter& printer, QString* error = nullptr);

/// Writes the report as a PDF file (A4 portrait); false with a reason on failure.
bool writeA4ReportPdf(const A4Report& report, const QString& path, QString* error = nullptr);

/// Where a print from the preview goes, as the print dialog left the printer.
struct A4PrintTarget {
    QString queue;       ///< the print system's queue (empty: the default one)
    QString file;        ///< a PDF file instead of a queue ("print to file")
    int copies = 1;
    bool collate = true;
    int fromPage = 0;    ///< first and last page to print; 0: every page
    int toPage = 0;
    QString sides;       ///< "one-sided", "two-sided-long-edge", "two-sided-short-edge"; empty: the queue's own

    static A4PrintTarget of(const QPrinter& printer);
};

/// Prints the report: drawn into a PDF file and handed to the target's queue,
/// which is asked first whether it accepts jobs; a target file gets the PDF.
/// Empty when the job was taken, otherwise why not.
QString printA4Report(const A4Report& report, const A4PrintTarget& target);

/// Shows the report in a modal print preview (QPrintPreviewDialog) — the only way an A4
/// report is printed. A print from the preview that the print system does not take
/// says "打印失败：" and why. Tests replace the preview with setA4Previewer.
void showA4Preview(const A4Report& report, QWidget* parent);

using A4Previewer = std::function<void(const A4Report&, QWidget*)>;
/// Replaces the preview; an empty function restores the Qt preview.
void setA4Previewer(A4Previewer previewer);

}  // namespace platform
