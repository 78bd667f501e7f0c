#pragma once
// Reports as PDF documents: how we write them (one mark, one resolution) and
// how we read them back (poppler's Qt binding): pages drawn as pictures, the
// text of each page with where every character stands, and finding a text
// across the pages. A ReportPdf belongs to the thread that loaded it.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFont;
class QPageLayout;
class QPdfWriter;

namespace Poppler {
class Document;
class Page;
class TextBox;
}

namespace platform {

/// The resolution reports are drawn at (a printer's, not the screen's).
inline constexpr int kReportPdfDpi = 600;

/// The mark (the document's creator) that every report saved by the program
/// carries; a file without it is no report of ours.
QString reportPdfCreator();

/// A font for the pages the program writes (reports and receipts, on paper,
/// in PDF files, in pictures): each character drawn as its own glyph, so that
/// a page's text reads back as it was drawn. Shaped, a run of letters and
/// figures ("W001", "iPhone12") keeps its look but loses its figures' text.
QFont pageTextFont(const QString& family, qreal points, bool bold = false);

/// Sets up writer for a report: its title, the mark, the resolution and the
/// page layout (a default-made layout keeps the writer's own).
void startReportPdf(QPdfWriter& writer, const QString& title, const QPageLayout& layout);

/// The text of one page as read back: each character (whitespace left out,
/// look-alike radicals folded to the ideographs they stand for, letters in
/// lower case) with the box it stands in, in points from the page's top left.
struct PdfPageText {
    QString text;
    QList<QRectF> boxes;  ///< one per character of text
};

/// Where a text was found: the page, the first character and how many.
struct PdfMatch {
    int page = -1;
    int at = 0;
    int length = 0;
    bool wrapped = false;  ///< found only after going round from the end to the start

    bool found() const { return page >= 0; }
};

/// The text as the page texts hold it: without whitespace, radicals folded, lower case.
QString foldedForFind(const QString& text);

/// The next match of what (as typed) after the match after (none: from the
/// start), going round to the start once when the end is reached.
PdfMatch findInPages(const QList<PdfPageText>& pages, const QString& what, const PdfMatch& after);

class ReportPdf {
public:
    /// Reads a PDF document. Nothing (with why, in Chinese) when it does not
    /// read, is locked, has no page, or (requireMark) is no report saved by
    /// the program. Poppler mends what it can of a damaged document without a
    /// word: a saved file's bytes come through readSealedReport first.
    static std::unique_ptr<ReportPdf> load(const QByteArray& pdf, bool requireMark, QString* why = nullptr);
    ~ReportPdf();

    /// Asked now and then while a page is drawn or its text read: true stops
    /// it (a picture then comes back empty, a text cut short). Called on the
    /// document's thread.
    void setStop(std::function<bool()> stop) { stop_ = std::move(stop); }

    int pageCount() const;
    /// A page's size in points (1/72 inch).
    QSizeF pageSize(int page) const;
    /// The part area (in pixels of the page drawn at scale) of the page, on white.
    QImage renderArea(int page, qreal scale, const QRect& area) const;
    /// The page's text with every character's box.
    PdfPageText text(int page) const;
    /// The page's text alone (as text(page).text), for finding.
    QString foldedText(int page) const;
    QString title() const;
    const QByteArray& bytes() const { return bytes_; }

private:
    ReportPdf() = default;
    std::vector<std::unique_ptr<Poppler::TextBox>> words(const Poppler::Page& page) const;
    QByteArray bytes_;
    std::unique_ptr<Poppler::Document> doc_;
    std::function<bool()> stop_;
};

}  // namespace platform
