/*
 * Lays out a report with one table on A4 pages and draws it into a PDF file or a print preview.
 * Both routes end in draw, which runs one A4Layout twice: first without a painter to count the
 * pages, then with one, so that each page can name the total. The printer's page layout and
 * resolution must be set before draw, because the layout takes its measures from the printer when
 * it is constructed. The preview is reached through a replaceable function kept in previewerSlot.
 */
#include "platform/a4report.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

#include <algorithm>

namespace platform {

namespace {

// Printer resolution is in dots per inch, so dividing by this gives pixels per millimetre: 600 /
// 25.4 is about 23.6.
constexpr qreal kMmPerInch = 25.4;
// Taken off all four sides, this leaves 180 x 267 mm of the 210 x 297 mm sheet.
constexpr qreal kMarginMm = 15;
const QString kFamily = QStringLiteral("Noto Sans CJK SC");

QFont reportFont(qreal points, bool bold = false)
{
    QFont f(kFamily);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// One pass over the report. Without a painter it only counts pages; with
// one it draws them, numbering them out of totalPages.
class A4Layout {
public:
    // Keeps references to the report and the printer, so both must outlive the layout. Fonts are
    // measured against the printer, which puts all sizes in its pixels; a change of resolution
    // needs a new layout.
    A4Layout(const A4Report& report, QPrinter& printer)
        : report_(report), printer_(printer),
          titleFont_(reportFont(16, true)), headerFont_(reportFont(10)), tableFont_(reportFont(9)),
          tableBold_(reportFont(9, true)), pageFont_(reportFont(8))
    {
        // Outside full-page mode the painter's origin is already the corner of the printable area,
        // while this rectangle is counted from the paper's corner. Without the move the margins
        // would be applied twice.
        area_ = printer.pageLayout().paintRectPixels(printer.resolution());
        if (!printer.fullPage())
            area_.moveTo(0, 0);
        const qreal pxPerMm = printer.resolution() / kMmPerInch;
        padding_ = 1.2 * pxPerMm;
        const QFontMetricsF table(tableFont_, &printer);
        rowHeight_ = table.height() + 2 * padding_;
        const QFontMetricsF page(pageFont_, &printer);
        pageBand_ = page.height() + 3 * pxPerMm;
        gap_ = 3 * pxPerMm;

        // Widths are shares of the whole: 1, 2 and 1 on a 180 mm line become 45, 90 and 45 mm.
        // Negative widths count as 0, and when nothing is left to share out the columns are
        // equally wide.
        qreal total = 0;
        for (const A4Column& c : report.columns)
            total += std::max(0.0, c.width);
        qreal x = area_.left();
        for (const A4Column& c : report.columns) {
            const qreal w = total > 0 ? area_.width() * std::max(0.0, c.width) / total
                                      : area_.width() / qreal(report.columns.size());
            columnX_.append(x);
            columnW_.append(w);
            x += w;
        }
    }

    /// Runs the layout; returns the number of pages, or -1 when the printer
    /// refused a new page.
    int run(QPainter* painter, int totalPages)
    {
        painter_ = painter;
        totalPages_ = totalPages;
        // Reset on each run, since both passes must start alike to break the pages at the same
        // places.
        page_ = 1;
        y_ = area_.top();
        const qreal bottom = area_.bottom() - pageBand_;

        // Title and header lines on the first page only.
        if (!report_.title.isEmpty())
            textLine(report_.title, titleFont_, Qt::AlignHCenter);
        for (const QString& line : report_.headerLines)
            textLine(line, headerFont_, Qt::AlignLeft);
        if (!report_.title.isEmpty() || !report_.headerLines.isEmpty())
            y_ += gap_ / 2;

        const bool hasTable = !report_.columns.isEmpty();
        const bool hasFooter = hasTable && !report_.footer.isEmpty();
        if (hasTable) {
            // The next row to place. It keeps its value across a page break, so no row is skipped
            // or repeated.
            qsizetype i = 0;
            const qsizetype n = report_.rows.size();
            for (;;) {
                cells(headerTitles(), tableBold_, true);
                bool placed = false;
                // With a bottom of 1000 and rows 100 high, a header at 0 leaves room for nine
                // rows, the last ending exactly at 1000; the tenth opens the next page. The first
                // row after a header is placed even if it does not fit, otherwise a very tall row
                // would ask for new pages forever.
                while (i < n && (y_ + rowHeight_ <= bottom || !placed)) {
                    cells(report_.rows.at(i), tableFont_, false);
                    ++i;
                    placed = true;
                }
                if (i < n) {
                    if (!newPage())
                        return -1;
                    continue;
                }
                if (hasFooter) {
                    // Sums that no longer fit move to a new page under a repeated header. No row
                    // is placed there, so the second time round they are drawn whatever the room,
                    // which ends the loop.
                    if (y_ + rowHeight_ > bottom && placed) {
                        if (!newPage())
                            return -1;
                        continue;  // header, then the sums on the new page
                    }
                    cells(report_.footer, tableBold_, true);
                }
                break;
            }
        }

        if (!report_.closingLines.isEmpty()) {
            y_ += gap_;
            // Must equal the height textLine advances by, or the test below would misjudge the
            // room left.
            const qreal h = QFontMetricsF(headerFont_, &printer_).height() * 1.4;
            for (const QString& line : report_.closingLines) {
                // The second condition avoids leaving an empty page behind when a line is too tall
                // even for a fresh one.
                if (y_ + h > bottom && y_ > area_.top()) {
                    if (!newPage())
                        return -1;
                }
                textLine(line, headerFont_, Qt::AlignLeft);
            }
        }
        // newPage numbers only the pages it leaves, so the last page gets its number here.
        pageNumber();
        return page_;
    }

private:
    QStringList headerTitles() const
    {
        QStringList titles;
        for (const A4Column& c : report_.columns)
            titles.append(c.title);
        return titles;
    }

    // The number goes on before the printer moves on, while the old page can still be drawn on.
    // The counting pass never touches the printer and cannot fail here.
    bool newPage()
    {
        pageNumber();
        ++page_;
        y_ = area_.top();
        return !painter_ || printer_.newPage();
    }

    void pageNumber()
    {
        if (!painter_)
            return;
        painter_->setFont(pageFont_);
        const QRectF band(area_.left(), area_.bottom() - pageBand_, area_.width(), pageBand_);
        painter_->drawText(band, Qt::AlignHCenter | Qt::AlignBottom,
                           QStringLiteral("第 %1 页 / 共 %2 页").arg(page_).arg(totalPages_));
    }

    // Text too wide for the page is cut with an ellipsis, not wrapped. y_ advances with or without
    // a painter, which keeps the two passes in step.
    void textLine(const QString& text, const QFont& font, Qt::Alignment align)
    {
        const QFontMetricsF fm(font, &printer_);
        const qreal h = fm.height() * 1.4;
        if (painter_) {
            painter_->setFont(font);
            const QRectF r(area_.left(), y_, area_.width(), h);
            painter_->drawText(r, align | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, area_.width()));
        }
        y_ += h;
    }

    void cells(const QStringList& texts, const QFont& font, bool shaded)
    {
        if (painter_) {
            const QFontMetricsF fm(font, &printer_);
            painter_->setFont(font);
            QPen pen(Qt::black);
            pen.setWidthF(printer_.resolution() / 300.0);
            for (qsizetype c = 0; c < columnX_.size(); ++c) {
                const QRectF cell(columnX_.at(c), y_, columnW_.at(c), rowHeight_);
                // Filled before the frame is drawn, so the shading does not cover the cell's own
                // lines.
                if (shaded)
                    painter_->fillRect(cell, QColor(235, 235, 235));
                painter_->setPen(pen);
                painter_->drawRect(cell);
                // A row with too few texts gets empty framed cells; texts beyond the last column
                // are not drawn.
                const QString text = c < texts.size() ? texts.at(c) : QString();
                const QRectF inner = cell.adjusted(padding_, 0, -padding_, 0);
                // Only the horizontal part of the column's alignment counts, and left is used when
                // it has none.
                const Qt::Alignment h = report_.columns.at(c).alignment & Qt::AlignHorizontal_Mask;
                painter_->drawText(inner, (h ? h : Qt::AlignLeft) | Qt::AlignVCenter,
                                   fm.elidedText(text, Qt::ElideRight, inner.width()));
            }
        }
        y_ += rowHeight_;
    }

    const A4Report& report_;
    QPrinter& printer_;
    QFont titleFont_, headerFont_, tableFont_, tableBold_, pageFont_;
    QRectF area_;
    QList<qreal> columnX_, columnW_;
    qreal padding_ = 0, rowHeight_ = 0, pageBand_ = 0, gap_ = 0;
    QPainter* painter_ = nullptr;
    int totalPages_ = 0;
    int page_ = 1;
    qreal y_ = 0;
};

void setUpA4(QPrinter& printer, const A4Report& report)
{
    printer.setFullPage(false);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                      QPageLayout::Millimeter));
    printer.setDocName(report.title);
}

