#pragma once
// Barcodes drawn by libzint. A barcode is kept as its row of modules (dark
// or light, one narrow bar wide each), so every paint device draws it with
// whole device pixels and a scanner reads it at any paper width.

#include <QByteArray>
#include <QString>

namespace platform {

/// The modules of text in Code 128: '1' dark, '0' light, without quiet zones.
/// Empty when libzint cannot encode the text.
QByteArray code128Modules(const QString& text);

}  // namespace platform
