#include "platform/preview/reportpreview.h"

#include "platform/files/durablefile.h"
#include "platform/files/inifile.h"
#include "platform/files/xls.h"
#include "platform/helpers/seams.h"
#include "platform/pdf/reportseal.h"
#include "platform/preview/previewpageview.h"
#include "platform/print/printdialogs.h"
#include "platform/print/printqueue.h"
#include "platform/threads/memory.h"
#include "platform/threads/pendingwrites.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <thread>
#include <tuple>
#include <vector>

namespace platform {

namespace {

constexpr qreal kMmPerPoint = 25.4 / 72;
// A page narrower than this (points) is a receipt: not fitted wider than 150 %.
constexpr qreal kNarrowPage = 400;
// The largest page side a PDF document may have, in points.
constexpr qreal kLargestPage = 14400;

// The folder the last report was saved in or opened from, kept in the
// settings file so that the next save starts there.
const QString kFolderKey = QStringLiteral("报表保存位置");

QString rememberedFolder()
{
    QString folder;
    try {
        folder = Settings::read(kFolderKey, QString());
    } catch (...) {
    }
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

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
    QString name = title.trimmed();
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name) {
        if (bad.contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    }
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("报表");
    return name + QLatin1Char('.') + extension;
}

// A name typed or chosen for a file of the given extension, as it is written:
// the extension added when missing, and a name without a folder put in the
// folder the reports are saved in (where the file dialogs start).
QString completedPath(QString path, const QString& extension)
{
    if (!path.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        path += QLatin1Char('.') + extension;
    return QDir::cleanPath(QDir(rememberedFolder()).absoluteFilePath(path));
}

// True unless path is there and the operator keeps it (否 is the default).
bool mayReplace(const QString& path, const QString& caption)
{
    return !QFileInfo::exists(path)
           || seams::prompts().ask(caption, QStringLiteral("%1 已存在。\n要替换它吗？").arg(QFileInfo(path).fileName()),
                                   seams::Buttons::YesNoDefaultNo, seams::Icon::Question)
                  == seams::Answer::Yes;
}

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

PrintTargetChooser setPrintTargetChooser(PrintTargetChooser chooser)
{
    return std::exchange(chooserSlot(), std::move(chooser));
}

PageSetupChooser setPageSetupChooser(PageSetupChooser chooser)
{
    return std::exchange(setupSlot(), std::move(chooser));
}

QString workbookTooLongText(qint64 rows)
{
    return QStringLiteral("报表共有%1行，超过了Excel表格最多%2行的限制，请缩短报表的日期范围后再另存为Excel！")
        .arg(rows)
        .arg(kXlsMaxRows - 1);
}

std::unique_ptr<ReportPdf> openReportPdf(const QString& path, QString* why)
{
    // Only the program's own report, every byte as it was saved, reaches the PDF reader.
    const QByteArray bytes = readSealedReport(path, why);
    if (bytes.isEmpty())
        return nullptr;
    return ReportPdf::load(bytes, true, why);
}

// The window's one worker: preparing, opening and saving run on it one at a
// time. Its work hears of a cancel through the progress it is handed; the
// window never waits for it (the reaper does).
struct ReportPreview::Job {
    ~Job()
    {
        if (write)
            write->windowGone();
    }
    std::shared_ptr<PreviewProgress> progress = std::make_shared<PreviewProgress>();
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
    ReapedThread thread;
    // A file written (a save), which the program's end waits for; said by
    // the window once it lands, else without it.
    std::shared_ptr<PendingWrite> write;
};

struct ReportPreview::Loaded {
    QByteArray pdf;
    QString title;
    QList<QSizeF> sizes;
    QString error;

    // What the window needs of a document read to show it: its bytes and
    // every page's size. The pages' texts, for the find, are read afterwards.
    static Loaded of(const ReportPdf& doc, const QString& title, PreviewProgress& progress)
    {
        Loaded l;
        l.title = title;
        const int pages = doc.pageCount();
        for (int i = 0; i < pages; ++i) {
            if (progress.cancelled()) {
                l.error = previewCancelledText();
                return l;
            }
            const QSizeF size = doc.pageSize(i);
            // No page of a report is larger than a PDF page may be (200 inches a
            // side); a larger one is laid out and drawn nowhere.
            if (!(size.width() > 0 && size.height() > 0 && size.width() <= kLargestPage
                  && size.height() <= kLargestPage)) {
                l.error = QStringLiteral("该报表文件已损坏，无法打开。");
                return l;
            }
            l.sizes.append(size);
        }
        l.pdf = doc.bytes();
        return l;
    }
};

// The pages' texts read for the find on a thread of their own, after the
// document is shown; stopped (and left to the reaper) when another document
// comes or the window goes.
struct ReportPreview::TextRead {
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    ReapedThread thread;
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
    auto* tools = findChild<QToolBar*>(QStringLiteral("previewTools"));
    box->addWidget(tools);
    box->addWidget(findChild<QToolBar*>(QStringLiteral("findTools")));
    view_ = new PreviewPageView(this);
    view_->setNarrowPage(kNarrowPage);
    box->addWidget(view_, 1);
    connect(view_, &PreviewPageView::pageChanged, this, [this] { updatePageLabel(); });
    connect(view_, &PreviewPageView::zoomChanged, this,
            [this](qreal zoom) { zoomLabel_->setText(QStringLiteral("%1%").arg(qRound(zoom * 100))); });
    connect(view_, &PreviewPageView::pageTextRead, this, &ReportPreview::pageTextRead);

    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, [this] {
        if (job_ && !ready_)
            view_->setNote(job_->progress->text());
    });

    // A sheet of A4 at a readable size, and every command of the tool bar in
    // sight, within the screen's work area.
    QSize size(std::max(900, tools->sizeHint().width() + 8), 1000);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    resize(size);

    prepare(layout_);
}

ReportPreview::~ReportPreview()
{
    post_->cut();
    endJob(true);
    stopTexts();
    delete view_;  // stops the drawing thread; its pictures are freed aside
    view_ = nullptr;
    // The report (a year's rows are some hundred thousand blocks), its pages
    // and their texts are freed on a thread of their own, not on the window's.
    freeAside(std::make_tuple(std::move(source_), std::move(pdf_), std::move(texts_)));
    // The report's memory goes back to the system once its threads are
    // joined, asked for after the window has let go of its own share.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { returnFreedMemoryWhenReaped(); }, Qt::QueuedConnection);
}

void ReportPreview::done(int result)
{
    // Closing ends a preparation or an opening at once; a save is let finish.
    if (job_ && !*job_->finished)
        job_->progress->cancel();
    if (textRead_)
        *textRead_->cancelled = true;
    QDialog::done(result);
}

void ReportPreview::buildTools()
{
    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("previewTools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [&](const char* name, const QString& text, const QString& tip, auto slot) {
        QAction* a = tools->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto keyed = [](QAction* a, const QKeySequence& key) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        return a;
    };
    zoomActions_ << add("actWholePage", QStringLiteral("整页"), QStringLiteral("整页显示"), [this] { zoomWholePage(); })
                 << add("actPageWidth", QStringLiteral("页宽"), QStringLiteral("按页宽显示"), [this] { zoomPageWidth(); })
                 << add("actActualSize", QStringLiteral("100%"), QStringLiteral("按实际大小显示"), [this] { zoomTo(1); })
                 << add("actZoomIn", QStringLiteral("放大"), QStringLiteral("放大显示"), [this] { zoomTo(zoom() * 1.25); })
                 << add("actZoomOut", QStringLiteral("缩小"), QStringLiteral("缩小显示"), [this] { zoomTo(zoom() / 1.25); });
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
    pageBox_->setRange(0, 0);
    pageBox_->setKeyboardTracking(false);
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != currentPage())
            showPage(page);
    });
    tools->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(tools);
    pageCountLabel_->setObjectName(QStringLiteral("pageCountLabel"));
    pageCountLabel_->setText(QStringLiteral(" 页 / 共 0 页 "));
    tools->addWidget(pageCountLabel_);
    tools->addSeparator();
    open_ = keyed(add("actOpen", QStringLiteral("打开"), QStringLiteral("打开以前保存的报表文件（Ctrl+O）"),
                      [this] { openReport(); }),
                  QKeySequence(Qt::CTRL | Qt::Key_O));
    save_ = keyed(add("actSave", QStringLiteral("保存"), QStringLiteral("把报表保存为 PDF 文件（Ctrl+S）"),
                      [this] { saveReport(); }),
                  QKeySequence(Qt::CTRL | Qt::Key_S));
    print_ = keyed(add("actPrint", QStringLiteral("打印"), QStringLiteral("打印报表（Ctrl+P）"), [this] { printReport(); }),
                   QKeySequence(Qt::CTRL | Qt::Key_P));
    find_ = keyed(add("actFind", QStringLiteral("查找"), QStringLiteral("在报表中查找文字（Ctrl+F）"),
                      [this] {
                          findBox_->setFocus();
                          findBox_->selectAll();
                          if (!findBox_->text().trimmed().isEmpty())
                              findNext(findBox_->text());
                      }),
                  QKeySequence(Qt::CTRL | Qt::Key_F));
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
}

