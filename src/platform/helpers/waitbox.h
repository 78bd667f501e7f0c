#pragma once
// The box "请稍候" the program shows while the operator must wait for work
// that cannot be stopped.

class QProgressDialog;

namespace platform {

/// Sets box up as a wait box: titled "请稍候", modal to the application,
/// without a cancel or close button, shown at once and kept until closed.
void setUpWaitBox(QProgressDialog& box);

}  // namespace platform
