#pragma once
// Every key of myini.ini [程序参数] with its default, in one place.

#include <QString>

namespace app {

/// The default of a known key (empty for keys without one or unknown keys).
QString settingDefault(const QString& key);
/// Reads a key; its table default when missing.
QString setting(const QString& key);
/// Reads a key that a particular reader defaults differently.
QString setting(const QString& key, const QString& readerDefault);
/// True when the key reads exactly "是".
bool settingIsYes(const QString& key);
/// Writes a key at once.
void writeSetting(const QString& key, const QString& value);

}  // namespace app