bool draw(const A4Report& report, QPrinter& printer, QString* error)
{
    A4Layout layout(report, printer);
    // The counting pass needs no painter and puts nothing on the printer.
    const int pages = layout.run(nullptr, 0);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("打印机无法开始打印");
        return false;
    }
    painter.setPen(Qt::black);
    const bool ok = layout.run(&painter, pages) >= 0;
    const bool ended = painter.end();
    // The painter is ended even after a refused page. If both went wrong, the refused page is the
    // reason given.
    if (!ok || !ended) {
        if (error)
            *error = ok ? QStringLiteral("打印未能完成") : QStringLiteral("打印机无法换页");
        return false;
    }
    return true;
}

void qtPreview(const A4Report& report, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpA4(printer, report);
    QPrintPreviewDialog dialog(&printer, parent ? parent : QApplication::activeWindow());
    dialog.setWindowTitle(report.title.isEmpty() ? QStringLiteral("打印预览") : report.title);
    QSize size(900, 1000);
    // Keeps the window within the screen: with 1280 x 800 available it opens at 900 x 740.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    dialog.resize(size);
    // The dialog asks for the pages again when its settings change, and each request lays the
    // report out anew for the target. Capturing by reference holds because exec returns only after
    // the dialog has closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) { renderA4Report(report, *target); });
    dialog.exec();
}

// The one place that holds the replacement preview; it starts empty, which selects qtPreview.
A4Previewer& previewerSlot()
{
    static A4Previewer previewer;
    return previewer;
}

}  // namespace

// Uses the page layout the printer already has, so a paper or margin change made in the preview
// dialog stays in force.
void renderA4Report(const A4Report& report, QPrinter& printer)
{
    draw(report, printer, nullptr);
}

bool writeA4ReportPdf(const A4Report& report, const QString& path, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Has to come before draw, where the resolution decides the size of every font, line and gap.
    printer.setResolution(600);
    setUpA4(printer, report);
    if (!draw(report, printer, error))
        return false;
    const QFileInfo written(path);
    // Drawing without an error is not taken as proof: a missing or empty file counts as a failure
    // too.
    if (!written.exists() || written.size() == 0) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1").arg(path);
        return false;
    }
    return true;
}

void showA4Preview(const A4Report& report, QWidget* parent)
{
    if (const A4Previewer& previewer = previewerSlot())
        previewer(report, parent);
    else
        qtPreview(report, parent);
}

void setA4Previewer(A4Previewer previewer) { previewerSlot() = std::move(previewer); }

}  // namespace platform
