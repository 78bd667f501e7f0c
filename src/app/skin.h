#pragma once

class QApplication;

namespace app {

/// The program's own look: one style sheet applied to every window.
void applySkin(QApplication& application);

}  // namespace app
