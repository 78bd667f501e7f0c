/*
 * Each override records its call, and the two that ask for something then take the next queued
 * answer, so scripted answers are used up in order.
 */
#include "paymentscript.h"

namespace testing {

members::PasswordEntry ScriptedPaymentDialogs::askCardPassword()
{
    ++passwordPrompts;
    return passwords.isEmpty() ? members::PasswordEntry{} : passwords.dequeue();
}

void ScriptedPaymentDialogs::showPaymentSwitches() { ++switchesShown; }

std::optional<QString> ScriptedPaymentDialogs::askCashTopUp(const QString& minimum)
{
    topUpMinimums << minimum;
    return topUps.isEmpty() ? std::nullopt : topUps.dequeue();
}

void ScriptedPaymentDialogs::showChange(const QString& due) { changeDue << due; }

}  // namespace testing