void ReportPreview::run(std::function<void(PreviewProgress&)> work, std::function<void()> landed)
{
    endJob(false);
    job_ = std::make_unique<Job>();
    setBusy(true);
    // The thread holds what it works with; what it hands back lands on the
    // window's thread, and only while the window is there.
    job_->thread = ReapedThread([this, post = post_, progress = job_->progress, finished = job_->finished,
                                work = std::move(work), landed = std::move(landed)] {
        work(*progress);
        *finished = true;
        post->post([this, progress, landed] {
            // The progress, held here, tells this job from a later one (a
            // job's own address may be taken again once it is dropped).
            if (!job_ || job_->progress != progress)
                return;
            endJob(false);
            setBusy(false);
            landed();
        });
    });
}

void ReportPreview::endJob(bool cancel)
{
    if (!job_)
        return;
    if (cancel)
        job_->progress->cancel();
    job_.reset();  // the reaper joins the thread
}

void ReportPreview::prepare(const QPageLayout& layout)
{
    auto draw = source_.pdf;
    auto gather = source_.gather;
    const QString title = source_.title;
    const bool gathered = ready_;  // laid out again: what was read is in hand
    load(
        [draw, gather, layout, title, gathered](PreviewProgress& progress) {
            Loaded l;
            if (!draw) {
                l.error = QStringLiteral("没有可预览的报表");
                return l;
            }
            if (gather && !gathered && !gather(progress, &l.error)) {
                if (l.error.isEmpty())
                    l.error = QStringLiteral("无法读取报表的数据");
                return l;
            }
            const QByteArray pdf = draw(layout, progress, &l.error);
            if (pdf.isEmpty()) {
                if (l.error.isEmpty())
                    l.error = QStringLiteral("无法生成报表");
                return l;
            }
            const std::unique_ptr<ReportPdf> doc = ReportPdf::load(pdf, false, &l.error);
            return doc ? Loaded::of(*doc, title, progress) : l;
        },
        false);
}

