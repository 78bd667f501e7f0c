/*
 * Supplies the default functions behind the pickup screen's tag picker, ticket reprint and photo
 * viewer, in one static object handed out by reference, so a member assigned later stays in force.
 */
#include "orders/pickup/pickupplugs.h"

#include "common/mainwindow.h"
#include "orders/catalogue/intakepicker.h"
#include "orders/intake/garmentphotos.h"
#include "orders/intake/intakereceipt.h"

#include <memory>

namespace orders {

namespace {

/// The tag picker of the intake screen, offering free tags.
QString chooseFreeTagWithPicker()
{
    // Keeps a picker made here alive until SelectedText has been read; a startup window is used
    // without being owned.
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
        ReprintTicketFromPickup,
        [](const QString& folder) { ShowGarmentPhoto(folder); },
    };
    return plugs;
}

}  // namespace orders
