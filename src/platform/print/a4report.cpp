/*
 * Lays a report out on paper as a PDF and sends a finished PDF to a print queue. The layout runs
 * twice over the same report and device: a first pass without a painter finds the page count, and
 * a second draws with that count in each page's foot. A vertical position moves down the page as
 * titles, tables and closing lines are placed, and the shared fonts, heights and page edges must
 * be the same in both passes for the count to hold. Printing starts from the PDF bytes instead of
 * the report, cutting out a page range before the job is queued.
 */
#include "platform/print/a4report.h"

#include "platform/pdf/pdfpages.h"
#include "platform/pdf/reportpdf.h"
#include "platform/print/previewprogress.h"
#include "platform/print/printqueue.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QtMath>

#include <algorithm>

namespace platform {

namespace {

constexpr qreal kMmPerInch = 25.4;
constexpr qreal kMarginMm = 15;
const QString kFamily = QStringLiteral("Noto Sans CJK SC");

QFont reportFont(qreal points, bool bold = false) { return pageTextFont(kFamily, points, bold); }

// One pass over the report. Without a painter it only counts pages; with
// one it draws them, numbering them out of totalPages. Each page is told to
// the progress, which may stop the pass.
class A4Layout {
public:
    // Keeps references to the report and the device, so both must outlive the layout, and neither
    // may change between the two passes. The device's page layout has to be set before this, as
    // the area is read from it here.
    A4Layout(const A4Report& report, QPagedPaintDevice& printer, bool fullPage, PreviewProgress* progress)
        : report_(report), printer_(printer), progress_(progress),
          titleFont_(reportFont(16, true)), headerFont_(reportFont(10)), captionFont_(reportFont(10, true)),
          tableFont_(reportFont(9)), tableBold_(reportFont(9, true)), pageFont_(reportFont(8))
    {
        area_ = printer.pageLayout().paintRectPixels(printer.logicalDpiX());
        // A painter on a device that is not in full page mode has its origin at the corner of the
        // printable area, so the margins must not be added a second time.
        if (!fullPage)
            area_.moveTo(0, 0);
        // Millimetres become device units here: at 300 dpi one is about 11.8 units, so the cell
        // padding of 1.2 mm is about 14. Font metrics are taken against the device too, which
        // keeps text and spacing in the same units.
        const qreal pxPerMm = printer.logicalDpiX() / kMmPerInch;
        padding_ = 1.2 * pxPerMm;
        const QFontMetricsF table(tableFont_, &printer);
        rowHeight_ = table.height() + 2 * padding_;
        const QFontMetricsF page(pageFont_, &printer);
        pageBand_ = page.height() + 3 * pxPerMm;
        gap_ = 3 * pxPerMm;
        lineHeight_ = QFontMetricsF(headerFont_, &printer).height() * 1.4;
    }

    /// Runs the layout; returns the number of pages, or -1 when the printer
    /// refused a new page or the progress was cancelled (cancelled() then).
    int run(QPainter* painter, int totalPages)
    {
        // Everything a pass changes is set again here or on the way, so one object can count first
        // and draw next.
        painter_ = painter;
        totalPages_ = totalPages;
        page_ = 1;
        if (!tell())
            return -1;
        y_ = area_.top();
        // The foot's band is kept out of the content's height: rows and closing lines are tested
        // against this edge, not the area's own.
        bottom_ = area_.bottom() - pageBand_;

        // The title and the header lines stand on the first page only; the
        // page header on every page, under the title on the first.
        if (!report_.title.isEmpty())
            textLine(report_.title, titleFont_, Qt::AlignHCenter, titleHeight());
        for (const QString& line : report_.headerLines)
            textLine(line, headerFont_, Qt::AlignLeft, lineHeight_);
        pageHeader();

        for (const A4Table& table : report_.tables) {
            if (!placeTable(table))
                return -1;
        }

        if (!report_.closingLines.isEmpty()) {
            y_ += gap_;
            for (const QString& line : report_.closingLines) {
                // The second test keeps a line that is already first on its page from asking for
                // another, which would leave a blank page.
                if (y_ + lineHeight_ > bottom_ && y_ > pageTop_) {
                    if (!newPage())
                        return -1;
                }
                textLine(line, headerFont_, Qt::AlignLeft, lineHeight_);
            }
        }
        pageFoot();
        return page_;
    }

