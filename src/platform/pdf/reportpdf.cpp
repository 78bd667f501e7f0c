/*
 * Sets up the writer for report PDFs, reads such documents back through poppler, and searches
 * their text. Page text and search text pass through the same folding, so a typed word is compared
 * with the page in one common form. A match is a character offset into the folded page text, and
 * the same offset picks the boxes to highlight. Drawing and text reading both hand poppler the
 * address of the document's stop function, which is how a long page can be given up half way.
 */
#include "platform/pdf/reportpdf.h"

#include <QFont>
#include <QPageLayout>
#include <QPdfWriter>

#include <poppler-qt6.h>

namespace platform {

namespace {

// The PDF writer maps some glyphs of the CJK face back to their radical
// look-alikes (⾐ for 衣, ⾦ for 金): fold those to the ideographs.
QString foldChar(QChar c)
{
    const char16_t u = c.unicode();
    // The two Unicode blocks of CJK and Kangxi radicals. Compatibility normalization turns U+2FA6
    // into U+91D1, for example; a radical without such a mapping stays as it is.
    if ((u >= 0x2E80 && u <= 0x2EFF) || (u >= 0x2F00 && u <= 0x2FDF))
        return QString(c).normalized(QString::NormalizationForm_KC);
    return QString(c).toLower();
}

// The PDF reader's question whether to stop, put to the document's own.
bool shouldStop(const QVariant& closure)
{
    // The closure carries the address of stop_ as an integer, since a QVariant is all poppler
    // passes along. The function is looked up at each call, and an unset one means go on.
    const auto* stop = reinterpret_cast<const std::function<bool()>*>(closure.value<quintptr>());
    return stop && *stop && (*stop)();
}

}  // namespace

QString reportPdfCreator() { return QStringLiteral("LaundryPos 报表"); }

QFont pageTextFont(const QString& family, qreal points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

void startReportPdf(QPdfWriter& writer, const QString& title, const QPageLayout& layout)
{
    writer.setCreator(reportPdfCreator());
    writer.setTitle(title);
    writer.setResolution(kReportPdfDpi);
    if (layout.isValid())
        writer.setPageLayout(layout);
}

QString foldedForFind(const QString& text)
{
    QString folded;
    folded.reserve(text.size());
    // Folded character by character, as text() does it, so that needle and page agree: "iPhone 12"
    // becomes "iphone12".
    for (QChar c : text) {
        if (!c.isSpace())
            folded += foldChar(c);
    }
    return folded;
}

PdfMatch findInPages(const QList<PdfPageText>& pages, const QString& what, const PdfMatch& after)
{
    const QString needle = foldedForFind(what);
    if (needle.isEmpty() || pages.isEmpty())
        return {};
    const int count = int(pages.size());
    const int length = int(needle.size());
    if (!after.found()) {
        for (int page = 0; page < count; ++page) {
            if (const int at = int(pages[page].text.indexOf(needle)); at >= 0)
                return {page, at, length, false};
        }
        return {};
    }
    // From just after the last match to the end...
    for (int page = after.page; page < count; ++page) {
        // One past the start of the last match, not past its end, so overlapping matches are found
        // too: "aa" in "aaa" matches at 0, then at 1.
        const int from = page == after.page ? after.at + 1 : 0;
        if (const int at = int(pages[page].text.indexOf(needle, from)); at >= 0)
            return {page, at, length, false};
    }
    // ...then from the start round to it (the last match itself included).
    for (int page = 0; page <= after.page && page < count; ++page) {
        const int at = int(pages[page].text.indexOf(needle));
        if (at < 0 || (page == after.page && at > after.at))
            continue;
        // When the text stands in one place only, the search comes back to that same match, marked
        // as wrapped.
        return {page, at, length, true};
    }
    return {};
}

std::unique_ptr<ReportPdf> ReportPdf::load(const QByteArray& pdf, bool requireMark, QString* why)
{
    auto say = [why](const QString& text) {
        if (why)
            *why = text;
        return std::unique_ptr<ReportPdf>();
    };
    if (!pdf.startsWith("%PDF-"))
        return say(QStringLiteral("该文件不是报表文件。"));
    // The cheap look at the header comes before the parse; the creator can only be asked of a
    // document that opened.
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    if (!doc || doc->isLocked() || doc->numPages() < 1)
        return say(QStringLiteral("该报表文件已损坏，无法打开。"));
    if (requireMark && doc->creator() != reportPdfCreator())
        return say(QStringLiteral("该文件不是本软件保存的报表。"));
    doc->setRenderHint(Poppler::Document::Antialiasing);
    doc->setRenderHint(Poppler::Document::TextAntialiasing);
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<ReportPdf> report(new ReportPdf);
    report->bytes_ = pdf;
    report->doc_ = std::move(doc);
    return report;
}

// Defined here because the header only declares Poppler::Document, and the unique_ptr needs the
// whole type to delete it.
ReportPdf::~ReportPdf() = default;

int ReportPdf::pageCount() const { return doc_->numPages(); }

QSizeF ReportPdf::pageSize(int page) const
{
    const std::unique_ptr<Poppler::Page> p = doc_->page(page);
    return p ? p->pageSizeF() : QSizeF();
}

QImage ReportPdf::renderArea(int page, qreal scale, const QRect& area) const
{
    const std::unique_ptr<Poppler::Page> p = doc_->page(page);
    if (!p)
        return {};
    // PDF points are 1/72 inch, so scale 1 draws one pixel a point and scale 2 draws at 144 dpi.
    // The area is cut out in pixels at that resolution.
    return p->renderToImage(72.0 * scale, 72.0 * scale, area.x(), area.y(), area.width(), area.height(),
                            Poppler::Page::Rotate0, nullptr, nullptr, shouldStop,
                            QVariant::fromValue(quintptr(&stop_)));
}

std::vector<std::unique_ptr<Poppler::TextBox>> ReportPdf::words(const Poppler::Page& page) const
{
    return page.textList(Poppler::Page::Rotate0, shouldStop, QVariant::fromValue(quintptr(&stop_)));
}

QString ReportPdf::foldedText(int page) const
{
    QString out;
    const std::unique_ptr<Poppler::Page> p = doc_->page(page);
    if (!p)
        return out;
    // Same words, order and folding as in text(), so an offset found in this string is valid for
    // text(page).boxes.
    for (const std::unique_ptr<Poppler::TextBox>& box : words(*p))
        out += foldedForFind(box->text());
    return out;
}

PdfPageText ReportPdf::text(int page) const
{
    PdfPageText out;
    const std::unique_ptr<Poppler::Page> p = doc_->page(page);
    if (!p)
        return out;
    for (const std::unique_ptr<Poppler::TextBox>& box : words(*p)) {
        const QString word = box->text();
        for (int i = 0; i < word.size(); ++i) {
            if (word.at(i).isSpace())
                continue;
            const QString folded = foldChar(word.at(i));
            const QRectF where = box->charBoundingBox(i);
            for (int k = 0; k < folded.size(); ++k) {
                out.text += folded.at(k);
                out.boxes.append(where);
            }
        }
    }
    return out;
}

QString ReportPdf::title() const { return doc_->title(); }

}  // namespace platform
