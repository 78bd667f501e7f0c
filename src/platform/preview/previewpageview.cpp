/*
 * Shows the pages of a PDF in one scrolling column, drawn in tiles on a separate thread. A new
 * document, zoom or fitted size leads to layOut(), which places the pages, empties the tile cache
 * and raises the generation; then the tiles in view that are not cached are asked of the renderer.
 * A finished tile comes back through tileLanded(), which drops it if its generation is old, else
 * caches it and repaints its area. Painting only uses what the cache holds. Positions are pixels
 * of the whole column, and offset() turns them into viewport pixels.
 */
#include "platform/preview/previewpageview.h"

#include "platform/pdf/reportpdf.h"
#include "platform/threads/reaper.h"

#include <QMutex>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>
#include <cmath>

namespace platform {

namespace {

constexpr int kPageGap = 12;         // pixels between pages and round them
// At four bytes a pixel such a tile takes 1 MiB.
constexpr int kTile = 512;           // a tile's side, in pixels
// About 4.2 million pixels: an A4 page at two pixels a point (1190 by 1684, about 2 million) is
// still drawn in one piece.
constexpr qint64 kWholePage = 2048ll * 2048;  // a page up to this many pixels is one tile
constexpr int kFreedInPlace = 8 << 10;        // KiB of pictures dropped on the window's thread

}  // namespace

// Draws the tiles the view asks for, on a thread of its own, from its own
// copy of the document. Wishes made before the last one are dropped. The
// thread owns what it works with; the view going stops it (a tile or a text
// under way included) and hands it to the reaper without waiting.
class TileRenderer {
public:
    struct Job {
        int page;
        QRect rect;  // in the page's pixels
    };

    explicit TileRenderer(PreviewPageView* view) : state_(std::make_shared<State>(view))
    {
        // The thread holds its own share of the state, so the state outlives this object for as
        // long as the drawing still runs.
        thread_ = ReapedThread([state = state_] { draw(*state); });
    }
    ~TileRenderer()
    {
        state_->post.cut();
        QMutexLocker lock(&state_->mutex);
        // Set under the mutex, because the thread tests stop under it just before it waits;
        // otherwise the wake could fall between the two and be lost.
        state_->stop = true;
        state_->wake.wakeAll();
    }

    void setDocument(const QByteArray& pdf)
    {
        QMutexLocker lock(&state_->mutex);
        state_->pdf = pdf;
        // Makes the stop function of the old document answer true, which ends a tile under way.
        // The thread is not woken: it picks up the new bytes with the next wish.
        ++state_->documentGeneration;
        state_->wanted.clear();
        state_->textWanted = -1;
    }

    void wantText(int page)
    {
        QMutexLocker lock(&state_->mutex);
        state_->textWanted = page;
        state_->wake.wakeAll();
    }

    void want(const QList<Job>& jobs, qreal scale, int generation)
    {
        QMutexLocker lock(&state_->mutex);
        // Replaces the whole list, so tiles scrolled out of view are not drawn in vain, and an
        // empty list withdraws what was still waiting.
        state_->wanted = jobs;
        state_->scale = scale;
        state_->generation = generation;
        state_->wake.wakeAll();
    }

private:
    struct State {
        explicit State(PreviewPageView* view) : view(view), post(view) {}
        PreviewPageView* const view;  // only reached through post
        WindowPost post;
        QMutex mutex;
        QWaitCondition wake;
        QByteArray pdf;
        // Atomic, like stop, because the document's stop function reads it in the middle of
        // drawing without the mutex. The other changing fields are touched only under the mutex.
        std::atomic<int> documentGeneration{0};
        QList<Job> wanted;
        int textWanted = -1;
        qreal scale = 1;
        int generation = 0;
        std::atomic<bool> stop{false};
    };