    bool cancelled() const { return cancelled_; }

private:
    /// Tells the progress of the page begun: of the pages counted when
    /// drawing, of none known while counting. False once cancelled.
    bool tell()
    {
        if (!progress_)
            return true;
        if (progress_->cancelled()) {
            cancelled_ = true;
            return false;
        }
        // While drawing, the page just begun is not done yet, so page 1 of 5 is told as 0 of 5.
        // While counting, the total is still 0.
        progress_->report(painter_ ? page_ - 1 : page_, totalPages_, QStringLiteral("页"));
        return true;
    }

    qreal titleHeight() const { return QFontMetricsF(titleFont_, &printer_).height() * 1.5; }

    // Places one table, over as many pages as it needs, and returns false only when a new page
    // failed. A table without columns takes no space at all, not even the gap after it.
    bool placeTable(const A4Table& table)
    {
        if (table.columns.isEmpty())
            return true;
        columns(table);
        QStringList titles;
        for (const A4Column& c : table.columns)
            titles.append(c.title);
        const bool captioned = !table.caption.isEmpty() || !table.captionNote.isEmpty();

        // The caption, the column header and the first row (or the sums) stay together.
        const qreal start = (captioned ? lineHeight_ : 0) + 2 * rowHeight_;
        // A table already at the top of the content stays where it is, since a new page would give
        // it no more room.
        if (y_ > pageTop_ && y_ + start > bottom_) {
            if (!newPage())
                return false;
        }
        if (captioned)
            caption(table);

        const qsizetype n = table.rows.size();
        qsizetype i = 0;
        // Each turn is one page's share of the table: the column titles, then the rows that fit.
        // The caption is not repeated. If a page holds the titles and 20 rows, 45 rows go out as
        // 20, 20 and 5.
        for (;;) {
            cells(table, titles, tableBold_, true);
            bool placed = false;
            // The first row under the titles is placed even if it does not fit, so each turn uses
            // up a row and the loop ends on however small a page.
            while (i < n && (y_ + rowHeight_ <= bottom_ || !placed)) {
                cells(table, table.rows.at(i), tableFont_, false);
                ++i;
                placed = true;
            }
            if (i < n) {
                if (!newPage())
                    return false;
                continue;
            }
            if (!table.footer.isEmpty()) {
                // The sums move to a new page only if a row was placed in this turn. With 40 rows
                // at 20 a page, the second page is full, so the next turn draws the titles, finds
                // no rows left and puts the sums right under them.
                if (y_ + rowHeight_ > bottom_ && placed) {
                    if (!newPage())
                        return false;
                    continue;  // the column header, then the sums on the new page
                }
                cells(table, table.footer, tableBold_, true);
            }
            break;
        }
        y_ += gap_;
        return true;
    }

    // Column widths are shares, not lengths: on a 180 mm area with a width share of 0.5, columns
    // of 1 and 2 become 30 mm and 60 mm. Negative widths count as 0, and if no column has a width
    // they are all equal.
    void columns(const A4Table& table)
    {
        columnX_.clear();
        columnW_.clear();
        qreal total = 0;
        for (const A4Column& c : table.columns)
            total += std::max(0.0, c.width);
        const qreal width = area_.width() * std::clamp(table.widthShare, 0.1, 1.0);
        qreal x = area_.left();
        for (const A4Column& c : table.columns) {
            const qreal w = total > 0 ? width * std::max(0.0, c.width) / total : width / qreal(table.columns.size());
            columnX_.append(x);
            columnW_.append(w);
            x += w;
        }
    }

