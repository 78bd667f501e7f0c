#pragma once
// Pieces the card windows build alike: a look-up run when the card box is
// left, the card look-up that reports a database error, and the two-item
// radio groups of the settings windows.

#include "members/membercard.h"

#include <QStringList>

#include <functional>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QWidget;

namespace members {

/// Runs action when the focus moves from box to another control of the same
/// window (not when a message box or another window takes it, and never
/// while the action itself runs).
void RunWhenLeft(QWidget* box, std::function<void()> action);

/// lookUpCard on the application's connection; a database error is shown
/// with its own message and gives nothing.
std::optional<CardLookup> lookUpCardShowingError(const QString& typed);

/// Radio buttons side by side in box, ids 0, 1, … in the order given.
QButtonGroup* radioItems(QGroupBox* box, const QStringList& captions);

}  // namespace members