    // The thread's loop: takes one wish under the mutex, then loads, draws or reads with the mutex
    // free, so the window's thread does not wait for a page to be drawn.
    static void draw(State& state)
    {
        std::unique_ptr<ReportPdf> doc;
        int docGeneration = -1;
        for (;;) {
            QByteArray pdf;
            Job job{};
            int textPage = -1;
            qreal scale = 1;
            int generation = 0;
            {
                QMutexLocker lock(&state.mutex);
                while (!state.stop && state.wanted.isEmpty() && state.textWanted < 0)
                    state.wake.wait(&state.mutex);
                if (state.stop)
                    return;
                // The bytes are taken once for each document. If they do not load, doc stays null
                // and later wishes for that document are dropped without another try.
                if (docGeneration != state.documentGeneration) {
                    pdf = state.pdf;
                    docGeneration = state.documentGeneration;
                    doc.reset();
                }
                // Text goes before tiles. There is one slot for it, so a newer page asked for
                // replaces one not yet begun.
                textPage = std::exchange(state.textWanted, -1);
                // The list cannot be empty here: the wait above ended with a text page or a tile
                // to do.
                if (textPage < 0)
                    job = state.wanted.takeFirst();
                scale = state.scale;
                generation = state.generation;
            }
            if (!doc && !pdf.isEmpty()) {
                doc = ReportPdf::load(pdf, false);
                // A tile or a text under way stops when the view goes or shows another document.
                if (doc)
                    doc->setStop([&state, docGeneration] {
                        return state.stop || state.documentGeneration != docGeneration;
                    });
            }
            PreviewPageView* const v = state.view;
            if (textPage >= 0) {
                if (doc && textPage < doc->pageCount()) {
                    PdfPageText text = doc->text(textPage);
                    state.post.post([v, textPage, text = std::move(text)] { emit v->pageTextRead(textPage, text); });
                }
                continue;
            }
            if (!doc || job.page < 0 || job.page >= doc->pageCount())
                continue;
            // A stopped drawing gives an empty image, which tileLanded() throws away.
            const QImage image = doc->renderArea(job.page, scale, job.rect);
            state.post.post([v, generation, job, image] { v->tileLanded(generation, job.page, job.rect, image); });
        }
    }

    std::shared_ptr<State> state_;
    ReapedThread thread_;
};

PreviewPageView::PreviewPageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("previewArea"));
    viewport()->setObjectName(QStringLiteral("previewPages"));
    // Always there, so that fitting the pages to the width never makes it come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dropTiles();
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
    // Made last, when the cache its tiles land in exists.
    renderer_ = std::make_unique<TileRenderer>(this);
}

PreviewPageView::~PreviewPageView()
{
    renderer_.reset();  // stops the drawing thread; the reaper joins it
    if (!tiles_->isEmpty())
        freeAside(std::move(tiles_));
}

// Afterwards tiles_ points to an empty cache either way. Nine 1 MiB tiles (9216 KiB) are over the
// limit of 8192 and freed aside, eight are cleared here. The constructor's first call finds no
// cache and makes one.
void PreviewPageView::dropTiles()
{
    // A few pictures go at once; more (up to the budget's 64 one-MiB tiles)
    // are freed aside.
    if (tiles_ && tiles_->totalCost() > kFreedInPlace)
        freeAside(std::move(tiles_));
    else if (tiles_)
        tiles_->clear();
    if (!tiles_) {
        tiles_ = std::make_unique<QCache<quint64, QImage>>();
        tiles_->setMaxCost(int(kTileBudget >> 10));  // costs in KiB
    }
}

void PreviewPageView::setNote(const QString& note)
{
    // While a note stands it is painted instead of the pages, and no tiles are asked for;
    // setDocument() clears it.
    note_ = note;
    viewport()->update();
}

void PreviewPageView::setDocument(const QByteArray& pdf, const QList<QSizeF>& sizes)
{
    note_.clear();
    sizes_ = sizes;
    markPage_ = -1;
    mark_.clear();
    // Before applyFit(), which asks for the first tiles: the renderer clears its wishes on a new
    // document and would lose them the other way round.
    renderer_->setDocument(pdf);
    applyFit();
}

quint64 PreviewPageView::keyOf(int page, const QRect& rect)
{
    // Page from bit 40, tile column from bit 20, tile row below: page 2 with a tile at (1024, 512)
    // gives 2, 2 and 1. The scale is not part of the key, so the cache must be emptied whenever
    // the scale changes.
    return (quint64(quint32(page)) << 40) | (quint64(quint32(rect.x() / kTile) & 0xFFFFF) << 20)
           | quint64(quint32(rect.y() / kTile) & 0xFFFFF);
}

