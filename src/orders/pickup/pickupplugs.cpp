#include "orders/pickup/pickupplugs.h"

#include "platform/paths.h"
#include "platform/seams.h"

#include <QDir>

namespace orders {

namespace {

/// Shows a photo folder of the program's photo folder with the desktop.
void openPhotoFolder(const QString& folder)
{
    const QString name = folder.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QStringLiteral("..")))
        return;
    const QString path = platform::programFolder() + QStringLiteral("/photo/") + name;
    if (QDir(path).exists())
        seams::shell().open(path);
}

}  // namespace

PickupPlugs& pickupPlugs()
{
    static PickupPlugs plugs{
        [] { return QString(); },
        [](const QString&) {},
        openPhotoFolder,
        [](const QString& text) { return std::optional<QString>(text); },
        [](const QString&, const QString&) {},
    };
    return plugs;
}

}  // namespace orders
