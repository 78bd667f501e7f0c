#pragma once
// Changing a member card's password (kept as plain text: the recovery
// window shows it to the administrator; the database is encrypted at rest).

#include <QString>

namespace platform {
class Database;
}

namespace members {

enum class PasswordChange { Done, Incomplete, WrongOld, Mismatch, UnknownCard };

/// Checks and stores a new password: card not empty, old password equal to
/// the stored one exactly (an empty stored password matches an empty entry),
/// new equal to confirmation. The caller trims card, new and confirmation;
/// the old password is compared as typed.
PasswordChange changeCardPassword(platform::Database& db, const QString& cardNumber, const QString& oldPassword,
                                  const QString& newPassword, const QString& confirmation);

}  // namespace members
