#pragma once
// Pieces of the pickup screen that other windows provide: the tag picker,
// the ticket reprint and the photo viewer.

#include <QString>

#include <functional>

namespace orders {

/// Each has a default: the intake tag picker, the intake receipt reprinted, the garment photo shown.
struct PickupPlugs {
    /// The tag picker offering free tags; empty text when closed without a choice.
    std::function<QString()> chooseFreeTag;
    /// Prints the whole intake ticket again.
    std::function<void(const QString& ticket)> reprintTicket;
    /// Shows the photos of one item (its 照片 folder name).
    std::function<void(const QString& folder)> showPhoto;
};
PickupPlugs& pickupPlugs();

}  // namespace orders