void ReportPreview::load(std::function<Loaded(PreviewProgress&)> work, bool opened)
{
    auto result = std::make_shared<Loaded>();
    run([result, work = std::move(work)](PreviewProgress& progress) { *result = work(progress); },
        [this, result, opened] { take(std::move(*result), opened); });
    if (!ready_)
        view_->setNote(job_->progress->text());
    progressTimer_->start();
}

void ReportPreview::take(Loaded loaded, bool opened)
{
    progressTimer_->stop();
    if (!loaded.error.isEmpty() || loaded.pdf.isEmpty()) {
        const QString why = loaded.error.isEmpty() ? QStringLiteral("无法读取报表") : loaded.error;
        if (!ready_)
            view_->setNote(why);
        updateActions();
        emit documentFailed(why);
        if (opened || ready_)
            seams::warning(why);
        return;
    }
    // The former document (its pages and their texts) is freed aside once
    // the view has let go of it too.
    QByteArray formerPdf = std::exchange(pdf_, std::move(loaded.pdf));
    QList<PdfPageText> formerTexts = std::exchange(texts_, {});
    title_ = loaded.title;
    pageCount_ = int(loaded.sizes.size());
    firstPage_ = loaded.sizes.value(0);
    readTexts();
    opened_ = opened;
    ready_ = true;
    match_ = {};
    findNote_->clear();
    view_->setDocument(pdf_, loaded.sizes);
    if (!formerPdf.isEmpty() || !formerTexts.isEmpty())
        freeAside(std::make_pair(std::move(formerPdf), std::move(formerTexts)));
    if (opened) {
        setWindowTitle(title_.isEmpty() ? QStringLiteral("打印预览") : title_);
        rememberFolder(openingPath_);
    }
    pageBox_->setRange(1, std::max(1, pageCount()));
    updatePageLabel();
    updateActions();
    emit documentShown();
}

