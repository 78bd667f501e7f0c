#pragma once
// The SMS dialogs made once at start, or a new one where none was made
// (tests of single windows).

#include "common/mainwindow.h"

#include <memory>

namespace sms {

/// The long-lived window of this class name; otherwise a new one kept in own.
template <class T>
T& longLivedWindow(const QString& className, std::unique_ptr<T>& own)
{
    if (T* made = common::startupWindowAs<T>(className))
        return *made;
    own = std::make_unique<T>(common::mainFrame());
    return *own;
}

}  // namespace sms