QPoint PreviewPageView::offset() const
{
    // Pages narrower than the view stand in its middle.
    const int x = contentWidth_ < viewport()->width() ? -(viewport()->width() - contentWidth_) / 2
                                                     : horizontalScrollBar()->value();
    return QPoint(x, verticalScrollBar()->value());
}

QRect PreviewPageView::pageRect(int page) const
{
    const QSize px = pixels_.value(page);
    return QRect(QPoint((contentWidth_ - px.width()) / 2, tops_.value(page)), px);
}

int PreviewPageView::pageAt(int y) const
{
    if (tops_.isEmpty())
        return -1;
    // Finds the last page whose top is at or above y. With tops 12, 1024 and 2036, y 1030 gives
    // index 1. A gap counts to the page above it, and a y above the first page gives 0.
    const auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
    return std::max(0, int(it - tops_.begin()) - 1);
}

int PreviewPageView::currentPage() const
{
    if (sizes_.isEmpty())
        return 0;
    // The page a third of the way down the view counts as current, so it changes a little before
    // the page reaches the top. Counted from 1; 0 means no page.
    return pageAt(verticalScrollBar()->value() + viewport()->height() / 3) + 1;
}

void PreviewPageView::showPage(int page)
{
    if (page < 1 || page > pageCount())
        return;
    verticalScrollBar()->setValue(tops_[page - 1] - kPageGap);
}

void PreviewPageView::setFit(Fit fit)
{
    fit_ = fit;
    applyFit();
}

void PreviewPageView::setZoom(qreal zoom)
{
    // A zoom chosen by hand ends the fitting, so a later resize leaves it alone.
    fit_ = Fit::None;
    zoom_ = std::clamp(zoom, kLeastZoom, kMostZoom);
    layOut();
}

void PreviewPageView::applyFit()
{
    if (sizes_.isEmpty()) {
        layOut();
        return;
    }
    qreal widest = 0;
    for (const QSizeF& s : sizes_)
        widest = std::max(widest, s.width());
    // Screen pixels for one point at zoom 1: 96 dpi gives 1.33. An A4 page 595 points wide is then
    // 793 pixels, and a view 1000 wide, less 32 for the margins, fits it at zoom 1.22.
    const qreal screen = logicalDpiX() / 72.0;
    const QSize view = viewport()->size() - QSize(2 * kPageGap + 8, 2 * kPageGap);
    const qreal byWidth = view.width() / (widest * screen);
    // Fitting a whole page goes by the widest page but by the height of the first.
    const qreal byPage = std::min(byWidth, view.height() / (sizes_.first().height() * screen));
    qreal zoom = zoom_;
    if (fit_ == Fit::Width)
        zoom = byWidth;
    else if (fit_ == Fit::Page)
        zoom = byPage;
    // A narrow receipt is not blown up to the window's width.
    if (fit_ == Fit::Width && widest < narrowPage_)
        zoom = std::min(zoom, 1.5);
    zoom_ = std::clamp(zoom, kLeastZoom, kMostZoom);
    layOut();
}

void PreviewPageView::layOut()
{
    // Read before the old positions are cleared, to return to the same page after the change. With
    // no earlier layout this is 0 and the view is not moved.
    const int page = currentPage();
    const qreal scale = zoom_ * logicalDpiX() / 72.0;
    tops_.clear();
    pixels_.clear();
    int widest = 0;
    // Summed in 64 bits, as thousands of pages at a high zoom can pass the range of int. Positions
    // are capped at half that range, which leaves room to add to them. Two pages 1000 high get
    // tops 12 and 1024 and a content height of 2036.
    qint64 y = kPageGap;
    for (const QSizeF& s : sizes_) {
        const QSize px(qRound(s.width() * scale), qRound(s.height() * scale));
        tops_.append(int(std::min<qint64>(y, std::numeric_limits<int>::max() / 2)));
        pixels_.append(px);
        widest = std::max(widest, px.width());
        y += px.height() + kPageGap;
    }
    contentWidth_ = widest + 2 * kPageGap;
    contentHeight_ = int(std::min<qint64>(y, std::numeric_limits<int>::max() / 2));
    dropTiles();
    // Goes with dropping the tiles: one still being drawn at the old scale would otherwise land
    // under a key that now means another part of the page.
    ++generation_;
    // Before showPage(), since a scroll bar cuts a value down to its current range.
    updateScrollBars();
    if (page >= 1)
        showPage(page);
    emit zoomChanged(zoom_);
    // Asked for here as well, because a scroll bar whose value did not change reports no
    // scrolling.
    requestVisibleTiles();
    viewport()->update();
}

