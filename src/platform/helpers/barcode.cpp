#include "platform/helpers/barcode.h"

#include <zint.h>

#include <memory>

namespace platform {

QByteArray code128Modules(const QString& text)
{
    const QByteArray data = text.toUtf8();
    if (data.isEmpty())
        return {};
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return {};
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->scale = 0.5f;  // one pixel per module in the raster
    symbol->height = 1;
    if (ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                   static_cast<int>(data.size()), 0) >= ZINT_ERROR)
        return {};
    if (!symbol->bitmap || symbol->bitmap_width <= 0)
        return {};
    // The first raster row holds every bar once; dark pixels are the bars.
    QByteArray modules;
    modules.reserve(symbol->bitmap_width);
    for (int x = 0; x < symbol->bitmap_width; ++x) {
        const unsigned char* rgb = symbol->bitmap + 3 * x;
        modules.append(rgb[0] + rgb[1] + rgb[2] < 3 * 128 ? '1' : '0');
    }
    return modules;
}

}  // namespace platform
