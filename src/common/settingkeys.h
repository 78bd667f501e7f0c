#pragma once
// Every key of myini.ini [程序参数] with its default, in one place.

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace common {

/// The default of a known key (empty for keys without one or unknown keys).
QString settingDefault(const QString& key);
/// True for a key of the settings table.
bool isKnownSetting(const QString& key);
/// Every key of the settings table.
QStringList knownSettings();
/// Reads a key; its table default when missing.
QString setting(const QString& key);
/// Reads a key that a particular reader defaults differently.
QString setting(const QString& key, const QString& readerDefault);
/// True when the key reads exactly "是".
bool settingIsYes(const QString& key);
/// Writes a key at once. Throws std::runtime_error when the file cannot be written.
void writeSetting(const QString& key, const QString& value);
/// Writes several keys in one replacement of the settings file: all or none.
void writeSettings(const QList<QPair<QString, QString>>& values);

/// The background picture file for a 背景 value: an empty value means the
/// shipped image/001.jpg of the program folder.
QString backgroundPicturePath(const QString& value);

/// A colour setting: a Windows colour value (red in the lowest byte, then
/// green, then blue) in decimal digits. isInteger tells whether the text was an
/// integer at all; the colour is invalid for text that is not an integer or
/// lies outside 0 to 0xFFFFFF.
QColor colourFromSetting(const QString& text, bool* isInteger = nullptr);
/// The decimal Windows colour value of a colour ("32768" for green).
QString settingFromColour(const QColor& colour);

}  // namespace common
