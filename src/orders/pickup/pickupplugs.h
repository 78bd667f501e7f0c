#pragma once
// Pieces of the pickup windows that come from the intake windows and the SMS
// client, plugged in where the program starts.

#include <QString>

#include <functional>
#include <optional>

namespace orders {

/// Pieces of the pickup screen that come from the intake windows and the SMS
/// client; each has a plain default until those are plugged in.
struct PickupPlugs {
    /// The tag picker offering free tags; empty text when closed without a choice.
    std::function<QString()> chooseFreeTag;
    /// Prints the whole intake ticket again.
    std::function<void(const QString& ticket)> reprintTicket;
    /// Shows the photos of one item (its 照片 folder name).
    std::function<void(const QString& folder)> showPhoto;
    /// The message editor: the edited text, or nothing when not confirmed.
    std::function<std::optional<QString>(const QString& text)> editSmsText;
    /// Sends one SMS; failures are ignored by the caller.
    std::function<void(const QString& phone, const QString& text)> sendSms;
};
PickupPlugs& pickupPlugs();

}  // namespace orders
