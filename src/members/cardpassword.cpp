/*
 * Changes a member's password after checking the card, the old password and the confirmation, in
 * that order; the first failure decides the result.
 */
#include "members/cardpassword.h"

#include "members/membercard.h"
#include "platform/database/database.h"

namespace members {

PasswordChange changeCardPassword(platform::Database& db, const QString& cardNumber, const QString& oldPassword,
                                  const QString& newPassword, const QString& confirmation)
{
    if (cardNumber.isEmpty())
        return PasswordChange::Incomplete;
    const std::optional<MemberCard> member = findMember(db, cardNumber);
    // A lost card gets the same answer as an unknown one.
    if (!member || isCardLost(db, cardNumber))
        return PasswordChange::UnknownCard;
    if (member->password != oldPassword)
        return PasswordChange::WrongOld;
    // Two empty entries match, so an empty password can be stored.
    if (newPassword != confirmation)
        return PasswordChange::Mismatch;
    // Exactly one member row, or nothing changes.
    struct NotOne {};
    // Throwing NotOne makes the transaction roll back; other exceptions pass through to the
    // caller.
    try {
        db.runInTransaction([&] {
            if (db.exec(QStringLiteral("UPDATE 会员信息 SET 密码 = ? WHERE 会员卡号 = ?"), {newPassword, cardNumber}) != 1)
                throw NotOne{};
        });
    } catch (const NotOne&) {
        return PasswordChange::UnknownCard;
    }
    return PasswordChange::Done;
}

}  // namespace members
