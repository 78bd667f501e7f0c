/*
 * Handles a lost card in steps: verifyLostCard() confirms the holder, checkNewCard() tests the new
 * number, and replaceCard() moves the records and writes the loss entry in one transaction. That
 * entry then makes checkNewCard() refuse the old number until deleteLossRecord() removes it.
 */
#include "members/cardloss.h"

#include "platform/database/database.h"
#include "platform/helpers/numbers.h"

namespace members {

LostCardVerification verifyLostCard(platform::Database& db, const QString& cardNumber, const QString& password)
{
    LostCardVerification v;
    // The loss list is asked first because a replaced number has left 会员信息; the member look-up
    // alone would report it as Unknown.
    if (isCardLost(db, cardNumber)) {
        v.result = LostCardCheck::AlreadyLost;
        return v;
    }
    const std::optional<MemberCard> member = findMember(db, cardNumber);
    if (!member) {
        v.result = LostCardCheck::Unknown;
        return v;
    }
    if (member->password != password) {
        v.result = LostCardCheck::WrongPassword;
        return v;
    }
    v.result = LostCardCheck::Verified;
    v.member = *member;
    return v;
}

NewCardCheck checkNewCard(platform::Database& db, const QString& newCard)
{
    if (newCard.isEmpty())
        return NewCardCheck::Empty;
    // Card numbers are the same whatever the letter case.
    if (db.scalar(QStringLiteral("SELECT 1 FROM 会员信息 WHERE 会员卡号 = ? COLLATE NOCASE LIMIT 1"), {newCard}).isValid())
        return NewCardCheck::Exists;
    if (db.scalar(QStringLiteral("SELECT 1 FROM 挂失记录 WHERE 旧卡号 = ? COLLATE NOCASE LIMIT 1"), {newCard}).isValid())
        return NewCardCheck::Lost;
    return NewCardCheck::Ok;
}

void replaceCard(platform::Database& db, const QString& oldCard, const QString& newCard, const QString& name,
                 double balance, const LedgerStamp& stamp)
{
    // An exception thrown inside undoes the updates made so far, so the checks may come between
    // the writes.
    db.runInTransaction([&] {
        // Checked again here, so the move never merges two members.
        if (checkNewCard(db, newCard) != NewCardCheck::Ok)
            throw LedgerError(QStringLiteral("此卡号已经存在！"));
        const int members =
            db.exec(QStringLiteral("UPDATE 会员信息 SET 会员卡号 = ? WHERE 会员卡号 = ?"), {newCard, oldCard});
        // Zero rows means the old number no longer belongs to a member, for example after a
        // replacement made elsewhere since verification.
        if (members != 1)
            throw LedgerError(QStringLiteral("卡号不正确！"));
        // Row counts are not checked here, since a card may have no entries in these tables.
        for (const char* table : {"商品销售记录", "会员刷卡记录", "充值记录", "收衣明细"})
            db.exec(QStringLiteral("UPDATE %1 SET 会员卡号 = ? WHERE 会员卡号 = ?").arg(QString::fromUtf8(table)),
                    {newCard, oldCard});
        // What the card paid for follows it, so a later refund lands on the new card.
        db.exec(QStringLiteral("UPDATE 收衣明细 SET 付款卡号 = ? WHERE 付款卡号 = ?"), {newCard, oldCard});
        // The balance is the caller's figure, kept for the record; the member's own balance is not
        // touched.
        db.exec(QStringLiteral("INSERT INTO 挂失记录 (旧卡号, 新卡号, 会员姓名, 原有金额, 日期, 时间, 经手人) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {oldCard, newCard, name, platform::roundToFen(balance), stamp.date, stamp.time, stamp.operatorCode});
    });
}

void deleteLossRecord(platform::Database& db, qint64 rowId)
{
    db.exec(QStringLiteral("DELETE FROM 挂失记录 WHERE rowid = ?"), {rowId});
}

}  // namespace members
