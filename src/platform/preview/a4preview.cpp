/*
 * Puts A4 reports into the modal report preview, or into a replacement set beforehand. A report in
 * hand is wrapped at once; one still to be built gets a gather step that fills a shared holder,
 * from which the pages and the workbook tables are later made. The source's functions share
 * ownership of that holder, so it lives as long as the last of them.
 */
#include "platform/preview/a4preview.h"

#include "platform/preview/reportpreview.h"
#include "platform/print/reportsheet.h"

#include <memory>
#include <mutex>

namespace platform {

namespace {

A4Previewer& previewerSlot()
{
    static A4Previewer previewer;
    return previewer;
}

A4SourcePreviewer& sourcePreviewerSlot()
{
    static A4SourcePreviewer previewer;
    return previewer;
}

}  // namespace

void showA4Preview(const A4Report& report, QWidget* parent)
{
    if (const A4Previewer& previewer = previewerSlot()) {
        previewer(report, parent);
        return;
    }
    ReportPreview preview(a4PreviewSource(report), parent);
    preview.exec();
}

void showA4Preview(A4ReportBuild report, QWidget* parent)
{
    // The report is moved from only in a branch that returns, so the branches below still find it
    // whole.
    if (const A4SourcePreviewer& previewer = sourcePreviewerSlot()) {
        previewer(a4PreviewSource(std::move(report)), parent);
        return;
    }
    if (const A4Previewer& previewer = previewerSlot()) {
        A4Report built;
        PreviewProgress progress;
        // Built on the calling thread. When the build fails, nothing is shown and no reason is
        // asked for.
        if (report.build && report.build(built, progress, nullptr))
            previewer(built, parent);
        return;
    }
    ReportPreview preview(a4PreviewSource(std::move(report)), parent);
    preview.exec();
}

namespace {

// A report shown in the preview: built once, by the first gather that gets
// through (one in hand is built from the start); a gather cancelled on the
// way leaves nothing. Gathers run one at a time, and the drawing and the
// tables come after one has got through.
struct BuiltReport {
    // Held for the whole build: a second gather waits here, then finds done set and does not build
    // again.
    std::mutex building;
    bool done = false;
    A4Report report;
};

PreviewSource builtSource(const std::shared_ptr<BuiltReport>& built, const QString& title)
{
    PreviewSource source;
    source.title = title;
    source.layout = a4PageLayout();
    // Neither this nor sheet takes the lock or looks at done; before a gather has succeeded they
    // would work on an empty report.
    source.pdf = [built](const QPageLayout& layout, PreviewProgress& progress, QString* error) {
        return a4ReportPdf(built->report, layout, error, &progress);
    };
    source.sheet = [built] { return a4ReportSheet(built->report); };
    return source;
}

}  // namespace

PreviewSource a4PreviewSource(const A4Report& report)
{
    auto built = std::make_shared<BuiltReport>();
    built->report = report;
    // No gather is set on this path, as there is nothing left to build.
    built->done = true;
    return builtSource(built, report.title);
}

PreviewSource a4PreviewSource(A4ReportBuild report)
{
    auto built = std::make_shared<BuiltReport>();
    // Takes the title before build is moved out of report below.
    PreviewSource source = builtSource(built, report.title);
    source.fileName = report.fileName;
    source.gather = [built, build = std::move(report.build)](PreviewProgress& progress, QString* error) {
        std::lock_guard lock(built->building);
        if (built->done)
            return true;
        // Filled apart from the shared report, so a build that fails half way leaves no partial
        // rows behind.
        A4Report fresh;
        if (progress.cancelled() || !build || !build(fresh, progress, error)) {
            // A cancel outranks whatever reason the build gave for stopping.
            if (error && progress.cancelled())
                *error = previewCancelledText();
            return false;
        }
        built->report = std::move(fresh);
        built->done = true;
        return true;
    };
    return source;
}

void setA4Previewer(A4Previewer previewer) { previewerSlot() = std::move(previewer); }

void setA4SourcePreviewer(A4SourcePreviewer previewer) { sourcePreviewerSlot() = std::move(previewer); }

}  // namespace platform
