#pragma once
// Pinyin initials for the quick codes of the catalogue.

#include <QByteArray>
#include <QString>

namespace platform {

/// Upper-case pinyin initials of the level-1 GB2312 characters of a byte
/// string in code page 936. The bytes are read two at a time; a pair whose
/// code lies in 0xB0A1..0xD7F9 becomes its letter, any other byte is copied
/// and the scan moves on by one byte. Never fails.
QByteArray PinyinInitials(const QByteArray& gbkBytes);

/// The same for text: the text is encoded to GBK, converted, and decoded
/// again. Characters that GBK cannot hold are kept as they are and pair with
/// nothing; bytes of the result that no longer form a GBK character read as
/// U+FFFD.
QString PinyinInitials(const QString& text);

}  // namespace platform
