#pragma once
// The pages of the report preview, one under the other: their layout at the
// present zoom, the pictures of what is in view and the find's mark. Only
// what is in view is drawn, in tiles, by a thread of its own, and the tiles
// kept are bounded in bytes, so no zoom and no paging costs more memory.

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QCache>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <memory>

namespace platform {

struct PdfPageText;
class TileRenderer;

class PreviewPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Fit { None, Width, Page };
    /// The least and the most zoom (1: the paper's size on the screen).
    static constexpr qreal kLeastZoom = 0.1;
    static constexpr qreal kMostZoom = 8;
    /// The most the kept tiles may take, in bytes.
    static constexpr qint64 kTileBudget = 64ll << 20;

    explicit PreviewPageView(QWidget* parent = nullptr);
    ~PreviewPageView() override;

    /// Shows note instead of pages (while preparing, or why it failed).
    void setNote(const QString& note);
    /// Shows the document of pdf with pages of sizes (points); drops the
    /// former document's tiles and mark.
    void setDocument(const QByteArray& pdf, const QList<QSizeF>& sizes);
    int pageCount() const { return int(sizes_.size()); }

    /// The page in view, from 1 (0: none).
    int currentPage() const;
    /// Brings page (from 1) to the top of the view.
    void showPage(int page);

    qreal zoom() const { return zoom_; }
    void setFit(Fit fit);
    void setZoom(qreal zoom);
    /// A page narrower than this (points) is not fitted wider than 150 % (a receipt).
    void setNarrowPage(qreal points) { narrowPage_ = points; }

    /// Marks boxes (points) on page (from 0); an empty list takes the mark away.
    void setMark(int page, const QList<QRectF>& boxes);
    /// Scrolls so that box (points) of page (from 0) stands well in view.
    void bringIntoView(int page, const QRectF& box);

    /// Reads page's (from 0) text with every character's box on the drawing
    /// thread; pageTextRead follows.
    void requestText(int page);

    /// True when every tile of page (from 1) now in view is drawn.
    bool pageIsDrawn(int page) const;
    /// Bytes the kept tiles take.
    qint64 tileBytes() const;

signals:
    void pageChanged(int page);
    void zoomChanged(qreal zoom);
    /// The text of page (from 0) asked for with requestText.
    void pageTextRead(int page, const platform::PdfPageText& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Tile {
        int page;
        QRect rect;  // in the page's pixels at the present zoom
    };
    void applyFit();
    void layOut();
    void updateScrollBars();
    void requestVisibleTiles();
    void tileLanded(int generation, int page, QRect rect, const QImage& image);
    void dropTiles();
    QRect pageRect(int page) const;  // in content coordinates
    int pageAt(int y) const;         // from 0
    QList<Tile> tilesOf(int page, const QRect& visible) const;
    QPoint offset() const;
    static quint64 keyOf(int page, const QRect& rect);

    QList<QSizeF> sizes_;
    QList<int> tops_;
    QList<QSize> pixels_;
    int contentWidth_ = 0;
    int contentHeight_ = 0;
    qreal zoom_ = 1;
    Fit fit_ = Fit::Width;
    qreal narrowPage_ = 0;
    QString note_;
    int generation_ = 0;
    // Its own object, so that the pictures (a megabyte each) are
    // freed aside, not on the window's thread, when they are dropped whole.
    std::unique_ptr<QCache<quint64, QImage>> tiles_;
    int markPage_ = -1;
    QList<QRectF> mark_;
    int lastPage_ = 0;
    std::unique_ptr<TileRenderer> renderer_;

    friend class TileRenderer;
};

}  // namespace platform