void ReportPreview::setBusy(bool busy)
{
    busy_ = busy;
    updateActions();
}

void ReportPreview::updateActions()
{
    const bool shown = ready_ && !busy_;
    open_->setEnabled(!busy_);
    save_->setEnabled(shown);
    print_->setEnabled(shown);
    find_->setEnabled(shown);
    findBox_->setEnabled(shown);
    for (QAction* a : zoomActions_)
        a->setEnabled(shown);
    setup_->setEnabled(shown && !opened_);
    setup_->setToolTip(opened_ ? QStringLiteral("打开的报表文件已排好版面，不能重新设置页面")
                               : QStringLiteral("设置纸张、方向和页边距"));
    excel_->setEnabled(shown && !opened_);
    excel_->setToolTip(opened_ ? QStringLiteral("打开的报表文件不含表格，不能另存为 Excel")
                               : QStringLiteral("把报表的表格另存为 Excel 文件"));
}

void ReportPreview::readTexts()
{
    stopTexts();
    texts_.clear();
    textsReady_ = false;
    auto read = std::make_unique<TextRead>();
    read->thread = ReapedThread([this, post = post_, cancelled = read->cancelled, pdf = pdf_] {
        // A year's report has thousands of pages: a few readers, each with a
        // document of its own, take every n-th page. A page under way stops
        // when the read is cancelled.
        auto open = [&pdf, cancelled] {
            std::unique_ptr<ReportPdf> doc = ReportPdf::load(pdf, false);
            if (doc)
                doc->setStop([cancelled] { return bool(*cancelled); });
            return doc;
        };
        const std::unique_ptr<ReportPdf> first = open();
        const int pages = first ? first->pageCount() : 0;
        auto texts = std::make_shared<QList<PdfPageText>>(pages);
        const int readers = std::clamp(QThread::idealThreadCount() - 1, 1, 4);
        auto readEvery = [cancelled, texts, pages, readers](const ReportPdf& doc, int from) {
            for (int i = from; i < pages && !*cancelled; i += readers)
                (*texts)[i].text = doc.foldedText(i);
        };
        std::vector<std::thread> helpers;
        for (int r = 1; r < readers && pages > 1; ++r) {
            helpers.emplace_back([&open, readEvery, r] {
                if (const std::unique_ptr<ReportPdf> doc = open())
                    readEvery(*doc, r);
                keepHeapInReach();  // the texts read are freed into it later
            });
        }
        if (first)
            readEvery(*first, 0);
        for (std::thread& h : helpers)
            h.join();
        if (*cancelled)
            return;
        post->post([this, cancelled, texts] {
            // A read stopped (or replaced) meanwhile is dropped.
            if (*cancelled || !textRead_ || textRead_->cancelled != cancelled) {
                freeAside(std::move(*texts));
                return;
            }
            stopTexts();
            texts_ = std::move(*texts);
            textsReady_ = true;
            if (!pendingFind_.isEmpty())
                findNext(std::exchange(pendingFind_, QString()));
        });
    });
    textRead_ = std::move(read);
}

void ReportPreview::stopTexts()
{
    if (!textRead_)
        return;
    *textRead_->cancelled = true;
    textRead_.reset();  // the reaper joins the thread
}

QString ReportPreview::preparingNote() const { return job_ && !ready_ ? job_->progress->text() : QString(); }

qreal ReportPreview::zoom() const { return view_->zoom(); }

bool ReportPreview::pageIsDrawn(int page) const { return view_->pageIsDrawn(page); }

qint64 ReportPreview::pictureBytes() const { return view_->tileBytes(); }

int ReportPreview::currentPage() const { return ready_ ? view_->currentPage() : 0; }

void ReportPreview::updatePageLabel()
{
    const int page = currentPage();
    pageCountLabel_->setText(QStringLiteral(" 页 / 共 %1 页 ").arg(pageCount()));
    if (page >= 1 && pageBox_->value() != page) {
        const QSignalBlocker block(pageBox_);
        pageBox_->setValue(page);
    }
}

