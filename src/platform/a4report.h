#pragma once
// A4 reports: a title, a few header lines, a table that breaks across pages
// with its column header repeated on every page, a sums row after the last
// row, closing lines and page numbers. Drawn on Qt's print support; shown
// to the operator only in a print preview.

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

struct A4Report {
    QString title;            ///< centred at the top of the first page
    QStringList headerLines;  ///< under the title (period, who printed, ...)
    QList<A4Column> columns;
    QList<QStringList> rows;  ///< one text per column
    QStringList footer;       ///< the sums row under the table, one text per column (empty: none)
    QStringList closingLines; ///< after the table (signatures, notes)
};

/// Draws the report on the printer's pages: the table breaks across pages with its
/// column header repeated on every page, footer sums after the last row, "第 N 页 / 共 M 页".
void renderA4Report(const A4Report& report, QPrinter& printer);

/// Writes the report as a PDF file (A4 portrait); false with a reason on failure.
bool writeA4ReportPdf(const A4Report& report, const QString& path, QString* error = nullptr);

/// Shows the report in a modal print preview (QPrintPreviewDialog) — the only way an A4
/// report is printed. Tests replace the preview with setA4Previewer.
void showA4Preview(const A4Report& report, QWidget* parent);

using A4Previewer = std::function<void(const A4Report&, QWidget*)>;
/// Replaces the preview; an empty function restores the Qt preview.
void setA4Previewer(A4Previewer previewer);

}  // namespace platform