    bool newPage()
    {
        // The foot comes first because it prints the current page number and must be drawn before
        // the device moves on.
        pageFoot();
        ++page_;
        y_ = area_.top();
        if (!tell())
            return false;
        // Only the drawing pass turns the device's page; the counting pass just restarts the
        // position.
        if (painter_ && !printer_.newPage())
            return false;
        pageHeader();
        return true;
    }

    void pageHeader()
    {
        for (const QString& line : report_.pageHeader)
            textLine(line, headerFont_, Qt::AlignLeft, lineHeight_);
        const bool firstHead = page_ == 1 && (!report_.title.isEmpty() || !report_.headerLines.isEmpty());
        if (firstHead || !report_.pageHeader.isEmpty())
            y_ += gap_ / 2;
        // On the first page this lies under the title and header lines. The tests for a page with
        // nothing on it yet compare against it.
        pageTop_ = y_;
    }

    void pageFoot()
    {
        if (!painter_)
            return;
        painter_->setFont(pageFont_);
        const QRectF band(area_.left(), area_.bottom() - pageBand_, area_.width(), pageBand_);
        painter_->drawText(band, Qt::AlignLeft | Qt::AlignBottom, report_.printedAt);
        painter_->drawText(band, Qt::AlignRight | Qt::AlignBottom, a4PageNumber(page_, totalPages_));
    }

    void textLine(const QString& text, const QFont& font, Qt::Alignment align, qreal height)
    {
        if (painter_) {
            const QFontMetricsF fm(font, &printer_);
            painter_->setFont(font);
            const QRectF r(area_.left(), y_, area_.width(), height);
            painter_->drawText(r, align | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, area_.width()));
        }
        // The position moves with or without a painter, here as in the caption and the cells;
        // otherwise the counted pages would differ from those drawn.
        y_ += height;
    }

    void caption(const A4Table& table)
    {
        if (painter_) {
            const QFontMetricsF bold(captionFont_, &printer_);
            painter_->setFont(captionFont_);
            QRectF r(area_.left(), y_, area_.width(), lineHeight_);
            painter_->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, table.caption);
            if (!table.captionNote.isEmpty()) {
                // The note starts two gaps, 6 mm, after the caption, or at the left edge without
                // one, and is shortened to the width left over.
                const qreal used = table.caption.isEmpty() ? 0 : bold.horizontalAdvance(table.caption) + 2 * gap_;
                r.setLeft(r.left() + used);
                const QFontMetricsF plain(headerFont_, &printer_);
                painter_->setFont(headerFont_);
                painter_->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                                   plain.elidedText(table.captionNote, Qt::ElideRight, r.width()));
            }
        }
        y_ += lineHeight_;
    }

    void cells(const A4Table& table, const QStringList& texts, const QFont& font, bool shaded)
    {
        if (painter_) {
            const QFontMetricsF fm(font, &printer_);
            painter_->setFont(font);
            QPen pen(Qt::black);
            pen.setWidthF(printer_.logicalDpiX() / 300.0);
            for (qsizetype c = 0; c < columnX_.size(); ++c) {
                const QRectF cell(columnX_.at(c), y_, columnW_.at(c), rowHeight_);
                // The shade is filled before the border is drawn, so it does not cover the line.
                if (shaded)
                    painter_->fillRect(cell, QColor(235, 235, 235));
                painter_->setPen(pen);
                painter_->drawRect(cell);
                // A row with fewer texts than columns still gets its empty boxes; texts beyond the
                // last column are not drawn.
                const QString text = c < texts.size() ? texts.at(c) : QString();
                const QRectF inner = cell.adjusted(padding_, 0, -padding_, 0);
                const Qt::Alignment h = table.columns.at(c).alignment & Qt::AlignHorizontal_Mask;
                painter_->drawText(inner, (h ? h : Qt::AlignLeft) | Qt::AlignVCenter,
                                   fm.elidedText(text, Qt::ElideRight, inner.width()));
            }
        }
        y_ += rowHeight_;
    }

    const A4Report& report_;
    QPagedPaintDevice& printer_;
    PreviewProgress* progress_;
    bool cancelled_ = false;
    QFont titleFont_, headerFont_, captionFont_, tableFont_, tableBold_, pageFont_;
    QRectF area_;
    QList<qreal> columnX_, columnW_;
    qreal padding_ = 0, rowHeight_ = 0, pageBand_ = 0, gap_ = 0, lineHeight_ = 0;
    qreal bottom_ = 0;
    qreal pageTop_ = 0;  ///< where the page's own content starts, under its header
    QPainter* painter_ = nullptr;
    int totalPages_ = 0;
    int page_ = 1;
    qreal y_ = 0;
};