void ReportPreview::showPage(int page)
{
    view_->showPage(page);
    updatePageLabel();
}

void ReportPreview::zoomWholePage() { view_->setFit(PreviewPageView::Fit::Page); }

void ReportPreview::zoomPageWidth() { view_->setFit(PreviewPageView::Fit::Width); }

void ReportPreview::zoomTo(qreal zoom) { view_->setZoom(zoom); }

QString ReportPreview::findNote() const { return findNote_->text(); }

void ReportPreview::findNext(const QString& what)
{
    if (!ready_ || foldedForFind(what).isEmpty())
        return;
    if (!textsReady_) {
        // The find runs as soon as the pages' texts are read.
        pendingFind_ = what;
        findNote_->setText(QStringLiteral("正在读取报表文字，读完即查找…"));
        return;
    }
    const PdfMatch after = what == lastFind_ ? match_ : PdfMatch();
    lastFind_ = what;
    const PdfMatch m = findInPages(texts_, what, after);
    match_ = m;
    view_->setMark(-1, {});
    if (!m.found()) {
        findNote_->setText(QStringLiteral("找不到“%1”").arg(what.trimmed()));
        seams::info(QStringLiteral("报表中找不到“%1”。").arg(what.trimmed()));
        return;
    }
    findNote_->setText(m.wrapped ? QStringLiteral("已查到报表末尾，从头继续查找") : QString());
    // The match's page at once; the mark and the match in the middle once the
    // page's character boxes are read.
    if (currentPage() != m.page + 1)
        view_->showPage(m.page + 1);
    view_->requestText(m.page);
    updatePageLabel();
}

void ReportPreview::pageTextRead(int page, const PdfPageText& text)
{
    if (match_.page != page || match_.at + match_.length > text.boxes.size())
        return;
    const QList<QRectF> boxes = text.boxes.mid(match_.at, match_.length);
    view_->setMark(page, boxes);
    view_->bringIntoView(page, boxes.first());
    updatePageLabel();
}

QString ReportPreview::suggestedName(const QString& extension) const
{
    return fileNameOf(!opened_ && !source_.fileName.isEmpty() ? source_.fileName : title_, extension);
}

QString ReportPreview::chooseSavePath(const QString& caption, const QString& filter, const QString& extension)
{
    int filterIndex = 1;
    QString path = seams::fileDialogs().saveFile(caption, QDir(rememberedFolder()).filePath(suggestedName(extension)),
                                                 filter, &filterIndex);
    if (path.isEmpty())
        return {};
    path = completedPath(path, extension);
    return mayReplace(path, QStringLiteral("确认另存为")) ? path : QString();
}

