#include "orders/pickup/pickupplugs.h"

#include "common/mainwindow.h"
#include "orders/catalogue/intakepicker.h"
#include "platform/paths.h"
#include "platform/seams.h"

#include <QDir>

#include <memory>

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

/// The tag picker of the intake screen, offering free tags.
QString chooseFreeTagWithPicker()
{
    std::unique_ptr<IntakePicker> own;
    IntakePicker* picker = common::startupWindowAs<IntakePicker>(QStringLiteral("Txuanxiepai"));
    if (!picker) {
        own = std::make_unique<IntakePicker>(PickerKind::Tag, common::mainFrame());
        picker = own.get();
    }
    picker->exec();
    return picker->SelectedText;
}

}  // namespace

PickupPlugs& pickupPlugs()
{
    static PickupPlugs plugs{
        chooseFreeTagWithPicker,
        [](const QString&) {},
        openPhotoFolder,
    };
    return plugs;
}

}  // namespace orders
