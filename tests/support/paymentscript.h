#pragma once
// Scripted answers for the payment windows (card password, payment
// switches, cash top-up, change calculator), installed by TestShop.

#include "members/paymentdialogs.h"

#include <QQueue>
#include <QStringList>

namespace testing {

class ScriptedPaymentDialogs : public members::PaymentDialogs {
public:
    members::PasswordEntry askCardPassword() override;
    void showPaymentSwitches() override;
    std::optional<QString> askCashTopUp(const QString& minimum) override;
    void showChange(const QString& due) override;

    /// Script a password typed and confirmed, the prompt left, or the check
    /// switched off by the administrator. An empty queue leaves the prompt.
    void typePassword(const QString& text) { passwords.enqueue({members::PasswordEntry::How::Confirmed, text}); }
    void leavePasswordPrompt() { passwords.enqueue({members::PasswordEntry::How::Exited, {}}); }
    void switchPasswordOff() { passwords.enqueue({members::PasswordEntry::How::CancelledByAdmin, {}}); }

    QQueue<members::PasswordEntry> passwords;
    /// Amounts typed into the top-up dialog; an empty queue (or nullopt) leaves it.
    QQueue<std::optional<QString>> topUps;

    int passwordPrompts = 0;
    int switchesShown = 0;
    QStringList topUpMinimums;  ///< the shortfall each top-up dialog showed
    QStringList changeDue;      ///< the amount each change calculator showed
};

}  // namespace testing
