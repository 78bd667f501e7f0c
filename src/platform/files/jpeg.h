#pragma once
// JPEG through libjpeg-turbo: the background picture, help pictures and
// garment photos.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace platform {

/// The most pixels a decoded picture may have (a 4K screen has 8.3 million).
inline constexpr qint64 kMaxDecodedPixels = 40'000'000;
/// The most pixels a JPEG file may declare (a 50-megapixel camera photo
/// passes). A progressive file keeps every pixel's coefficients in memory
/// while it is decoded, however far it is scaled down, so a larger one is
/// refused before anything is decoded.
inline constexpr qint64 kMaxDeclaredJpegPixels = 64'000'000;
/// The largest picture file read at all.
inline constexpr qint64 kMaxPictureFileBytes = 64 * 1024 * 1024;

/// Decodes JPEG data; a null image when the data is not a readable JPEG, when
/// its header declares more than kMaxDeclaredJpegPixels, or when it declares a
/// size that stays beyond kMaxDecodedPixels even scaled down by 8. With
/// fitWithin, a large picture is decoded scaled down (by 2, 4 or 8) as far as
/// it still covers that size.
QImage decodeJpeg(const QByteArray& data, const QSize& fitWithin = QSize());
/// Encodes an image as JPEG with the given quality (1-100).
QByteArray encodeJpeg(const QImage& image, int quality);
/// Loads a picture file: JPEG through libjpeg, other formats through Qt.
/// A null image when the file is missing, unreadable or too large to show.
QImage loadPicture(const QString& path, const QSize& fitWithin = QSize());

}  // namespace platform
