#include "orders/pickup/arrears.h"

#include "members/memberledger.h"
#include "orders/pickup/pickup.h"
#include "platform/helpers/numbers.h"

namespace orders {

QString noArrearsMessage()
{
    return QStringLiteral("无欠款需要补收或者要补收的物品前的勾选没有选中！请仔细核对，然后再次操作补收欠款！");
}

namespace {

// An item's 总价格 in fen, as a cancellation would give it back.
qint64 itemFen(const QVariant& total)
{
    const std::optional<qint64> fen = platform::toFen(total.toDouble());
    if (!fen)
        throw PickupError(members::amountTooLargeText(QStringLiteral("物品总价格") + total.toString()));
    return *fen;
}

}  // namespace

double unpaidTotal(platform::Database& db, const QList<qint64>& ids)
{
    qint64 sum = 0;
    for (qint64 id : ids)
        sum += itemFen(db.scalar(
            QStringLiteral("SELECT 总价格 FROM 收衣明细 WHERE id = ? AND 付款情况 = '未付款' AND 撤单标志 = '否'"), {id}));
    return platform::fromFen(sum);
}

ArrearsResult settleArrears(platform::Database& db, const ArrearsPayment& p)
{
    const bool atPickup = p.window == ArrearsWindow::Pickup;
    const members::LedgerStamp stamp = members::LedgerStamp::now(p.date);
    ArrearsResult result;

    // The items still unpaid now are the ones paid for, and their sum is the amount.
    const QString payerCard = p.card ? p.card->member.cardNumber : QStringLiteral("现金");
    const QString payerName = p.card ? p.card->member.name : QString();
    // Summed in fen item by item, so a later cancellation gives back exactly what was collected.
    qint64 amountFen = 0;
    for (qint64 id : p.ids) {
        const QVariant total = db.scalar(
            QStringLiteral("SELECT 总价格 FROM 收衣明细 WHERE id = ? AND 付款情况 = '未付款' AND 撤单标志 = '否'"), {id});
        if (total.isNull())
            continue;
        db.exec(QStringLiteral("UPDATE 收衣明细 SET 付款情况 = '已付款', 付款卡号 = ?, 付款姓名 = ? "
                               "WHERE id = ? AND 付款情况 = '未付款' AND 撤单标志 = '否'"),
                {payerCard, payerName, id});
        amountFen += itemFen(total);
        result.paid << id;
    }
    const double amount = platform::fromFen(amountFen);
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
    if (!p.overdraftAllowed
        && platform::toFen(balance.toDouble()).value_or(0) + platform::toFen(p.card->topUp).value_or(0) < amountFen)
        throw PickupError(QStringLiteral("卡内金额不足以支付本次补收的欠款，请重新点“保存”！"));
    members::CardPayment payment = *p.card;
    payment.amount = amount;
    result.balanceAfter = members::WriteCardPayment(
        db, payment, {atPickup ? members::card::kArrears : members::card::kSettlement, std::nullopt}, stamp);
    return result;
}

}  // namespace orders
