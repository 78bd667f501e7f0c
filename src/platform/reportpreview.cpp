/*
 * Shows a PDF report in a window that can zoom, search, save, print and reopen it, or export its
 * tables. A document is made or read on a thread started by load(), and take() installs the result
 * on the window's thread; a second, long-lived thread draws the pages. applyFit() and
 * layoutPages() place the pages and drop old pictures, requestVisiblePages() asks for those in
 * view, and pageImage() receives them. loadSerial_ and generation_ turn away documents and
 * pictures that arrive too late. ready_ stays set while a replacement loads, so a failed load
 * leaves the former document in use.
 */
#include "platform/reportpreview.h"

#include "platform/durablefile.h"
#include "platform/inifile.h"
#include "platform/printqueue.h"
#include "platform/seams.h"
#include "platform/xls.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWaitCondition>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int kPageGap = 12;          // pixels between pages and round them
constexpr qreal kMmPerPoint = 25.4 / 72;
constexpr qreal kLeastZoom = 0.1;
constexpr qreal kMostZoom = 8;
constexpr int kKeptPages = 24;        // pages kept drawn beside those in view

// The folder the last report was saved in or opened from, kept in the
// settings file so that the next save starts there.
const QString kFolderKey = QStringLiteral("报表保存位置");

// Falls back to the home folder when the setting is empty, cannot be read or names a folder that
// is gone, so a file dialog starts somewhere that exists.
QString rememberedFolder()
{
    QString folder;
    try {
        folder = Settings::read(kFolderKey, QString());
    } catch (...) {
    }
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

// Writes the setting when the folder differs from the stored one, so repeated saves to one place
// leave the settings file alone.
void rememberFolder(const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    try {
        if (Settings::read(kFolderKey, QString()) != folder)
            Settings::write(kFolderKey, folder);
    } catch (...) {
        // Not remembering a folder loses nothing of the report.
    }
}

// A file name from the report's title, without characters a file name cannot hold.
QString fileNameOf(const QString& title, const QString& extension)
{
    // A title "A/B: 5" with extension "pdf" becomes "A_B_ 5.pdf"; control characters below 32 turn
    // into underscores too.
    QString name = title.trimmed();
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name) {
        if (bad.contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    }
    // A leading dot would make the file hidden on Unix, so such a title is replaced as a whole,
    // like an empty one.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("报表");
    return name + QLatin1Char('.') + extension;
}

std::optional<A4PrintTarget> askPrintTarget(QWidget* parent, int pages)
{
    // Nothing is painted on this printer: the dialog stores the operator's choices in it, and the
    // target is read from it afterwards.
    QPrinter printer(QPrinter::HighResolution);
    printer.setFromTo(1, pages);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, pages));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return A4PrintTarget::of(printer);
}

// Returns the layout as the dialog left it in the printer, or nothing when the operator cancels.
std::optional<QPageLayout> askPageLayout(QWidget* parent, const QPageLayout& current)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(current);
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return printer.pageLayout();
}

// Holds the replacement for the print dialog; while it is empty, printReport() shows the real one.
PrintTargetChooser& chooserSlot()
{
    static PrintTargetChooser chooser;
    return chooser;
}

PageSetupChooser& setupSlot()
{
    static PageSetupChooser chooser;
    return chooser;
}

}  // namespace

// Hands back the former chooser, so that a caller can put it back later; passing an empty one
// restores the dialog.
PrintTargetChooser setPrintTargetChooser(PrintTargetChooser chooser)
{
    return std::exchange(chooserSlot(), std::move(chooser));
}

PageSetupChooser setPageSetupChooser(PageSetupChooser chooser)
{
    return std::exchange(setupSlot(), std::move(chooser));
}

// Reads the whole file into memory, so the document does not depend on the file once this returns.
// A null result means failure, and why may be null if the reason is not wanted.
std::unique_ptr<ReportPdf> openReportPdf(const QString& path, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("无法读取文件 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString());
        return nullptr;
    }
    return ReportPdf::load(file.readAll(), true, why);
}

// Draws the pages of the document shown, on a thread of its own: the window
// says which pages it wants at which scale, the thread draws them one by one
// and hands each back. Wishes made before the last one are dropped.
class PageRenderThread : public QThread {
public:
    // The window is held as a plain pointer, so it must outlive this thread; the window's
    // destructor sees to that by destroying the renderer first.
    explicit PageRenderThread(ReportPreview* window) : window_(window) {}
    // Asks run() to stop and waits until it has; a page being drawn is finished first.
    ~PageRenderThread() override
    {
        {
            QMutexLocker lock(&mutex_);
            stop_ = true;
            wake_.wakeAll();
        }
        // The wait belongs here and not in a base class: run() uses the members below, which are
        // destroyed as soon as this body ends.
        wait();
    }

