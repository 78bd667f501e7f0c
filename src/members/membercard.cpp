/*
 * Turns a typed card number into a member, or into the reason why it is refused. lookUpCard()
 * makes the decision without touching any window, and LookUpMemberCard() wraps it for a card box
 * with messages, clearing and focus. The lost-card list is consulted before the member table, and
 * windows supply their own refusal texts. A separate search lists members by part of their card
 * number, name or phone.
 */
#include "members/membercard.h"

#include "platform/database/sqltext.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"

#include <QLineEdit>

namespace members {

QString MemberCard::balanceText() const { return platform::formatNumber(balance); }
QString MemberCard::discountText() const { return platform::formatNumber(discount); }
QString MemberCard::pointsText() const { return platform::formatNumber(points); }

bool isCardLost(platform::Database& db, const QString& cardNumber)
{
    // Only the existence of a row matters: with no match the scalar is invalid, whatever the row
    // would contain.
    return db.scalar(QStringLiteral("SELECT 1 FROM 挂失记录 WHERE 旧卡号 = ? LIMIT 1"), {cardNumber}).isValid();
}

std::optional<MemberCard> findMember(platform::Database& db, const QString& cardNumber)
{
    // If several rows carry the same number, the one with the lowest rowid is taken, so repeated
    // look-ups agree on the member.
    const platform::Rows rows =
        db.select(QStringLiteral("SELECT * FROM 会员信息 WHERE 会员卡号 = ? ORDER BY rowid LIMIT 1"), {cardNumber});
    if (rows.isEmpty())
        return std::nullopt;
    return memberFromRow(rows.first());
}

// Needs a row with all the columns named below, as SELECT * gives; the three-column rows of
// searchMembers() are not enough.
MemberCard memberFromRow(const platform::Row& r)
{
    MemberCard m;
    m.cardNumber = r.text(QStringLiteral("会员卡号"));
    m.name = r.text(QStringLiteral("会员姓名"));
    m.phone = r.text(QStringLiteral("联系电话"));
    m.memberType = r.text(QStringLiteral("会员类型"));
    m.discount = r.number(QStringLiteral("折扣"));
    m.balance = r.number(QStringLiteral("卡内金额"));
    m.points = r.number(QStringLiteral("积分"));
    m.address = r.text(QStringLiteral("地址"));
    m.idNumber = r.text(QStringLiteral("身份证号"));
    m.password = r.text(QStringLiteral("密码"));
    m.startDate = r.text(QStringLiteral("起用日期"));
    m.referrer = r.text(QStringLiteral("介绍人"));
    return m;
}

CardLookup lookUpCard(platform::Database& db, const QString& typed)
{
    CardLookup result;
    // The trimmed number is kept in every outcome, because LookUpMemberCard() writes it back to
    // the box even for a refused card.
    result.cardNumber = typed.trimmed();
    if (result.cardNumber.isEmpty()) {
        result.state = CardState::Blank;
        return result;
    }
    // A lost number stays refused even while a member row still carries it.
    if (isCardLost(db, result.cardNumber)) {
        result.state = CardState::Lost;
        return result;
    }
    if (auto member = findMember(db, result.cardNumber)) {
        result.state = CardState::Found;
        result.member = *member;
    } else {
        result.state = CardState::Unknown;
    }
    return result;
}

CardMessages counterCardMessages()
{
    return {QStringLiteral("此卡号已经挂失，不能使用！如果要重新启用该卡号，可以到“统计报表”→“会员卡挂失/换卡历史记录”里找到该卡号的挂失"
                           "记录，删除即可重新使用该卡号！"),
            QStringLiteral("卡号不正确！请用刷卡机直接刷卡或者用键盘输入正确的卡号后敲一下回车键！")};
}

CardMessages shortCardMessages(const QString& unknown) { return {QStringLiteral("此卡号已经挂失，不能使用!"), unknown}; }

std::optional<MemberCard> LookUpMemberCard(QLineEdit* cardBox, const CardMessages& messages,
                                           const std::function<void()>& clearMemberBoxes)
{
    CardLookup lookup;
    try {
        lookup = lookUpCard(platform::db(), cardBox->text());
    } catch (const std::exception& e) {
        // Reached before the box is rewritten, so after a database error the typed number is still
        // there for another try.
        seams::error(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    cardBox->setText(lookup.cardNumber);
    // Leaving the box blank is no mistake here: no message appears, and clearMemberBoxes is not
    // run.
    if (lookup.state == CardState::Blank)
        return std::nullopt;
    if (lookup.state == CardState::Found)
        return lookup.member;

    seams::error(lookup.state == CardState::Lost ? messages.lost : messages.unknown);
    cardBox->clear();
    // Callers with nothing to clear may pass an empty function; calling that would throw.
    if (clearMemberBoxes)
        clearMemberBoxes();
    cardBox->setFocus();
    return std::nullopt;
}

platform::Rows searchMembers(platform::Database& db, const QString& filter, SearchOrder order)
{
    const QString text = filter.trimmed();
    QString sql = QStringLiteral("SELECT 会员卡号, 会员姓名, 联系电话 FROM 会员信息");
    platform::Params params;
    // An empty filter lists every member, also those with empty columns.
    if (!text.isEmpty()) {
        sql += QStringLiteral(" WHERE ")
               + platform::anyColumnLike({QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("联系电话")});
        // One pattern is bound for the three columns together, so the condition from anyColumnLike
        // must take exactly one value. A filter of " 138 " is trimmed and searches for "138".
        params << platform::containsPattern(text);
    }
    sql += order == SearchOrder::ByCardThenName ? QStringLiteral(" ORDER BY 会员卡号, 会员姓名") : QStringLiteral(" ORDER BY rowid");
    return db.select(sql, params);
}

}  // namespace members
