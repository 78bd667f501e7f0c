#pragma once
// An A4 report in the report preview: the preview's source for a report in
// hand or built on the preview's worker, and the modal preview itself, which
// tests replace.

#include "platform/print/a4report.h"
#include "platform/print/previewprogress.h"

#include <QString>

#include <functional>

class QWidget;

namespace platform {

struct PreviewSource;
/// What the report preview shows of the report: its pages, laid out anew after
/// a page setup, and its tables for a workbook.
PreviewSource a4PreviewSource(const A4Report& report);

/// A report whose rows are read on the preview's worker, not on the window's
/// thread: build fills the report there, says how far it is and returns soon
/// (false, with previewCancelledText()) once cancelled; false with why when
/// the rows cannot be read. It holds copies of what it needs.
struct A4ReportBuild {
    QString title;
    QString fileName;  ///< the name a save suggests, without extension (empty: the title)
    std::function<bool(A4Report& report, PreviewProgress& progress, QString* error)> build;
};
/// What the preview shows of a report built on its worker: built once by the
/// gather, then drawn and tabled as a report in hand.
PreviewSource a4PreviewSource(A4ReportBuild report);

/// Shows the report in the modal report preview — the only way an A4 report is
/// printed. A print from the preview that the print system does not take says
/// "打印失败：" and why. Tests replace the preview with setA4Previewer.
void showA4Preview(const A4Report& report, QWidget* parent);
/// Shows a report built on the preview's worker. With a previewer set (tests)
/// the report is built here, at once, and handed to it when it was built.
void showA4Preview(A4ReportBuild report, QWidget* parent);

using A4Previewer = std::function<void(const A4Report&, QWidget*)>;
/// Replaces the preview; an empty function restores the Qt preview.
void setA4Previewer(A4Previewer previewer);

using A4SourcePreviewer = std::function<void(PreviewSource, QWidget*)>;
/// Replaces the preview of a report built on its worker with previewer, which
/// is handed the preview's source as the preview would get it (tests); it
/// comes before setA4Previewer's. An empty function restores the preview.
void setA4SourcePreviewer(A4SourcePreviewer previewer);

}  // namespace platform