void PreviewPageView::updateScrollBars()
{
    const QSize view = viewport()->size();
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight_ - view.height()));
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth_ - view.width()));
}

void PreviewPageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Only a fitted view changes its zoom with the window. Otherwise the scale holds, the cached
    // tiles stay good, and just the newly uncovered ones are missing.
    if (fit_ != Fit::None && !sizes_.isEmpty()) {
        applyFit();
    } else {
        updateScrollBars();
        requestVisibleTiles();
    }
}

void PreviewPageView::scrollContentsBy(int, int)
{
    viewport()->update();
    requestVisibleTiles();
    const int page = currentPage();
    // Scrolling within one page emits nothing; lastPage_ holds the page last announced.
    if (page != lastPage_) {
        lastPage_ = page;
        emit pageChanged(page);
    }
}

// Asking, painting and pageIsDrawn() all get their tiles here, so that they agree on rectangles
// and keys.
QList<PreviewPageView::Tile> PreviewPageView::tilesOf(int page, const QRect& visible) const
{
    // visible: the part of the page in view, in the page's pixels.
    QList<Tile> out;
    const QSize px = pixels_.value(page);
    if (qint64(px.width()) * px.height() <= kWholePage) {
        out.append({page, QRect(QPoint(0, 0), px)});
        return out;
    }
    // Rows 600 to 1100 of a page touch tile rows 1 and 2. Tiles at the page's edge are cut to it:
    // on a page 3000 wide the last column starts at 2560 and is 440 wide.
    for (int ty = visible.top() / kTile; ty <= visible.bottom() / kTile; ++ty) {
        for (int tx = visible.left() / kTile; tx <= visible.right() / kTile; ++tx) {
            const QRect r = QRect(tx * kTile, ty * kTile, kTile, kTile) & QRect(QPoint(0, 0), px);
            if (!r.isEmpty())
                out.append({page, r});
        }
    }
    return out;
}

void PreviewPageView::requestVisibleTiles()
{
    if (sizes_.isEmpty() || !note_.isEmpty())
        return;
    const QRect view(offset(), viewport()->size());
    QList<TileRenderer::Job> jobs;
    for (int page = pageAt(view.top()); page >= 0 && page < pageCount(); ++page) {
        const QRect r = pageRect(page);
        // Pages lie in order from top to bottom, so the first one below the view ends the search.
        if (r.top() > view.bottom())
            break;
        const QRect visible = (r & view).translated(-r.topLeft());
        if (visible.isEmpty())
            continue;
        for (const Tile& t : tilesOf(page, visible)) {
            const quint64 key = keyOf(t.page, t.rect);
            if (!tiles_->contains(key))
                jobs.append({t.page, t.rect});
        }
    }
    // Sent even when jobs is empty, which drops wishes for tiles no longer in view. The scale must
    // be the one layOut() used, or the pictures would not fit their rectangles.
    renderer_->want(jobs, zoom_ * logicalDpiX() / 72.0, generation_);
}

void PreviewPageView::tileLanded(int generation, int page, QRect rect, const QImage& image)
{
    if (generation != generation_ || image.isNull())
        return;
    const quint64 key = keyOf(page, rect);
    // The cache owns the new image and evicts others once their costs pass its limit. Costs are in
    // KiB, at least 1, so that no picture counts as free: 512 by 512 pixels at four bytes cost
    // 1024.
    tiles_->insert(key, new QImage(image), int(std::max<qint64>(1, image.sizeInBytes() >> 10)));
    viewport()->update(rect.translated(pageRect(page).topLeft() - offset()));
}