// Counts, then draws, and reports the last page as done only after the painter has ended without
// failure.
bool draw(const A4Report& report, QPagedPaintDevice& printer, bool fullPage, QString* error, PreviewProgress* progress)
{
    A4Layout layout(report, printer, fullPage, progress);
    const int pages = layout.run(nullptr, 0);
    // Without a painter no device page is turned, so cancelling is the only way the count can
    // fail.
    if (pages < 0) {
        if (error)
            *error = previewCancelledText();
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("打印机无法开始打印");
        return false;
    }
    painter.setPen(Qt::black);
    const bool ok = layout.run(&painter, pages) >= 0;
    const bool ended = painter.end();
    if (!ok || !ended) {
        if (error)
            *error = layout.cancelled() ? previewCancelledText()
                     : ok              ? QStringLiteral("打印未能完成")
                                       : QStringLiteral("打印机无法换页");
        return false;
    }
    if (progress)
        progress->report(pages, pages, QStringLiteral("页"));
    return true;
}

// The job's options as the print system names them; the paper is the report's own.
PrintOptions jobOptions(const A4PrintTarget& target, const QSizeF& pageMm)
{
    // Sizes within 1 mm of upright A4 are named A4. Others are given in whole millimetres with the
    // height rounded up, so the paper is not shorter than the page: 79.6 by 120.2 becomes
    // Custom.80x121mm. A4 on its side counts as custom.
    const bool a4 = qAbs(pageMm.width() - 210) < 1 && qAbs(pageMm.height() - 297) < 1;
    PrintOptions options{{QStringLiteral("media"),
                          a4 ? QStringLiteral("A4")
                             : QStringLiteral("Custom.%1x%2mm").arg(qRound(pageMm.width())).arg(qCeil(pageMm.height()))}};
    if (target.copies > 1) {
        options.append({QStringLiteral("copies"), QString::number(target.copies)});
        options.append({QStringLiteral("collate"), target.collate ? QStringLiteral("true") : QStringLiteral("false")});
    }
    if (!target.sides.isEmpty())
        options.append({QStringLiteral("sides"), target.sides});
    return options;
}

}  // namespace

QPageLayout a4PageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

QString a4PageNumber(int page, int pages) { return QStringLiteral("%1 of %2").arg(page).arg(pages); }

QByteArray a4ReportPdf(const A4Report& report, const QPageLayout& layout, QString* error, PreviewProgress* progress)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into the byte array, and the inner scope ends the writer before those
    // bytes are returned. A failed or cancelled drawing returns an empty array, not the part
    // written so far.
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        startReportPdf(writer, report.title, layout);
        if (!draw(report, writer, false, error, progress))
            return {};
    }
    return bytes;
}

QByteArray chosenPages(const QByteArray& pdf, const A4PrintTarget& target, QString* why)
{
    // A first page of 0 or less means the whole document. A last page below the first is raised to
    // it, so from 3 to 0 gives page 3 alone.
    if (target.fromPage <= 0)
        return pdf;
    return pdfPageRange(pdf, target.fromPage, std::max(target.fromPage, target.toPage), why);
}

QString printReportPdf(const QByteArray& pdf, const QString& title, const QSizeF& pageMm, const A4PrintTarget& target)
{
    QString why;
    const QByteArray pages = chosenPages(pdf, target, &why);
    if (pages.isEmpty())
        return why;
    // The pages are already cut out, so the options carry copies, sides and paper but no page
    // range.
    return printPdf(target.queue, pages, title, jobOptions(target, pageMm));
}

}  // namespace platform
