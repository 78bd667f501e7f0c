#pragma once
// The report preview: every report and receipt the operator sees before it is
// printed. It shows the prepared pages and offers zoom, open, save (a PDF
// file), print, find, page setup, close and save as an Excel workbook. The
// pages are drawn into a PDF document on a worker thread and shown page by
// page as a second worker draws them, so a long report never holds up the
// window; a report saved as PDF opens again here without the database.
//
// Files are chosen through the file dialogs seam, questions and failures go
// through the prompts seam, and where a print goes (the print dialog) and the
// page setup are seams of their own, so tests drive the whole window.

#include "platform/files/export.h"
#include "platform/pdf/reportpdf.h"
#include "platform/print/a4report.h"
#include "platform/print/previewprogress.h"
#include "platform/threads/reaper.h"

#include <QDialog>
#include <QPageLayout>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTimer;

namespace platform {

/// What a preview shows: the prepared report, drawn again when the page changes.
/// Everything but the title and layout runs on the preview's worker thread, so
/// each function holds its own copy of (or a shared pointer to) the report.
struct PreviewSource {
    QString title;
    /// The name a save suggests, without extension: the title with the period,
    /// or a receipt's title with the time (empty: the title).
    QString fileName;
    /// The page the report is laid out on (not valid: the report's own page).
    QPageLayout layout;
    /// Reads what the report shows (the takings' rows, say) before anything is
    /// drawn; reports how far it is and returns soon once cancelled. False with
    /// why on failure. Empty when the report is in hand already.
    std::function<bool(PreviewProgress& progress, QString* error)> gather;
    /// Draws the report as a PDF document on the given page (after gather).
    /// Empty with why on failure or once cancelled.
    std::function<QByteArray(const QPageLayout& layout, PreviewProgress& progress, QString* error)> pdf;
    /// The report's tables, for "save as Excel" (after gather).
    std::function<ExportTable()> sheet;
};

/// Asks where a print of pages pages goes (the print dialog); nothing when cancelled.
using PrintTargetChooser = std::function<std::optional<A4PrintTarget>(QWidget* parent, int pages)>;
/// Replaces the print dialog (tests); an empty function restores it. Returns the one replaced.
PrintTargetChooser setPrintTargetChooser(PrintTargetChooser chooser);

/// Asks for another page layout (the page setup dialog); nothing when cancelled.
using PageSetupChooser = std::function<std::optional<QPageLayout>(QWidget* parent, const QPageLayout& current)>;
/// Replaces the page setup dialog (tests); an empty function restores it. Returns the one replaced.
PageSetupChooser setPageSetupChooser(PageSetupChooser chooser);

/// Reads a report saved earlier; nothing with why (in Chinese) when the file
/// cannot be read, is damaged or is no report saved by the program.
std::unique_ptr<ReportPdf> openReportPdf(const QString& path, QString* why = nullptr);

/// Why a report's table is too long for a workbook, and what to do instead.
QString workbookTooLongText(qint64 rows);

class PreviewPageView;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(PreviewSource source, QWidget* parent = nullptr);
    /// Ends a preparation under way and stops every thread of the window;
    /// waits for none (the reaper joins them).
    ~ReportPreview() override;

    /// True once a document is in hand (the prepared report, or a file opened).
    bool isReady() const { return ready_; }
    /// True while the window prepares, opens or saves on its worker.
    bool isWorking() const { return busy_; }
    /// True while the window shows a file opened, not the prepared report.
    bool showsOpenedFile() const { return opened_; }
    int pageCount() const { return pageCount_; }
    /// True once the pages' texts are read for the find (a find asked for
    /// before waits for them).
    bool textsReady() const { return textsReady_; }
    /// The page in view, from 1.
    int currentPage() const;
    /// The document shown, as it is saved and printed.
    const QByteArray& pdf() const { return pdf_; }
    /// The last match of the find (none when nothing was found).
    const PdfMatch& match() const { return match_; }
    /// What the find last said (the end went round, nothing found); empty when it found.
    QString findNote() const;
    /// What the window says while it prepares ("正在生成报表… 120 / 2596 页").
    QString preparingNote() const;
    /// The zoom: 1 is the paper's size on the screen.
    qreal zoom() const;
    /// True when what is in view of page (from 1) is drawn at the present zoom.
    bool pageIsDrawn(int page) const;
    /// Bytes the pictures of the pages in view take.
    qint64 pictureBytes() const;

    // The tool bar's commands.
    void saveReport();
    void openReport();
    void printReport();
    void pageSetup();
    void saveWorkbook();
    void findNext(const QString& what);
    void zoomWholePage();
    void zoomPageWidth();
    void zoomTo(qreal zoom);
    void showPage(int page);

signals:
    /// A document was put in the window (prepared, laid out again, or opened).
    void documentShown();
    /// Preparing or opening ended without a document; why in Chinese.
    void documentFailed(const QString& why);
    /// A save (PDF or workbook) ended; path is empty when it failed.
    void saved(const QString& path);

protected:
    void done(int result) override;

private:
    struct Loaded;
    struct Job;
    struct TextRead;

    void buildTools();
    void prepare(const QPageLayout& layout);
    void load(std::function<Loaded(PreviewProgress&)> work, bool opened);
    void take(Loaded loaded, bool opened);
    void run(std::function<void(PreviewProgress&)> work, std::function<void()> landed);
    void endJob(bool cancel);
    void setBusy(bool busy);
    void updateActions();
    void updatePageLabel();
    void pageTextRead(int page, const PdfPageText& text);
    void readTexts();
    void stopTexts();
    /// Runs write on the worker; then says failure and why, or remembers the
    /// folder and runs written. The program's end waits for it, showing
    /// waitText ("正在保存报表…"), and says a failure the window could not.
    void writeOnWorker(const QString& path, const QString& waitText, const QString& failure,
                       std::function<void(QString* error)> write, std::function<void()> written = {});
    void sendToQueue(const QByteArray& pdf, const A4PrintTarget& target);
    QString suggestedName(const QString& extension) const;
    QString chooseSavePath(const QString& caption, const QString& filter, const QString& extension);

    PreviewSource source_;
    QPageLayout layout_;
    QByteArray pdf_;
    QString title_;
    QList<PdfPageText> texts_;  // the text of every page, without the boxes
    QSizeF firstPage_;          // points
    int pageCount_ = 0;
    bool textsReady_ = false;
    QString pendingFind_;
    bool ready_ = false;
    bool busy_ = false;
    bool opened_ = false;
    PdfMatch match_;
    QString lastFind_;
    QString openingPath_;

    PreviewPageView* view_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLineEdit* findBox_ = nullptr;
    QLabel* findNote_ = nullptr;
    QAction* open_ = nullptr;
    QAction* save_ = nullptr;
    QAction* print_ = nullptr;
    QAction* find_ = nullptr;
    QAction* setup_ = nullptr;
    QAction* excel_ = nullptr;
    QList<QAction*> zoomActions_;
    QTimer* progressTimer_ = nullptr;
    std::unique_ptr<Job> job_;
    std::unique_ptr<TextRead> textRead_;
    // What the threads hand back; cut first as the window goes.
    std::shared_ptr<WindowPost> post_ = std::make_shared<WindowPost>(this);
};

}  // namespace platform