    // Wishes still pending name pages of the former document and are dropped. The thread is not
    // woken, since there is nothing to draw until want() is called.
    void setDocument(const QByteArray& pdf)
    {
        QMutexLocker lock(&mutex_);
        pdf_ = pdf;
        ++documentGeneration_;
        wanted_.clear();
    }

    // Replaces the whole list instead of adding to it, so an empty list cancels what has not been
    // started. The generation goes back with each picture for pageImage() to check.
    void want(const QList<int>& pages, qreal scale, int generation)
    {
        QMutexLocker lock(&mutex_);
        wanted_ = pages;
        scale_ = scale;
        generation_ = generation;
        wake_.wakeAll();
    }

protected:
    // Takes one page at a time under the lock but loads and draws outside it, so the window's
    // calls to setDocument() and want() do not wait for a drawing.
    void run() override
    {
        std::unique_ptr<ReportPdf> doc;
        // The window's count starts at 0, so -1 makes the first pass fetch the bytes.
        int docGeneration = -1;
        for (;;) {
            QByteArray pdf;
            int page = -1;
            qreal scale = 1;
            int generation = 0;
            {
                QMutexLocker lock(&mutex_);
                // Checked in a loop because a wake-up may be spurious or come from want() with an
                // empty list.
                while (!stop_ && wanted_.isEmpty())
                    wake_.wait(&mutex_);
                if (stop_)
                    return;
                // The old document is let go here, and the bytes are copied out under the lock to
                // be parsed after it is released.
                if (docGeneration != documentGeneration_) {
                    pdf = pdf_;
                    docGeneration = documentGeneration_;
                    doc.reset();
                }
                page = wanted_.takeFirst();
                scale = scale_;
                generation = generation_;
            }
            // pdf is filled just in the pass that noticed a new document. If loading fails, doc
            // stays null and later wishes are skipped until setDocument() brings other bytes.
            if (!doc && !pdf.isEmpty())
                doc = ReportPdf::load(pdf, false);
            if (!doc || page < 0 || page >= doc->pageCount())
                continue;
            const QImage image = doc->render(page, scale);
            // The picture is posted to the window's thread, because images_ and the widgets belong
            // there. Calls still queued when the window is destroyed are discarded by Qt.
            QMetaObject::invokeMethod(
                window_, [w = window_, generation, page, image] { w->pageImage(generation, page, image); },
                Qt::QueuedConnection);
        }
    }

private:
    ReportPreview* window_;
    // Guards all the fields below; both the window's thread and run() touch them.
    QMutex mutex_;
    QWaitCondition wake_;
    QByteArray pdf_;
    // Counts documents, and tells run() when to parse anew. It is unrelated to generation_, which
    // is the window's layout number and is passed through unchanged.
    int documentGeneration_ = 0;
    QList<int> wanted_;
    qreal scale_ = 1;
    int generation_ = 0;
    bool stop_ = false;
};

// The pages one under the other, each drawn when its picture is in hand.
class PreviewPages : public QWidget {
public:
    explicit PreviewPages(ReportPreview* window) : QWidget(nullptr), window_(window)
    {
        setObjectName(QStringLiteral("previewPages"));
        setAutoFillBackground(false);
    }

    QList<QRect> rects;  // each page's place at the present zoom
    QString note;        // shown instead of pages (while preparing)

