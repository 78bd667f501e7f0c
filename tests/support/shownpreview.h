#pragma once
// The report preview shown as the program shows it, for the tests that drive it.

#include "platform/preview/reportpreview.h"
#include "waits.h"

#include <QAction>
#include <QTest>

namespace testing {

/// A preview shown in a window of a usual size, waited for until its pages are in hand.
struct ShownPreview {
    explicit ShownPreview(platform::PreviewSource source) : window(std::move(source))
    {
        window.resize(900, 800);
        window.show();
    }
    /// Waits for the pages, and for their texts (the find).
    bool ready() { return QTest::qWaitFor([this] { return window.isReady() && window.textsReady(); }, kHangGuardMs); }
    platform::ReportPreview window;
};

/// One of the preview's tool bar commands, by its object name ("actSave").
inline QAction* previewAction(platform::ReportPreview& w, const char* name)
{
    return w.findChild<QAction*>(QLatin1String(name));
}

/// Runs a command that works on the preview's worker (保存, 另存为Excel) and
/// waits for it to end; false when it never did.
inline bool runPreviewCommand(platform::ReportPreview& w, const char* name)
{
    previewAction(w, name)->trigger();
    return QTest::qWaitFor([&w] { return !w.isWorking(); }, kHangGuardMs);
}

}  // namespace testing
