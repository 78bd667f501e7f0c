#pragma once
// A lost card: verifying the lost card with its password, moving the member
// and the card's history to a new number, and the loss list 挂失记录.

#include "members/membercard.h"
#include "members/memberledger.h"

#include <QString>

namespace platform {
class Database;
}

namespace members {

enum class LostCardCheck { Verified, AlreadyLost, Unknown, WrongPassword };

struct LostCardVerification {
    LostCardCheck result = LostCardCheck::Unknown;
    MemberCard member;  ///< filled when Verified
};

/// "继续": the card (trimmed by the caller) must not be lost already, must
/// belong to a member, and password must equal the stored one exactly (an
/// empty stored password matches an empty entry).
LostCardVerification verifyLostCard(platform::Database& db, const QString& cardNumber, const QString& password);

enum class NewCardCheck { Ok, Empty, Exists, Lost };
/// Whether a new number (trimmed by the caller) may take over a card.
NewCardCheck checkNewCard(platform::Database& db, const QString& newCard);

/// The replacement, all or nothing: 会员卡号 moves from oldCard to newCard in
/// 会员信息, 商品销售记录, 会员刷卡记录, 充值记录 and 收衣明细, and 收衣明细.付款卡号
/// with it; then the 挂失记录 row. The points ledger and 收款记录 keep the old
/// number. Throws LedgerError when no member has oldCard any more or the new
/// number is taken.
void replaceCard(platform::Database& db, const QString& oldCard, const QString& newCard, const QString& name,
                 double balance, const LedgerStamp& stamp);

/// Deletes one 挂失记录 row by its rowid: the old number may be used again.
void deleteLossRecord(platform::Database& db, qint64 rowId);

}  // namespace members