    // Index of the page at height y; the gap under a page counts as part of it. With pages 100
    // pixels high the first covers 12 to 111 and the second starts at 124: y = 122 gives 0, y =
    // 123 gives 1. Below the last page the last one is returned, and without pages -1.
    int pageAt(int y) const
    {
        for (int i = 0; i < rects.size(); ++i) {
            if (y < rects[i].bottom() + kPageGap)
                return i;
        }
        return int(rects.size()) - 1;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
        // The note takes the place of the pages, so it must be cleared before a document can be
        // seen.
        if (!note.isEmpty()) {
            p.setPen(Qt::white);
            p.drawText(rect(), Qt::AlignCenter, note);
            return;
        }
        for (int i = 0; i < rects.size(); ++i) {
            const QRect r = rects[i];
            // Scrolling exposes narrow strips; pages outside the area to repaint are skipped.
            if (!r.intersects(event->rect()))
                continue;
            p.fillRect(r.translated(3, 3), QColor(0x50, 0x50, 0x50));
            const auto image = window_->images_.constFind(i);
            // The picture is drawn into the page's rectangle; until the thread delivers it the
            // page appears as blank paper.
            if (image != window_->images_.constEnd())
                p.drawImage(r, *image);
            else
                p.fillRect(r, Qt::white);
            const PdfMatch& m = window_->match_;
            if (m.page == i && i < window_->texts_.size()) {
                const QSizeF size = window_->pageSizes_.value(i);
                // Text boxes are measured in the page's own units, so they are scaled to the
                // page's rectangle. A page 595 wide shown 793 pixels wide gives a factor of 1.33.
                const qreal sx = r.width() / size.width();
                const qreal sy = r.height() / size.height();
                const QList<QRectF>& boxes = window_->texts_[i].boxes;
                // The match is a run of boxes starting at m.at, one filled for each index; the
                // second bound stops the run at the end of the page's boxes.
                for (int k = m.at; k < m.at + m.length && k < boxes.size(); ++k) {
                    const QRectF b = boxes[k];
                    p.fillRect(QRectF(r.left() + b.left() * sx, r.top() + b.top() * sy, b.width() * sx,
                                      b.height() * sy),
                               QColor(255, 200, 0, 110));
                }
            }
            p.setPen(Qt::black);
            // drawRect() covers one pixel more than the rectangle's width and height, so it is
            // shrunk to keep the frame on the page.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }

private:
    ReportPreview* window_;
};

// What a load brings to the window, passed by value so that no ReportPdf is shared between
// threads. A text in error, or an empty pdf, means that the load failed. All page texts are read
// in advance, so searching does not need the document again.
struct ReportPreview::Loaded {
    QByteArray pdf;
    QString title;
    QList<QSizeF> sizes;
    QList<PdfPageText> texts;
    QString error;

    // Everything the window needs of a document read: its bytes, every page's size and text.
    static Loaded of(const ReportPdf& doc, const QString& title)
    {
        Loaded l;
        l.pdf = doc.bytes();
        l.title = title;
        for (int i = 0; i < doc.pageCount(); ++i) {
            l.sizes.append(doc.pageSize(i));
            l.texts.append(doc.text(i));
        }
        return l;
    }
};

ReportPreview::ReportPreview(PreviewSource source, QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow()), source_(std::move(source))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(source_.title.isEmpty() ? QStringLiteral("打印预览") : source_.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    layout_ = source_.layout;
    title_ = source_.title;

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    buildTools();
    // buildTools() leaves its two bars as children of the window; they are found again by object
    // name, so the names here and there must agree.
    box->addWidget(findChild<QToolBar*>(QStringLiteral("previewTools")));
    box->addWidget(findChild<QToolBar*>(QStringLiteral("findTools")));
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("previewArea"));
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pages_ = new PreviewPages(this);
    scroll_->setWidget(pages_);
    scroll_->setWidgetResizable(false);
    // Always there, so that fitting the pages to the width never makes it come and go.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->addWidget(scroll_, 1);
    // The viewport's resize events reach eventFilter(), because the space for the pages can change
    // without the window itself being resized.
    scroll_->viewport()->installEventFilter(this);
    // Scrolling both asks for the pages that came into view and moves the page number along.
    // Before a document is there, requestVisiblePages() returns early, so renderer_ need not exist
    // yet.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        requestVisiblePages();
        updatePageLabel();
    });
    connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { requestVisiblePages(); });

    // A sheet of A4 at a readable size, within the screen's work area.
    QSize size = source_.pageSetup ? QSize(900, 1000) : QSize(720, 900);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    resize(size);

    // Created before the first load is started, since take() hands the document's bytes to it.
    renderer_ = std::make_unique<PageRenderThread>(this);
    renderer_->start();
    prepare(layout_);
}

