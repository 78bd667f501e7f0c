#pragma once
// Installation configuration that is not a settings-file key.

#include <QString>

namespace platform {

/// The application title, also the caption of plain message dialogs.
inline const QString kAppTitle = QStringLiteral("洗衣店（皮具美容店）管理系统");
/// Name of the single-instance lock.
inline const QString kInstanceLockName = QStringLiteral("202vkqzmwrhnbpcjdfe20200uyx");
/// The version shown in the main window caption.
inline const QString kVersion = QStringLiteral("V10.1");

/// The database password of this installation: LAUNDRY_DB_PASSWORD when set,
/// else the shipped one. Never shown or logged.
QString databasePassword();

}  // namespace platform
