#include "platform/files/jpeg.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void onError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

void silent(j_common_ptr) {}

}  // namespace

QImage decodeJpeg(const QByteArray& data, const QSize& fitWithin)
{
    if (data.size() < 4)
        return {};
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = silent;
    QImage image;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBX;
    // A picture may declare any size in a few bytes. A file of several scans
    // (progressive) makes libjpeg set aside the coefficients of the whole
    // declared picture before the first row comes out, scaled or not:
    // gigabytes and minutes for a declared 40 000 x 20 000. Judge the header
    // before anything is decoded.
    const qint64 width = info.image_width;
    const qint64 height = info.image_height;
    if (width * height > kMaxDeclaredJpegPixels) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    // Let libjpeg scale it down (1/2, 1/4, 1/8) while it still covers what is
    // asked for, and refuse what stays beyond the cap.
    int denominator = 1;
    for (const int d : {2, 4, 8}) {
        const bool coversTarget = fitWithin.isValid() && (width + d - 1) / d >= fitWithin.width()
                                  && (height + d - 1) / d >= fitWithin.height();
        const bool overCap = ((width + denominator - 1) / denominator) * ((height + denominator - 1) / denominator)
                             > kMaxDecodedPixels;
        if (coversTarget || overCap)
            denominator = d;
        else
            break;
    }
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned int>(denominator);
    jpeg_calc_output_dimensions(&info);
    if (qint64(info.output_width) * qint64(info.output_height) > kMaxDecodedPixels || info.output_width == 0
        || info.output_height == 0 || info.output_width > 32767 || info.output_height > 32767) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_start_decompress(&info);
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGBX8888);
    if (image.isNull()) {
        // Not enough memory: no picture rather than a crash.
        jpeg_destroy_decompress(&info);
        return {};
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

QByteArray encodeJpeg(const QImage& source, int quality)
{
    if (source.isNull())
        return {};
    const QImage image = source.convertToFormat(QImage::Format_RGBX8888);
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = silent;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, qBound(1, quality, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uchar*>(image.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return out;
}

QImage loadPicture(const QString& path, const QSize& fitWithin)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureFileBytes)
        return {};
    const QByteArray data = file.readAll();
    // JPEG files start with FF D8; anything else goes to Qt's readers, whose
    // allocation limit refuses pictures that would not fit in memory.
    if (data.size() > 2 && static_cast<uchar>(data[0]) == 0xFF && static_cast<uchar>(data[1]) == 0xD8)
        return decodeJpeg(data, fitWithin);
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > kMaxDecodedPixels)
        return {};
    return reader.read();
}

}  // namespace platform
