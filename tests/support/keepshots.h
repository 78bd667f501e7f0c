#pragma once
// Pictures of windows and printed PDFs kept for a person to look at. One
// switch, one folder: only when LAUNDRY_TEST_SHOTS names a folder are they
// written there, as "<test>-<name>.png" / ".pdf" (<test> the executable's
// name); a normal run grabs nothing and writes nothing.
//
//   LAUNDRY_TEST_SHOTS=/tmp/shots ctest --test-dir build -R cashbook
//   testing::keepGrab(&window, "tchichu");   // /tmp/shots/tst_cashbook-tchichu.png

#include <QString>

class QImage;
class QWidget;

namespace testing {

/// The folder LAUNDRY_TEST_SHOTS names (made when missing), or empty when unset.
QString shotsFolder();
/// Saves widget's picture as it stands; without the switch the widget is not grabbed.
void keepGrab(QWidget* widget, const QString& name);
/// Saves a picture already taken.
void keepImage(const QImage& image, const QString& name);
/// Copies a PDF written by the test.
void keepPdf(const QString& pdf, const QString& name);

}  // namespace testing