void PreviewPageView::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    p.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
    if (!note_.isEmpty() || sizes_.isEmpty()) {
        p.setPen(Qt::white);
        p.drawText(viewport()->rect(), Qt::AlignCenter, note_);
        return;
    }
    const QPoint at = offset();
    const QRect view = event->rect().translated(at);
    for (int page = pageAt(view.top()); page >= 0 && page < pageCount(); ++page) {
        const QRect r = pageRect(page);
        if (r.top() > view.bottom())
            break;
        if (!r.intersects(view))
            continue;
        const QRect shown = r.translated(-at);
        p.fillRect(shown.translated(3, 3), QColor(0x50, 0x50, 0x50));
        p.fillRect(shown, Qt::white);
        for (const Tile& t : tilesOf(page, (r & view).translated(-r.topLeft()))) {
            // A tile not there yet leaves the page white until tileLanded() repaints it. Looking
            // it up also marks it as lately used, so tiles not painted for longest are evicted
            // first.
            if (const QImage* image = tiles_->object(keyOf(t.page, t.rect)))
                p.drawImage(t.rect.topLeft() + shown.topLeft(), *image);
        }
        if (page == markPage_) {
            const QSizeF size = sizes_.value(page);
            // Mark boxes are in points, the page on screen in pixels: 595 points shown 1190 pixels
            // wide give a factor of 2. The marks are half transparent, so the text under them can
            // still be read.
            const qreal sx = shown.width() / size.width();
            const qreal sy = shown.height() / size.height();
            for (const QRectF& b : mark_) {
                p.fillRect(QRectF(shown.left() + b.left() * sx, shown.top() + b.top() * sy, b.width() * sx,
                                  b.height() * sy),
                           QColor(255, 200, 0, 110));
            }
        }
        p.setPen(Qt::black);
        // One less each way, because drawRect() draws its right and bottom lines just outside the
        // rectangle it is given.
        p.drawRect(shown.adjusted(0, 0, -1, -1));
    }
}

void PreviewPageView::setMark(int page, const QList<QRectF>& boxes)
{
    // An empty list takes the mark away: -1 matches no page when painting.
    markPage_ = boxes.isEmpty() ? -1 : page;
    mark_ = boxes;
    viewport()->update();
}

void PreviewPageView::bringIntoView(int page, const QRectF& box)
{
    if (page < 0 || page >= pageCount())
        return;
    const QRect r = pageRect(page);
    const QSizeF size = sizes_.value(page);
    if (size.isEmpty())
        return;
    // The box's centre, from points of the page to pixels of the column.
    const int x = r.left() + qRound(box.center().x() * r.width() / size.width());
    const int y = r.top() + qRound(box.center().y() * r.height() / size.height());
    const int mx = viewport()->width() / 3;
    const int my = viewport()->height() / 3;
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    if (x - mx < h->value())
        h->setValue(x - mx);
    else if (x + mx > h->value() + viewport()->width())
        h->setValue(x + mx - viewport()->width());
    // Scrolls only when the point is outside the middle third of the view, and then just as far as
    // its edge. In a view 900 high scrolled to 0, a point at 800 moves the view to 200 and so
    // stands at 600.
    if (y - my < v->value())
        v->setValue(y - my);
    else if (y + my > v->value() + viewport()->height())
        v->setValue(y + my - viewport()->height());
}

// The answer arrives later as pageTextRead. A second request made before the first is begun
// replaces it.
void PreviewPageView::requestText(int page) { renderer_->wantText(page); }

// The page is counted from 1 here. Only the tiles of the part in view matter, and a page out of
// view counts as not drawn.
bool PreviewPageView::pageIsDrawn(int page) const
{
    const int index = page - 1;
    if (index < 0 || index >= pageCount())
        return false;
    const QRect view(offset(), viewport()->size());
    const QRect r = pageRect(index);
    const QRect visible = (r & view).translated(-r.topLeft());
    if (visible.isEmpty())
        return false;
    for (const Tile& t : tilesOf(index, visible)) {
        if (!tiles_->contains(keyOf(t.page, t.rect)))
            return false;
    }
    return true;
}

qint64 PreviewPageView::tileBytes() const
{
    qint64 bytes = 0;
    // Adds up the real picture sizes, as the cache's own costs are rounded to KiB.
    for (const quint64 key : tiles_->keys())
        bytes += tiles_->object(key)->sizeInBytes();
    return bytes;
}

}  // namespace platform
