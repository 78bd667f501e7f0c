/*
 * Takes a recharge from typed boxes to a voucher document. checkRecharge turns the form into a
 * RechargeEntry without writing, saveRecharge books that entry and returns the figures, and
 * rechargeVoucher lays them out. Amounts are rounded to fen during the check, so the booking and
 * the voucher use the same values.
 */
#include "members/recharge.h"

#include "members/membercard.h"
#include "members/memberledger.h"
#include "members/membertypes.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/numbers.h"

namespace members {

std::optional<FormProblem> checkRecharge(platform::Database& db, const RechargeForm& form, RechargeEntry* entry)
{
    const QString card = form.card.trimmed();
    const QString discountText = form.discount.trimmed();
    const QString amountText = form.amount.trimmed();
    const QString receivedText = form.received.trimmed();
    const QString cardMessage = QStringLiteral(
        "卡号不正确！请用刷卡机直接刷卡或者用键盘输入正确的卡号后敲一下回车键！或者点“模糊查找会员”后在列表中选择会员！");
    if (card.isEmpty())
        return FormProblem{cardMessage, QStringLiteral("Edit2")};
    if (discountText.isEmpty())
        return FormProblem{QStringLiteral("请您为该会员选择一个消费时候享受的折扣！没有折扣请选“10”。"), QStringLiteral("ComboBox3")};
    if (amountText.isEmpty())
        return FormProblem{QStringLiteral("请您输入本次充值金额！"), QStringLiteral("Edit4")};
    if (receivedText.isEmpty())
        return FormProblem{QStringLiteral("请您输入实际收款金额！"), QStringLiteral("Edit5")};

    // Parsing starts only once all four boxes are filled: a discount of 12 with an empty received
    // amount is reported as the missing amount first. The three readers share this text, and each
    // failure returns at once, so it holds the message of the box that failed.
    QString problem;
    const std::optional<double> discount = readDiscount(discountText, &problem);
    if (!discount)
        return FormProblem{problem, QStringLiteral("ComboBox3")};
    const std::optional<double> amount = readCreditedAmount(amountText, &problem);
    if (!amount)
        return FormProblem{problem, QStringLiteral("Edit4")};
    const std::optional<double> received = readReceivedAmount(receivedText, &problem);
    if (!received)
        return FormProblem{problem, QStringLiteral("Edit5")};

    // The card is looked up again: a lost or unknown number never gets money.
    const CardLookup lookup = lookUpCard(db, card);
    if (lookup.state == CardState::Lost)
        return FormProblem{counterCardMessages().lost, QStringLiteral("Edit2"), true};
    if (lookup.state != CardState::Found)
        return FormProblem{cardMessage, QStringLiteral("Edit2"), true};

    // A null entry makes this a check only.
    if (entry) {
        // The stored card number is used rather than the typed one, since saveRecharge finds the
        // member by it.
        entry->card = lookup.member.cardNumber;
        // A typed name wins; a blank one falls back to the member's stored name.
        entry->name = form.name.trimmed().isEmpty() ? lookup.member.name : form.name.trimmed();
        entry->memberType = form.memberType.trimmed();
        entry->discount = *discount;
        entry->amount = platform::roundToFen(*amount);
        entry->received = platform::roundToFen(*received);
        entry->salesperson = form.salesperson;
        entry->remark = form.remark;
        entry->date = form.date;
    }
    return std::nullopt;
}

RechargeDone saveRecharge(platform::Database& db, const RechargeEntry& entry)
{
    RechargeDone done;
    db.runInTransaction([&] {
        // Must be read before the booking below. With 30 on the card and 120 credited, a later
        // read would give 150 and push the computed balance to 270.
        done.before = db.scalar(QStringLiteral("SELECT 卡内金额 FROM 会员信息 WHERE 会员卡号 = ? ORDER BY rowid LIMIT 1"),
                                {entry.card})
                          .toDouble();
        CardTopUp topUp;
        topUp.cardNumber = entry.card;
        topUp.name = entry.name;
        // Credited and received are separate sums: 120 may be credited for 100 paid.
        topUp.credited = entry.amount;
        topUp.received = entry.received;
        topUp.salesperson = entry.salesperson;
        topUp.remark = entry.remark;
        topUp.memberType = entry.memberType;
        topUp.discount = entry.discount;
        BookCardTopUp(db, topUp, LedgerStamp::now(entry.date));
    });
    done.card = entry.card;
    done.name = entry.name;
    done.amount = entry.amount;
    done.received = entry.received;
    // Computed, not read back: 30 before plus 120 credited gives 150, whatever was received.
    // Rounding removes the binary remainder of the addition.
    done.after = platform::roundToFen(done.before + entry.amount);
    // Without a valid date the voucher shows the date of a current ledger stamp.
    done.date = entry.date.isValid() ? entry.date : LedgerStamp::now().date;
    return done;
}

// Works from the saved figures alone, without the database, so later changes to the card do not
// alter the voucher.
platform::ReceiptDocument rechargeVoucher(const RechargeDone& done, const QString& shopName, const QString& footer)
{
    using platform::formatNumber;
    return buildVoucher(QStringLiteral("会员卡充值凭证"), shopName,
                        {{QStringLiteral("卡号："), done.card},
                         {QStringLiteral("姓名："), done.name},
                         {QStringLiteral("原有金额："), formatNumber(done.before)},
                         {QStringLiteral("本次充值："), formatNumber(done.amount)},
                         {QStringLiteral("实收金额："), formatNumber(done.received)},
                         {QStringLiteral("卡内余额："), formatNumber(done.after)},
                         {QStringLiteral("日期："), platform::shortDate(done.date)}},
                        footer);
}

}  // namespace members
