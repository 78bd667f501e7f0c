#pragma once
// JPEG through libjpeg-turbo: the background picture, help pictures and
// garment photos.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

/// Decodes JPEG data; a null image when the data is not a readable JPEG.
QImage decodeJpeg(const QByteArray& data);
/// Encodes an image as JPEG with the given quality (1-100).
QByteArray encodeJpeg(const QImage& image, int quality);
/// Loads a picture file: JPEG through libjpeg, other formats through Qt.
/// A null image when the file is missing or unreadable.
QImage loadPicture(const QString& path);

}  // namespace platform