// Stops the drawing thread while the members its calls rely on still exist. A loading thread is
// not waited for.
ReportPreview::~ReportPreview()
{
    // A report still being prepared is let go: its result finds no window.
    renderer_.reset();
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // The pages follow the window's size: fitted anew, or at least the pages now in view drawn.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        // Without a document the canvas just follows the viewport, which keeps the note centred.
        if (!ready_) {
            pages_->resize(scroll_->viewport()->size());
        } else if (fit_ != Fit::None) {
            applyFit();
        } else {
            requestVisiblePages();
        }
    }
    // The event is passed on, so the scroll area still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::buildTools()
{
    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("previewTools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds one button to the bar and connects it; the object name lets code outside this function
    // find the action.
    auto add = [&](const char* name, const QString& text, const QString& tip, auto slot) {
        QAction* a = tools->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Zooming in and out are inverse steps: 100% goes to 125% and back to 100%. zoomTo() keeps the
    // result within the limits.
    zoomActions_ << add("actWholePage", QStringLiteral("整页"), QStringLiteral("整页显示"), [this] { zoomWholePage(); })
                 << add("actPageWidth", QStringLiteral("页宽"), QStringLiteral("按页宽显示"), [this] { zoomPageWidth(); })
                 << add("actActualSize", QStringLiteral("100%"), QStringLiteral("按实际大小显示"), [this] { zoomTo(1); })
                 << add("actZoomIn", QStringLiteral("放大"), QStringLiteral("放大显示"), [this] { zoomTo(zoom_ * 1.25); })
                 << add("actZoomOut", QStringLiteral("缩小"), QStringLiteral("缩小显示"), [this] { zoomTo(zoom_ / 1.25); });
    zoomLabel_ = new QLabel(tools);
    zoomLabel_->setObjectName(QStringLiteral("zoomLabel"));
    zoomLabel_->setMinimumWidth(48);
    zoomLabel_->setAlignment(Qt::AlignCenter);
    tools->addWidget(zoomLabel_);
    tools->addSeparator();
    auto* pageCaption = new QLabel(QStringLiteral(" 第 "), tools);
    tools->addWidget(pageCaption);
    pageBox_ = new QSpinBox(tools);
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    pageBox_->setToolTip(QStringLiteral("当前页，输入页码转到该页"));
    // Page 0 stands for no document; take() sets the real range.
    pageBox_->setRange(0, 0);
    // Without this, typing 12 would jump to page 1 on the way.
    pageBox_->setKeyboardTracking(false);
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
        // Changing the range in take() can fire this signal too. A number that matches the page in
        // view is left alone, so the view does not jump to the top of that page.
        if (page != currentPage())
            showPage(page);
    });
    tools->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(tools);
    pageCountLabel_->setObjectName(QStringLiteral("pageCountLabel"));
    tools->addWidget(pageCountLabel_);
    tools->addSeparator();
    open_ = add("actOpen", QStringLiteral("打开"), QStringLiteral("打开以前保存的报表文件"), [this] { openReport(); });
    save_ = add("actSave", QStringLiteral("保存"), QStringLiteral("把报表保存为 PDF 文件"), [this] { saveReport(); });
    print_ = add("actPrint", QStringLiteral("打印"), QStringLiteral("打印报表"), [this] { printReport(); });
    // Pressing the button again searches on for the text already in the box; with an empty box it
    // just moves the focus there.
    find_ = add("actFind", QStringLiteral("查找"), QStringLiteral("在报表中查找文字（Ctrl+F）"), [this] {
        findBox_->setFocus();
        findBox_->selectAll();
        if (!findBox_->text().trimmed().isEmpty())
            findNext(findBox_->text());
    });
    setup_ = add("actPageSetup", QStringLiteral("页面设置"), QStringLiteral("设置纸张、方向和页边距"), [this] { pageSetup(); });
    excel_ = add("actSaveExcel", QStringLiteral("另存为Excel"), QStringLiteral("把报表的表格另存为 Excel 文件"),
                 [this] { saveWorkbook(); });
    tools->addSeparator();
    add("actClose", QStringLiteral("关闭"), QStringLiteral("关闭预览（Esc）"), [this] { reject(); });

    auto* findTools = new QToolBar(this);
    findTools->setObjectName(QStringLiteral("findTools"));
    findTools->addWidget(new QLabel(QStringLiteral(" 查找内容："), findTools));
    findBox_ = new QLineEdit(findTools);
    findBox_->setObjectName(QStringLiteral("findBox"));
    findBox_->setToolTip(QStringLiteral("输入要查找的文字，按回车查找下一个"));
    findBox_->setMaximumWidth(260);
    findTools->addWidget(findBox_);
    connect(findBox_, &QLineEdit::returnPressed, this, [this] { findNext(findBox_->text()); });
    findNote_ = new QLabel(findTools);
    findNote_->setObjectName(QStringLiteral("findNote"));
    findTools->addWidget(findNote_);
    auto* shortcut = new QShortcut(QKeySequence::Find, this);
    // Going through the action makes the shortcut do nothing while the action is disabled.
    connect(shortcut, &QShortcut::activated, find_, &QAction::trigger);
}

// Makes the report anew from its source for the given layout. An error text or an empty result
// travels in Loaded and is handled by take().
void ReportPreview::prepare(const QPageLayout& layout)
{
    // The functions and the title are copied out of source_, because the window may be closed
    // while the work still runs.
    auto draw = source_.pdf;
    auto gather = source_.gather;
    const QString title = source_.title;
    load(
        [draw, gather, layout, title]() {
            Loaded l;
            if (!draw) {
                l.error = QStringLiteral("没有可预览的报表");
                return l;
            }
            PreviewProgress progress;
            // Data is gathered before anything is drawn, and a refusal ends the load here. If
            // gather leaves no reason, take() supplies a general one, since pdf is still empty.
            if (gather && !gather(progress, &l.error))
                return l;
            const QByteArray pdf = draw(layout, progress, &l.error);
            if (pdf.isEmpty()) {
                if (l.error.isEmpty())
                    l.error = QStringLiteral("无法生成报表");
                return l;
            }
            // The bytes just drawn are read back as a document to get the page sizes and texts,
            // the same way as for a file opened from disk.
            const std::unique_ptr<ReportPdf> doc = ReportPdf::load(pdf, false, &l.error);
            return doc ? Loaded::of(*doc, title) : l;
        },
        false);
}

