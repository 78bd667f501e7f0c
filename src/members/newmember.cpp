/*
 * Takes a new member from the typed boxes to the stored rows and the printed voucher.
 * checkNewMember turns the form into a trimmed, rounded entry but leaves the referrer empty; the
 * caller settles it, with referrerCandidates giving the possible members, and puts the card number
 * in the entry before saveNewMember. The save repeats the card check and writes all its rows in
 * one transaction. The voucher is built from the same entry and writes nothing.
 */
#include "members/newmember.h"

#include "members/membercard.h"
#include "members/memberledger.h"
#include "members/membertypes.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/numbers.h"

namespace members {

namespace {

const QString kLostCard = QStringLiteral("此卡号已经挂失，不能使用！");
const QString kCardExists = QStringLiteral("该卡号已经存在！");

}  // namespace

QString newCardProblem(platform::Database& db, const QString& card)
{
    // The lost-card list is asked first, so a number that is both lost and still a member's is
    // reported as lost.
    if (db.scalar(QStringLiteral("SELECT 1 FROM 挂失记录 WHERE 旧卡号 = ? COLLATE NOCASE LIMIT 1"), {card}).isValid())
        return kLostCard;
    if (db.scalar(QStringLiteral("SELECT 1 FROM 会员信息 WHERE 会员卡号 = ? COLLATE NOCASE LIMIT 1"), {card}).isValid())
        return kCardExists;
    return {};
}

// Cheap checks on the text come first and the database is asked last. Each refusal names the box
// it concerns, and entry stays untouched unless every check passes.
std::optional<FormProblem> checkNewMember(platform::Database& db, const NewMemberForm& form, NewMemberEntry* entry)
{
    const QString card = form.card.trimmed();
    const QString discountText = form.discount.trimmed();
    const QString firstText = form.firstRecharge.trimmed();
    const QString receivedText = form.received.trimmed();
    if (card.isEmpty())
        return FormProblem{QStringLiteral("卡号不能为空！"), QStringLiteral("Edit6")};
    if (discountText.isEmpty())
        return FormProblem{QStringLiteral("折扣不能为空！如果没有折扣，请把折扣写“10”。"), QStringLiteral("Edit11")};
    QString problem;
    const std::optional<double> discount = readDiscount(discountText, &problem);
    if (!discount)
        return FormProblem{problem, QStringLiteral("Edit11")};
    // Either box left empty gives this one message and points to Edit4; a zero has to be typed out
    // to get past here.
    if (firstText.isEmpty() || receivedText.isEmpty())
        return FormProblem{QStringLiteral("请填写正确的充值金额和实际收款金额！"), QStringLiteral("Edit4")};
    const std::optional<double> first = readCreditedAmount(firstText, &problem);
    if (!first)
        return FormProblem{problem, QStringLiteral("Edit4")};
    const std::optional<double> received = readReceivedAmount(receivedText, &problem);
    if (!received)
        return FormProblem{problem, QStringLiteral("Edit5")};
    // Compared after trimming, the same form in which the password is kept, so blanks around
    // either text make no difference. Two empty boxes agree, which gives a card without a
    // password.
    if (form.password.trimmed() != form.confirmation.trimmed())
        return FormProblem{QStringLiteral("两次密码不一致！"), QStringLiteral("Edit7"), true};
    if (const QString refused = newCardProblem(db, card); !refused.isEmpty())
        return FormProblem{refused, QStringLiteral("Edit6"), true};

    // A caller that only wants the checks may pass null.
    if (entry) {
        entry->card = card;
        entry->name = form.name.trimmed();
        entry->idNumber = form.idNumber.trimmed();
        entry->phone = form.phone.trimmed();
        entry->address = form.address.trimmed();
        entry->memberType = form.memberType.trimmed();
        entry->discount = *discount;
        // Rounded here so that the member row, the ledger rows and the voucher all work from the
        // same amounts in fen.
        entry->firstRecharge = platform::roundToFen(*first);
        entry->received = platform::roundToFen(*received);
        entry->salesperson = form.salesperson.trimmed();
        entry->password = form.password.trimmed();
        // The typed referrer may be a phone number, so it is not copied; the entry may only hold a
        // card number that has been resolved.
        entry->referrer.clear();
        entry->date = form.date;
    }
    return std::nullopt;
}

platform::Rows referrerCandidates(platform::Database& db, const QString& text)
{
    const QString typed = text.trimmed();
    // Without this, an empty text would match members whose phone is stored as empty.
    if (typed.isEmpty())
        return {};
    const platform::Rows byCard = db.select(
        QStringLiteral("SELECT 会员卡号, 会员姓名 FROM 会员信息 WHERE 会员卡号 = ? ORDER BY rowid LIMIT 1"), {typed});
    // A card match settles the question. The phone is tried only without one, and may return
    // several members for the operator to choose from.
    if (!byCard.isEmpty())
        return byCard;
    return db.select(QStringLiteral("SELECT 会员卡号, 会员姓名 FROM 会员信息 WHERE 联系电话 = ? ORDER BY rowid"), {typed});
}

double referralPoints(platform::Database& db)
{
    // With no row the scalar is an invalid QVariant, which converts to 0.
    return db.scalar(QStringLiteral("SELECT 贡献积分 FROM 会员参数 LIMIT 1")).toDouble();
}

void saveNewMember(platform::Database& db, const NewMemberEntry& entry)
{
    db.runInTransaction([&] {
        // Another window may have issued or reported this number since checkNewMember ran.
        // Throwing here stops the save before any row is written.
        if (const QString refused = newCardProblem(db, entry.card); !refused.isEmpty())
            throw LedgerError(refused);
        // One stamp serves every row of this save, so they agree on date and operator.
        const LedgerStamp stamp = LedgerStamp::now(entry.date);
        if (!entry.referrer.isEmpty()) {
            // Only the referrer's card is carried in the entry; the name for the points record is
            // read now.
            const QString referrerName = db.scalar(QStringLiteral("SELECT 会员姓名 FROM 会员信息 WHERE 会员卡号 = ? "
                                                                  "ORDER BY rowid LIMIT 1"),
                                                   {entry.referrer})
                                             .toString();
            RecordPointsChange(db,
                               PointsChange{entry.referrer, referrerName, referralPoints(db), points::kReferral,
                                            points::referralRemark(entry.card)},
                               stamp);
        }
        // The opening balance is the credited amount, not the cash received: 500 credited for 450
        // paid starts the card at 500. The values must stay in the order of the column list.
        db.exec(QStringLiteral("INSERT INTO 会员信息 (地址, 会员类型, 折扣, 会员卡号, 密码, 会员姓名, 身份证号, 联系电话, "
                               "卡内金额, 起用日期, 介绍人) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {entry.address, entry.memberType, entry.discount, entry.card, entry.password, entry.name,
                 entry.idNumber, entry.phone, entry.firstRecharge, stamp.date, entry.referrer});
        CardTopUp topUp;
        topUp.cardNumber = entry.card;
        topUp.name = entry.name;
        topUp.credited = entry.firstRecharge;
        topUp.received = entry.received;
        topUp.salesperson = entry.salesperson;
        RecordFirstRecharge(db, topUp, stamp);
    });
}

platform::ReceiptDocument newMemberVoucher(const NewMemberEntry& entry, const QString& shopName, const QString& footer)
{
    using platform::formatNumber;
    // An entry without a valid date prints the current one.
    const QDate date = entry.date.isValid() ? entry.date : LedgerStamp::now().date;
    return buildVoucher(QStringLiteral("新增会员凭证"), shopName,
                        {{QStringLiteral("卡号："), entry.card},
                         {QStringLiteral("姓名："), entry.name},
                         {QStringLiteral("电话："), entry.phone},
                         {QStringLiteral("会员类型："), entry.memberType},
                         {QStringLiteral("折扣："), formatNumber(entry.discount)},
                         {QStringLiteral("充值："), formatNumber(entry.firstRecharge)},
                         {QStringLiteral("实收："), formatNumber(entry.received)},
                         {QStringLiteral("日期："), platform::shortDate(date)}},
                        footer);
}

}  // namespace members