void ReportPreview::saveReport()
{
    if (!ready_ || busy_)
        return;
    const QString path = chooseSavePath(QStringLiteral("保存报表"), QStringLiteral("PDF 报表文件|*.pdf"),
                                        QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    writeOnWorker(path, QStringLiteral("正在保存报表…"), QStringLiteral("保存报表失败："),
                  [path, pdf = pdf_](QString* error) { saveSealedReport(path, pdf, error); });
}

void ReportPreview::writeOnWorker(const QString& path, const QString& waitText, const QString& failure,
                                  std::function<void(QString* error)> write, std::function<void()> written)
{
    auto error = std::make_shared<QString>();
    // The program's end waits for the file (a reading thread it would not)
    // and says a failure this window could no longer say. A file written
    // moves the folder the next save starts in, also when it ends after the
    // window closed or during the program's end.
    auto pending = PendingWrite::start(
        waitText, path, [failure](const QString& why) { seams::warning(failure + why); },
        [path] { rememberFolder(path); });
    run([write = std::move(write), error, pending](PreviewProgress&) {
            write(error.get());
            pending->end(*error);
        },
        [this, path, failure, error, pending, written = std::move(written)] {
            pending->told();
            if (!error->isEmpty()) {
                seams::warning(failure + *error);
                emit saved(QString());
                return;
            }
            emit saved(path);
            if (written)
                written();
        });
    job_->write = std::move(pending);
}

void ReportPreview::openReport()
{
    if (busy_)
        return;
    const QString path = seams::fileDialogs().openFileIn(QStringLiteral("打开报表"),
                                                         QStringLiteral("PDF 报表文件|*.pdf"), rememberedFolder());
    if (path.isEmpty())
        return;
    openingPath_ = path;
    load(
        [path](PreviewProgress& progress) {
            Loaded l;
            const std::unique_ptr<ReportPdf> doc = openReportPdf(path, &l.error);
            if (!doc)
                return l;
            return Loaded::of(*doc, doc->title().isEmpty() ? QFileInfo(path).completeBaseName() : doc->title(),
                              progress);
        },
        true);
}

void ReportPreview::printReport()
{
    if (!ready_ || busy_)
        return;
    const PrintTargetChooser& chooser = chooserSlot();
    const std::optional<A4PrintTarget> target =
        chooser ? chooser(this, pageCount())
                : choosePrintTarget(this, pageCount(), QDir(rememberedFolder()).filePath(suggestedName(QStringLiteral("pdf"))));
    if (!target)
        return;
    if (!target->file.isEmpty()) {
        // A print to a file is the report as 保存 writes it (the pages chosen),
        // and opens again here.
        const QString path = completedPath(target->file, QStringLiteral("pdf"));
        if (!mayReplace(path, QStringLiteral("打印到文件")))
            return;
        writeOnWorker(
            path, QStringLiteral("正在打印到文件…"), QStringLiteral("打印失败："),
            [path, pdf = pdf_, target = *target](QString* error) {
                const QByteArray pages = chosenPages(pdf, target, error);
                if (!pages.isEmpty())
                    saveSealedReport(path, pages, error, QStringLiteral("打印"));
            },
            [this] { accept(); });
        return;
    }
    if (target->fromPage <= 0) {
        sendToQueue(pdf_, *target);
        return;
    }
    // The pages chosen are taken out on the worker (a year's report has
    // thousands) and handed over alone.
    auto pages = std::make_shared<QByteArray>();
    auto why = std::make_shared<QString>();
    run([pages, why, pdf = pdf_, target = *target](PreviewProgress&) { *pages = chosenPages(pdf, target, why.get()); },
        [this, pages, why, target = *target] {
            if (!isVisible())
                return;  // closed meanwhile: the print is given up with the window
            if (pages->isEmpty()) {
                seams::warning(printFailureMessage(*why));
                return;
            }
            A4PrintTarget cut = target;
            cut.fromPage = cut.toPage = 0;
            sendToQueue(*pages, cut);
        });
}

void ReportPreview::sendToQueue(const QByteArray& pdf, const A4PrintTarget& target)
{
    const QString why = printReportPdf(pdf, title_, firstPage_ * kMmPerPoint, target);
    if (!why.isEmpty()) {
        // The preview stays open, so that another printer can be chosen (or,
        // for a job the print system did not answer, the printer looked at first).
        seams::warning(printFailureMessage(why));
        return;
    }
    accept();
}

void ReportPreview::pageSetup()
{
    if (!ready_ || busy_ || opened_)
        return;
    const QPageLayout current = layout_.isValid() ? layout_ : a4PageLayout();
    const PageSetupChooser& chooser = setupSlot();
    const std::optional<QPageLayout> chosen = chooser ? chooser(this, current) : choosePageLayout(this, current);
    if (!chosen || !chosen->isValid())
        return;
    layout_ = *chosen;
    prepare(layout_);
}

void ReportPreview::saveWorkbook()
{
    if (!ready_ || busy_ || opened_)
        return;
    // The table is made on the worker (a year's report has a great many rows),
    // checked against the format's limit, and only then a file is asked for.
    auto sheet = std::make_shared<ExportTable>();
    auto make = source_.sheet;
    run([sheet, make](PreviewProgress&) {
            if (make)
                *sheet = make();
        },
        [this, sheet] {
            if (sheet->rows.size() + 1 > kXlsMaxRows) {
                seams::warning(workbookTooLongText(sheet->rows.size()));
                emit saved(QString());
                return;
            }
            const QString path = chooseSavePath(QStringLiteral("另存为Excel"), QStringLiteral("Excel 文件|*.xls"),
                                                QStringLiteral("xls"));
            if (path.isEmpty()) {
                emit saved(QString());
                return;
            }
            writeOnWorker(path, QStringLiteral("正在另存为Excel…"), QStringLiteral("另存为Excel失败："),
                          [path, sheet](QString* error) { writeExport(path, ExportFormat::Xls, *sheet, error); });
        });
}

}  // namespace platform