void ReportPreview::load(std::function<Loaded()> work, bool opened)
{
    setBusy(true);
    // The work runs on a thread of its own that outlives a window closed
    // meanwhile; its result is handed over on the window's thread, and only to
    // the window still waiting for that very load.
    const int serial = ++loadSerial_;
    // Becomes null when the window is destroyed. It is tested on the window's thread, where that
    // destruction happens, so the test and the call after it cannot be overtaken.
    QPointer<ReportPreview> self(this);
    // Lives on the window's thread but does not depend on the window, so the result has somewhere
    // to be delivered and destroyed even after the window is closed.
    auto* relay = new QObject;
    QThread* thread = QThread::create([relay, self, serial, work = std::move(work), opened] {
        Loaded loaded = work();
        QMetaObject::invokeMethod(
            relay,
            [self, serial, loaded = std::move(loaded), opened]() mutable {
                // If load 4 starts before load 3 is done, loadSerial_ is 4 and the result of load
                // 3 is dropped here.
                if (self && self->loadSerial_ == serial)
                    self->take(std::move(loaded), opened);
            },
            Qt::QueuedConnection);
    });
    // finished is emitted after the result was posted, so the relay is deleted after it has
    // delivered it.
    connect(thread, &QThread::finished, relay, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

// Installs a loaded document or reports why there is none. On failure it returns before any field
// of the shown document is changed.
void ReportPreview::take(Loaded loaded, bool opened)
{
    setBusy(false);
    if (!loaded.error.isEmpty() || loaded.pdf.isEmpty()) {
        const QString why = loaded.error.isEmpty() ? QStringLiteral("无法读取报表") : loaded.error;
        // With no document yet, the reason takes the place of the pages. With one on screen the
        // pages stay, and the warning box below tells the reason.
        if (!ready_)
            pages_->note = why;
        pages_->update();
        updateActions();
        emit documentFailed(why);
        if (opened || ready_)
            seams::warning(why);
        return;
    }
    pdf_ = loaded.pdf;
    title_ = loaded.title;
    pageSizes_ = loaded.sizes;
    texts_ = loaded.texts;
    opened_ = opened;
    // Must be set before applyFit(): currentPage() and requestVisiblePages() do nothing while it
    // is false.
    ready_ = true;
    // Positions of the last match belong to the former text; clearing them makes the same search
    // start from the top of the new document.
    match_ = {};
    findNote_->clear();
    pages_->note.clear();
    // Has to come before applyFit(). It empties the list of wanted pages, so called later it would
    // drop the pages just asked for and they would stay blank.
    renderer_->setDocument(pdf_);
    if (opened) {
        setWindowTitle(title_.isEmpty() ? QStringLiteral("打印预览") : title_);
        rememberFolder(openingPath_);
    }
    pageBox_->setRange(1, std::max(1, pageCount()));
    applyFit();  // lays the pages out anew, dropping the former document's pictures
    updateActions();
    emit documentShown();
}

// The waiting note appears just for a first document; when one is being replaced, its pages stay
// visible and the tools are disabled.
void ReportPreview::setBusy(bool busy)
{
    busy_ = busy;
    if (busy && !ready_) {
        pages_->note = QStringLiteral("正在生成报表…");
        pages_->resize(scroll_->viewport()->size());
        pages_->update();
    }
    updateActions();
}

void ReportPreview::updateActions()
{
    const bool shown = ready_ && !busy_;
    // Opening stays possible after the first report failed, as it needs no document on screen.
    open_->setEnabled(!busy_);
    save_->setEnabled(shown);
    print_->setEnabled(shown);
    find_->setEnabled(shown);
    findBox_->setEnabled(shown);
    for (QAction* a : zoomActions_)
        a->setEnabled(shown);
    // Page setup and the workbook are made from source_, which describes the report the window was
    // created with and not a file opened later.
    setup_->setEnabled(shown && !opened_ && source_.pageSetup);
    excel_->setEnabled(shown && !opened_);
    excel_->setToolTip(opened_ ? QStringLiteral("打开的报表文件不含表格，不能另存为 Excel")
                               : QStringLiteral("把报表的表格另存为 Excel 文件"));
}

// At 96 dpi this is 96 / 72 = 1.33, so a page 595 points wide takes 793 pixels at 100%.
qreal ReportPreview::screenScale() const
{
    // A point on the paper in pixels of the screen at zoom 1.
    return logicalDpiX() / 72.0;
}

// Works out the zoom for the chosen fit and lays the pages out; without a fit the present zoom is
// kept. It does nothing before a document is there.
void ReportPreview::applyFit()
{
    if (pageSizes_.isEmpty())
        return;
    qreal widest = 0;
    for (const QSizeF& s : pageSizes_)
        widest = std::max(widest, s.width());
    // Leaves a gap on each side and 20 pixels to spare in width. A viewport 900 pixels wide leaves
    // 856, and for a page of 793 pixels that gives a zoom of about 1.08.
    const QSize view = scroll_->viewport()->size() - QSize(2 * kPageGap + 20, 2 * kPageGap);
    const qreal byWidth = view.width() / (widest * screenScale());
    // The height comes from the first page but the width from the widest, so a later, taller page
    // may still need scrolling.
    const qreal byPage = std::min(byWidth, view.height() / (pageSizes_.first().height() * screenScale()));
    qreal zoom = zoom_;
    if (fit_ == Fit::Width)
        zoom = byWidth;
    else if (fit_ == Fit::Page)
        zoom = byPage;
    // A narrow receipt is not blown up to the window's width.
    if (fit_ == Fit::Width && !opened_ && !source_.pageSetup)
        zoom = std::min(zoom, 1.5);
    // The lower limit also catches a tiny window, where the space left for a page can come out
    // negative.
    zoom_ = std::clamp(zoom, kLeastZoom, kMostZoom);
    layoutPages();
}

void ReportPreview::layoutPages()
{
    // Read from the old rectangles before they are replaced, so a new zoom or page layout stays on
    // the same page number. It is 0 for the first document.
    const int page = currentPage();
    const qreal scale = zoom_ * screenScale();
    int widest = 0;
    QList<QRect> rects;
    int y = kPageGap;
    for (const QSizeF& s : pageSizes_) {
        const QSize px(qRound(s.width() * scale), qRound(s.height() * scale));
        // The left edge of 0 is provisional; centring needs the canvas width, which depends on the
        // widest page.
        rects.append(QRect(QPoint(0, y), px));
        widest = std::max(widest, px.width());
        y += px.height() + kPageGap;
    }
    // At least as large as the viewport, so that narrow or few pages are centred on a full grey
    // background.
    pages_->resize(std::max(widest + 2 * kPageGap, scroll_->viewport()->width()),
                   std::max(y, scroll_->viewport()->height()));
    for (QRect& r : rects)
        r.moveLeft((pages_->width() - r.width()) / 2);
    pages_->rects = rects;
    // Pictures in hand were drawn for the former scale or document. Raising generation_ next makes
    // pageImage() refuse those still on their way.
    images_.clear();
    ++generation_;
    zoomLabel_->setText(QStringLiteral("%1%").arg(qRound(zoom_ * 100)));
    if (page >= 1)
        showPage(page);
    // showPage() asks for pages just when the scroll bar moves, so they are asked for here in any
    // case.
    requestVisiblePages();
    updatePageLabel();
    pages_->update();
}

// Asks for the pages in view that have no picture yet; called after each scroll, resize and
// layout.
void ReportPreview::requestVisiblePages()
{
    if (!ready_ || pages_->rects.isEmpty())
        return;
    // The canvas moves up as the view scrolls down: at pos y = -500 the view starts at 500 on the
    // canvas.
    const QRect view(-pages_->pos(), scroll_->viewport()->size());
    QList<int> wanted;
    for (int i = 0; i < pages_->rects.size(); ++i) {
        if (pages_->rects[i].intersects(view) && !images_.contains(i))
            wanted.append(i);
    }
    // Pages far from the view are let go.
    if (images_.size() > kKeptPages) {
        // Nothing is dropped up to 24 pictures. Beyond that, those more than 12 pages from the
        // middle of the view go and are drawn again when needed.
        const int around = pages_->pageAt(view.center().y());
        for (auto it = images_.begin(); it != images_.end();) {
            if (std::abs(it.key() - around) > kKeptPages / 2)
                it = images_.erase(it);
            else
                ++it;
        }
    }
    // Sent even when the list is empty, which cancels wishes for pages that have been scrolled out
    // of view.
    renderer_->want(wanted, zoom_ * screenScale(), generation_);
}

// Runs on the window's thread, called from the drawing thread's queue. A picture of an earlier
// layout would have the wrong scale or show another document, so it is dropped.
void ReportPreview::pageImage(int generation, int page, const QImage& image)
{
    if (generation != generation_ || image.isNull())
        return;
    images_.insert(page, image);
    if (page < pages_->rects.size())
        pages_->update(pages_->rects[page]);
    emit pageDrawn(page);
}

int ReportPreview::pagesDrawn() const { return int(images_.size()); }

// Counts from 1, with 0 for no document.
int ReportPreview::currentPage() const
{
    if (!ready_ || pages_->rects.isEmpty())
        return 0;
    // The page a third of the way down the view counts as current: scrolled to 500 in a view 900
    // high, it is the page at 800.
    const int top = -pages_->pos().y() + scroll_->viewport()->height() / 3;
    return pages_->pageAt(top) + 1;
}

void ReportPreview::updatePageLabel()
{
    const int page = currentPage();
    pageCountLabel_->setText(QStringLiteral(" 页 / 共 %1 页 ").arg(pageCount()));
    if (page >= 1 && pageBox_->value() != page) {
        // The number follows the view here; with signals on, it would be handled like a page typed
        // in by the operator.
        const QSignalBlocker block(pageBox_);
        pageBox_->setValue(page);
    }
}

void ReportPreview::showPage(int page)
{
    if (page < 1 || page > pages_->rects.size())
        return;
    // Starts one gap above the page. The scroll bar limits the value, so a short last page may not
    // reach the top of the view.
    scroll_->verticalScrollBar()->setValue(pages_->rects[page - 1].top() - kPageGap);
    // Needed when the scroll bar did not move: the box then goes back to the page really in view.
    updatePageLabel();
}

// fit_ is remembered, so resizing the window fits the page again.
void ReportPreview::zoomWholePage()
{
    fit_ = Fit::Page;
    applyFit();
}

void ReportPreview::zoomPageWidth()
{
    fit_ = Fit::Width;
    applyFit();
}

void ReportPreview::zoomTo(qreal zoom)
{
    // Without a fit, resizing the window leaves the chosen zoom alone.
    fit_ = Fit::None;
    zoom_ = std::clamp(zoom, kLeastZoom, kMostZoom);
    layoutPages();
}

QString ReportPreview::findNote() const { return findNote_->text(); }

// Goes to the next place where the text occurs and marks it; a text that folds to nothing is
// ignored.
void ReportPreview::findNext(const QString& what)
{
    if (!ready_ || foldedForFind(what).isEmpty())
        return;
    // The same text goes on from the last match, while a changed one starts with an empty match.
    const PdfMatch after = what == lastFind_ ? match_ : PdfMatch();
    lastFind_ = what;
    const PdfMatch m = findInPages(texts_, what, after);
    match_ = m;
    if (!m.found()) {
        findNote_->setText(QStringLiteral("找不到“%1”").arg(what.trimmed()));
        // Repaints to remove the mark of the previous match, since match_ has already been
        // replaced.
        pages_->update();
        seams::info(QStringLiteral("报表中找不到“%1”。").arg(what.trimmed()));
        return;
    }
    findNote_->setText(m.wrapped ? QStringLiteral("已查到报表末尾，从头继续查找") : QString());
    // Bring the match into view: its page, and the match in the middle.
    const QRect r = pages_->rects.value(m.page);
    const QSizeF size = pageSizes_.value(m.page);
    const QList<QRectF>& boxes = texts_[m.page].boxes;
    if (!r.isEmpty() && m.at < boxes.size() && size.height() > 0) {
        // Scales the match's centre from page units to canvas pixels: 421 on a page 842 high drawn
        // 1123 pixels high lies 562 below the page's top.
        const int y = r.top() + qRound(boxes[m.at].center().y() * r.height() / size.height());
        const int x = r.left() + qRound(boxes[m.at].center().x() * r.width() / size.width());
        // Margins of a third of the view on each side bring the match into the middle third, with
        // text visible around it.
        scroll_->ensureVisible(x, y, scroll_->viewport()->width() / 3, scroll_->viewport()->height() / 3);
    }
    updatePageLabel();
    pages_->update();
}

// Returns an empty path when the operator cancels or declines to replace a file, so callers just
// stop.
QString ReportPreview::chooseSavePath(const QString& caption, const QString& filter, const QString& extension)
{
    int filterIndex = 1;
    QString path = seams::fileDialogs().saveFile(
        caption, QDir(rememberedFolder()).filePath(fileNameOf(title_, extension)), filter, &filterIndex);
    if (path.isEmpty())
        return {};
    // A name typed as "a.v2" becomes "a.v2.pdf", while "a.PDF" stays as it is.
    if (!path.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        path += QLatin1Char('.') + extension;
    // Asked about the final name, because adding the extension can lead to an existing file that
    // the name as typed did not.
    if (QFileInfo::exists(path)
        && !seams::yesNo(QStringLiteral("%1 已存在。\n要替换它吗？").arg(QDir::toNativeSeparators(path)),
                         QStringLiteral("确认另存为")))
        return {};
    return path;
}

void ReportPreview::saveReport()
{
    if (!ready_)
        return;
    const QString path = chooseSavePath(QStringLiteral("保存报表"), QStringLiteral("PDF 报表文件|*.pdf"),
                                        QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    QString error;
    // Writes the bytes on display without drawing the report again, so this works for an opened
    // file as well.
    if (!writeFileDurably(path, pdf_, &error)) {
        seams::warning(QStringLiteral("保存报表失败：") + error);
        return;
    }
    rememberFolder(path);
}

void ReportPreview::openReport()
{
    if (busy_)
        return;
    const QString path = seams::fileDialogs().openFileIn(QStringLiteral("打开报表"),
                                                         QStringLiteral("PDF 报表文件|*.pdf"), rememberedFolder());
    if (path.isEmpty())
        return;
    load(
        [path]() {
            Loaded l;
            const std::unique_ptr<ReportPdf> doc = openReportPdf(path, &l.error);
            if (!doc)
                return l;
            // A file without a title goes by its name less the last extension: "a.2.pdf" is shown
            // as "a.2".
            return Loaded::of(*doc, doc->title().isEmpty() ? QFileInfo(path).completeBaseName() : doc->title());
        },
        true);
    // Set after load() has returned and still in time: take() reads it from a queued call, which
    // cannot run before this function ends.
    openingPath_ = path;
}

void ReportPreview::printReport()
{
    if (!ready_)
        return;
    // The print dialog asks the print system for its printers without a time limit:
    // a print system that does not answer is said before it opens.
    if (const QString silent = printSystemSilence(); !silent.isEmpty()) {
        seams::warning(QStringLiteral("打印失败：") + silent);
        return;
    }
    const PrintTargetChooser& chooser = chooserSlot();
    // An installed chooser replaces the dialog; either one gives nothing when the operator
    // cancels.
    const std::optional<A4PrintTarget> target = chooser ? chooser(this, pageCount()) : askPrintTarget(this, pageCount());
    if (!target)
        return;
    // Page sizes are in points and the print side wants millimetres: 595 by 842 becomes about 210
    // by 297. The first page's size stands for the whole document.
    const QSizeF pageMm = pageSizes_.value(0) * kMmPerPoint;
    const QString why = printReportPdf(pdf_, title_, pageMm, *target);
    if (!why.isEmpty()) {
        // The preview stays open, so that another printer can be chosen.
        seams::warning(QStringLiteral("打印失败：") + why);
        return;
    }
    // The preview closes once the print system has taken the job.
    accept();
}

void ReportPreview::pageSetup()
{
    if (!ready_ || opened_ || !source_.pageSetup)
        return;
    // A source without a layout of its own starts from the A4 default.
    const QPageLayout current = layout_.isValid() ? layout_ : a4PageLayout();
    if (const QString silent = printSystemSilence(); !silent.isEmpty()) {
        seams::warning(QStringLiteral("无法打开页面设置：") + silent);
        return;
    }
    const PageSetupChooser& chooser = setupSlot();
    const std::optional<QPageLayout> chosen = chooser ? chooser(this, current) : askPageLayout(this, current);
    if (!chosen || !chosen->isValid())
        return;
    // Kept even if the report then cannot be made, so the next page setup starts from this choice.
    layout_ = *chosen;
    prepare(layout_);
}

void ReportPreview::saveWorkbook()
{
    if (!ready_ || opened_)
        return;
    // The table is built at this moment, on the window's thread, from the report's source and not
    // from the PDF.
    const ExportTable sheet = source_.sheet ? source_.sheet() : ExportTable();
    // One row is counted besides those in sheet.rows, so a table of exactly kXlsMaxRows rows is
    // already too long. Checked before a file name is asked for.
    if (sheet.rows.size() + 1 > kXlsMaxRows) {
        seams::warning(xlsTooManyRowsText(sheet.rows.size()));
        return;
    }
    const QString path = chooseSavePath(QStringLiteral("另存为Excel"), QStringLiteral("Excel 文件|*.xls"),
                                        QStringLiteral("xls"));
    if (path.isEmpty())
        return;
    QString error;
    if (!writeExport(path, ExportFormat::Xls, sheet, &error)) {
        seams::warning(QStringLiteral("另存为Excel失败：") + error);
        return;
    }
    // Reached just after a successful write, so a folder where saving failed is not remembered.
    rememberFolder(path);
}

}  // namespace platform
