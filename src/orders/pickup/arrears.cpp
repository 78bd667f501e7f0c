#include "orders/pickup/arrears.h"

#include "members/memberledger.h"
#include "orders/pickup/pickup.h"
#include "platform/numbers.h"

namespace orders {

QString noArrearsMessage()
{
    return QStringLiteral("无欠款需要补收或者要补收的物品前的勾选没有选中！请仔细核对，然后再次操作补收欠款！");
}

double unpaidTotal(platform::Database& db, const QList<qint64>& ids)
{
    double sum = 0;
    for (qint64 id : ids)
        sum += db.scalar(QStringLiteral("SELECT 总价格 FROM 收衣明细 WHERE id = ? AND 付款情况 = '未付款' AND 撤单标志 = '否'"),
                         {id})
                   .toDouble();
    return platform::roundToFen(sum);
}

ArrearsResult settleArrears(platform::Database& db, const ArrearsPayment& p)
{
    const bool atPickup = p.window == ArrearsWindow::Pickup;
    const members::LedgerStamp stamp = members::LedgerStamp::now(p.date);
    ArrearsResult result;

    // The items still unpaid now are the ones paid for, and their sum is the amount.
    const QString payerCard = p.card ? p.card->member.cardNumber : QStringLiteral("现金");
    const QString payerName = p.card ? p.card->member.name : QString();
    double amount = 0;
    for (qint64 id : p.ids) {
        const QVariant total = db.scalar(
            QStringLiteral("SELECT 总价格 FROM 收衣明细 WHERE id = ? AND 付款情况 = '未付款' AND 撤单标志 = '否'"), {id});
        if (total.isNull())
            continue;
        db.exec(QStringLiteral("UPDATE 收衣明细 SET 付款情况 = '已付款', 付款卡号 = ?, 付款姓名 = ? "
                               "WHERE id = ? AND 付款情况 = '未付款' AND 撤单标志 = '否'"),
                {payerCard, payerName, id});
        amount += total.toDouble();
        result.paid << id;
    }
    amount = platform::roundToFen(amount);
    if (result.paid.isEmpty())
        throw PickupError(noArrearsMessage());
    result.amount = amount;

    if (!p.card) {
        members::PayCash(db,
                         {atPickup ? members::payment::kCashArrears : members::payment::kCashSettlement, amount,
                          p.referenceName, double(p.referenceTicket)},
                         stamp);
        return result;
    }

    // Without overdraft the card (with its top-up) must cover what the items add up to now.
    const QVariant balance =
        db.scalar(QStringLiteral("SELECT 卡内金额 FROM 会员信息 WHERE 会员卡号 = ?"), {p.card->member.cardNumber});
    if (balance.isNull())
        throw PickupError(QStringLiteral("卡号不正确！请用刷卡机直接刷卡或者用键盘输入正确的卡号后敲一下回车键！"));
    if (!p.overdraftAllowed && platform::roundToFen(balance.toDouble() + p.card->topUp) < amount)
        throw PickupError(QStringLiteral("卡内金额不足以支付本次补收的欠款，请重新点“保存”！"));
    members::CardPayment payment = *p.card;
    payment.amount = amount;
    result.balanceAfter = members::WriteCardPayment(
        db, payment, {atPickup ? members::card::kArrears : members::card::kSettlement, std::nullopt}, stamp);
    return result;
}

}  // namespace orders
