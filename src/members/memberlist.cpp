/*
 * Builds the member list's queries, holds the one on show, and edits or deletes single members.
 * MemberListData runs no SQL: load and reload only announce a change, and whoever listens reads
 * query() and fetches the rows. saveMemberEdit and deleteMember do not signal it, so their caller
 * has to call reload for open lists to follow.
 */
#include "members/memberlist.h"

#include "members/memberledger.h"
#include "members/membertypes.h"
#include "common/tagoccupancy.h"
#include "platform/database/sqltext.h"

namespace members {

namespace {

const QString kListColumns = QStringLiteral(
    "SELECT rowid AS 行号, 会员卡号, 会员姓名, 身份证号, 联系电话, 地址, 会员类型, 折扣, 起用日期, 卡内金额, 积分, 介绍人 "
    "FROM 会员信息");
const QString kListOrder = QStringLiteral(" ORDER BY 起用日期, 会员卡号");

}  // namespace

QStringList memberFilterColumns()
{
    return {QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("会员类型"), QStringLiteral("地址"),
            QStringLiteral("联系电话")};
}

platform::BoundQuery allMembersQuery(bool storedOrder)
{
    return {kListColumns + (storedOrder ? QStringLiteral(" ORDER BY rowid") : kListOrder), {}};
}

platform::BoundQuery filteredMembersQuery(const QString& column, const QString& text)
{
    // The column name comes only from the fixed list; the text is bound.
    if (!memberFilterColumns().contains(column))
        return allMembersQuery();
    // Equality, so "12" finds card 12 and not 123; an empty text does not list everyone here.
    if (column == QStringLiteral("会员卡号"))
        return {kListColumns + QStringLiteral(" WHERE 会员卡号 = ?") + kListOrder, {text}};
    // The escape clause belongs to the pattern from containsPattern and must directly follow LIKE;
    // together they make a typed "%" an ordinary character.
    return {kListColumns + QStringLiteral(" WHERE ") + column + QStringLiteral(" LIKE ?") + platform::kLikeEscape + kListOrder,
            {platform::containsPattern(text)}};
}

void MemberListData::load(const platform::BoundQuery& query)
{
    query_ = query;
    emit changed();
}

// query_ stays as it is, so a filter in force survives the reread.
void MemberListData::reload() { emit changed(); }

// Created on the first call and shared by all callers, which is what links the lists.
MemberListData& memberListData()
{
    static MemberListData data;
    return data;
}

// Discount mistakes come back as text before the database is touched, while a vanished member is
// thrown from inside the transaction. The card number is only the key here and cannot be edited.
std::optional<QString> saveMemberEdit(platform::Database& db, const QString& card, const MemberEdit& edit)
{
    const QString discountText = edit.discount.trimmed();
    if (discountText.isEmpty())
        return QStringLiteral("折扣不能为空！");
    QString problem;
    const std::optional<double> discount = readDiscount(discountText, &problem);
    if (!discount)
        return problem;
    db.runInTransaction([&] {
        const int changed = db.exec(
            QStringLiteral("UPDATE 会员信息 SET 会员姓名 = ?, 身份证号 = ?, 联系电话 = ?, 地址 = ?, 会员类型 = ?, 折扣 = ?, "
                           "起用日期 = ? WHERE 会员卡号 = ?"),
            {edit.name.trimmed(), edit.idNumber.trimmed(), edit.phone.trimmed(), edit.address.trimmed(),
             edit.memberType.trimmed(), *discount, edit.startDate, card});
        if (changed == 0)
            throw LedgerError(QStringLiteral("会员卡号“%1”不存在，操作已取消！").arg(card));
    });
    return std::nullopt;
}

// The result has the sign of the ledger row: a balance of 35.5 returns -35.5, a debt of -20
// returns 20, and a zero balance writes no payment and returns 0.
double deleteMember(platform::Database& db, qint64 rowId)
{
    double paidOut = 0;
    db.runInTransaction([&] {
        const platform::Row member = db.selectOne(
            QStringLiteral("SELECT 会员卡号, 会员姓名, 卡内金额 FROM 会员信息 WHERE rowid = ?"), {rowId});
        if (member.size() == 0)
            throw LedgerError(QStringLiteral("该会员已经不存在，请刷新会员列表！"));
        const QString card = member.text(QStringLiteral("会员卡号"));
        // The deletes below select by card number; an empty one would match all rows that store an
        // empty card, whoever they belong to.
        if (card.isEmpty())
            throw LedgerError(QStringLiteral("该会员没有卡号，不能删除！"));
        const double balance = member.number(QStringLiteral("卡内金额"));
        if (balance != 0) {
            paidOut = -balance;
            RecordPayment(db,
                          Payment{payment::kRecharge, -balance, payment::kDeletedPrefix + card,
                                  payment::kDeletedPrefix + member.text(QStringLiteral("会员姓名")), 0},
                          LedgerStamp::now());
        }
        db.exec(QStringLiteral("DELETE FROM 充值记录 WHERE 会员卡号 = ?"), {card});
        db.exec(QStringLiteral("DELETE FROM 挂失记录 WHERE 旧卡号 = ?"), {card});
        db.exec(QStringLiteral("DELETE FROM 会员刷卡记录 WHERE 会员卡号 = ?"), {card});
        db.exec(QStringLiteral("DELETE FROM 商品销售记录 WHERE 会员卡号 = ?"), {card});
        // Items still in the shop free their tags one by one while they still count.
        const platform::Rows open = db.select(
            QStringLiteral("SELECT rowid AS r, 衣架 FROM 收衣明细 WHERE 会员卡号 = ? AND ") + common::kItemInShop
                + QStringLiteral(" ORDER BY rowid"),
            {card});
        // Each line is deleted right after its tag is handled, so for two items on one tag the
        // second call no longer counts the first. Deleting all lines beforehand would leave the
        // tag rule nothing to count.
        for (const platform::Row& item : open) {
            common::TagOccupancy::releaseTagIfLast(db, item.text(QStringLiteral("衣架")));
            db.exec(QStringLiteral("DELETE FROM 收衣明细 WHERE rowid = ?"), {item.integer(QStringLiteral("r"))});
        }
        // Removes the remaining lines, those of items no longer in the shop.
        db.exec(QStringLiteral("DELETE FROM 收衣明细 WHERE 会员卡号 = ?"), {card});
        // By rowid, so another member row with the same card number is not removed along with it.
        db.exec(QStringLiteral("DELETE FROM 会员信息 WHERE rowid = ?"), {rowId});
    });
    return paidOut;
}

}  // namespace members
