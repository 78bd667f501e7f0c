#pragma once
// Qt's own Chinese texts for the standard dialogs (file, colour, print
// preview) and the right-click menu of every edit box.

class QCoreApplication;

namespace app {

/// Loads qtbase_zh_CN from the system's Qt translations into the
/// application. False when the translation is not installed.
bool installChineseTranslations(QCoreApplication& application);

}  // namespace app
