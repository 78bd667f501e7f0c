/*
 * Carries a counter payment from the operator's dialogs to the ledger, by card or in cash.
 * CheckCardPayment does all the asking and returns a plan; WriteCardPayment carries that plan out
 * inside a transaction and reads the balance again, since it may have changed in between.
 * PayByMemberCard joins the two, while PayCash only books a row. Amounts are compared as whole
 * fen, and each refusal during the checks shows its own message, so callers just stop on an empty
 * result.
 */
#include "members/payment.h"

#include "common/settingkeys.h"
#include "common/windowhelpers.h"
#include "members/paymentdialogs.h"
#include "platform/database/database.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"

#include <QLineEdit>

#include <cmath>

namespace members {

namespace {

const QString kPasswordKey = QStringLiteral("需要密码");
const QString kOverdraftKey = QStringLiteral("透支");

QString yesNo(bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); }

// Money compared as whole fen, so 0.1 + 0.2 equals 0.3. Callers have
// checked that the amounts fit; one that does not is refused here too.
qint64 fen(double amount)
{
    const std::optional<qint64> f = platform::toFen(amount);
    if (!f)
        throw LedgerError(amountTooLargeText(QStringLiteral("金额") + platform::formatNumber(amount)));
    return *f;
}

}  // namespace

PaymentSwitches readPaymentSwitches()
{
    PaymentSwitches s;
    // Any text other than “否”, an empty one included, counts as on, so both switches must be
    // turned off explicitly.
    s.passwordRequired = common::setting(kPasswordKey) != QStringLiteral("否");
    s.overdraftAllowed = common::setting(kOverdraftKey) != QStringLiteral("否");
    return s;
}

void writePaymentSwitches(const PaymentSwitches& switches)
{
    // Kept as the raw text rather than as a switch, so that undoing restores exactly what was
    // there.
    const QString oldPassword = common::setting(kPasswordKey);
    common::writeSetting(kPasswordKey, yesNo(switches.passwordRequired));
    try {
        common::writeSetting(kOverdraftKey, yesNo(switches.overdraftAllowed));
    } catch (...) {
        // Put the first key back, so the file keeps what it held.
        try {
            common::writeSetting(kPasswordKey, oldPassword);
        } catch (...) {
        }
        throw;
    }
}

QString amountTooLargeText(const QString& what)
{
    // “元” follows directly, so what has to end in the number, as in “金额” plus the formatted
    // amount.
    return what + QStringLiteral("元超出了可以计算到分的范围，无法保存！请核对单价、数量和金额！");
}

QString passwordSwitchOffText(const QString& what)
{
    return QStringLiteral("下边进行密码验证设置，设置后请重新提交保存") + what + QStringLiteral("！");
}

// shortfallNotice stays empty, so a short balance leads straight to the cash prompt without a
// message before it.
CardPaymentTexts arrearsPaymentTexts()
{
    CardPaymentTexts t;
    t.cardRequired = QStringLiteral("会员卡支付请用刷卡机直接刷卡或者用键盘输入正确的卡号后敲一下回车键！");
    t.passwordSwitchedOff = passwordSwitchOffText(QStringLiteral("补收款"));
    return t;
}

CardPaymentTexts intakePaymentTexts()
{
    CardPaymentTexts t;
    t.cardRequired = QStringLiteral("会员卡消费请用刷卡机直接刷卡或者用键盘输入正确的卡号后敲一下回车键！");
    t.passwordSwitchedOff = passwordSwitchOffText(QStringLiteral("收件单"));
    t.shortfallNotice = QStringLiteral(
        "该会员卡内金额不足以支付本次消费，请先补足现金！如果您想设置会员卡透支，可以点“会员管理”→“会员密码验证、卡内金额透支设置”来设置会员卡可以透支。");
    return t;
}

// cardRequired stays empty, so CheckPayingCard answers an empty card box with the unknown-card
// message and clears the member boxes.
CardPaymentTexts goodsSalePaymentTexts()
{
    CardPaymentTexts t;
    t.passwordSwitchedOff = passwordSwitchOffText(QStringLiteral("商品销售单"));
    return t;
}

PasswordCheck VerifyCardPassword(platform::Database& db, const QString& cardNumber, const QString& switchedOffText)
{
    const PasswordEntry entry = paymentDialogs().askCardPassword();
    switch (entry.how) {
    // The payment stops even if the check has just been switched off. The operator submits again,
    // and the next CheckCardPayment reads the switches afresh.
    case PasswordEntry::How::CancelledByAdmin:
        seams::info(switchedOffText);
        paymentDialogs().showPaymentSwitches();
        return PasswordCheck::SwitchedOff;
    case PasswordEntry::How::Exited:
        seams::error(QStringLiteral("对不起！输入密码界面您直接点了“退出”或者直接关闭了，因此本操作中止，请重新操作点“保存”，输入密码后点“确定”或者直接回车！"));
        return PasswordCheck::NotEntered;
    case PasswordEntry::How::Confirmed:
        break;
    }
    // Compared exactly: letter case and every character count.
    const QString stored =
        db.scalar(QStringLiteral("SELECT 密码 FROM 会员信息 WHERE 会员卡号 = ?"), {cardNumber}).toString();
    if (stored != entry.text) {
        seams::error(QStringLiteral("密码不正确，无法使用！请重新点“保存”，输入正确的密码！"));
        return PasswordCheck::Wrong;
    }
    return PasswordCheck::Passed;
}

std::optional<double> CoverShortfallWithCash(double amount, double balance, const QString& notice)
{
    // Equal amounts need no top-up, and a returned 0 lets the payment go on, unlike an empty
    // result.
    if (fen(amount) <= fen(balance))
        return 0.0;
    if (!notice.isEmpty())
        seams::error(notice);
    // Paying 50 from a card holding 30 asks for at least 20; with a balance of -10 it asks for 60,
    // because the old overdraft has to be covered too.
    const QString minimum = platform::formatNumber(platform::roundToFen(amount - balance));
    const std::optional<QString> typed = paymentDialogs().askCashTopUp(minimum);
    // Leaving the dialog and typing something that is not a number both give an empty topUp and
    // share the refusal below.
    const std::optional<double> topUp = typed ? platform::parseNumber(*typed) : std::nullopt;
    // Must come before the comparison in fen, since fen() throws on an amount that does not fit.
    if (topUp && !platform::fitsInFen(*topUp)) {
        seams::error(amountTooLargeText(QStringLiteral("补现金") + platform::formatNumber(*topUp)));
        return std::nullopt;
    }
    if (!topUp) {
        seams::error(QStringLiteral("对不起！补现金界面您直接点了“退出”或者直接关闭了，因此本操作中止，请重新操作点“保存”！"));
        return std::nullopt;
    }
    // The dialog refuses less than the shortfall; so does the payment.
    if (fen(*topUp) < fen(amount - balance)) {
        seams::error(QStringLiteral("对不起，至少要补现金：") + minimum + QStringLiteral("元！"));
        return std::nullopt;
    }
    return platform::roundToFen(*topUp);
}

std::optional<MemberCard> CheckPayingCard(QLineEdit* cardBox, const CardPaymentTexts& texts,
                                          const std::function<void()>& clearMemberBoxes)
{
    cardBox->setText(cardBox->text().trimmed());
    if (cardBox->text().isEmpty()) {
        // With a text of its own the window only shows it and keeps its member boxes; otherwise
        // the empty box is treated like an unknown card and the boxes are cleared.
        if (!texts.cardRequired.isEmpty()) {
            seams::error(texts.cardRequired);
        } else {
            seams::error(texts.card.unknown);
            if (clearMemberBoxes)
                clearMemberBoxes();
        }
        cardBox->setFocus();
        return std::nullopt;
    }
    return LookUpMemberCard(cardBox, texts.card, clearMemberBoxes);
}

// Worked out from the balance read at the check, such as 30 + 20 - 50 = 0. If the card was used in
// between, the value returned by WriteCardPayment differs from this.
double CardPayment::balanceAfter() const { return platform::roundToFen(member.balance + topUp - amount); }

std::optional<CardPayment> CheckCardPayment(const CardPaymentRequest& request)
{
    // An amount beyond the fen is refused before anything is asked.
    if (!platform::fitsInFen(request.amount)) {
        seams::error(amountTooLargeText(QStringLiteral("本次消费") + platform::formatNumber(request.amount)));
        return std::nullopt;
    }
    const std::optional<MemberCard> member =
        CheckPayingCard(request.cardBox, request.texts, request.clearMemberBoxes);
    if (!member)
        return std::nullopt;
    // Checked here so that the fen comparison in CoverShortfallWithCash does not throw on this
    // balance; that call stands outside the try below.
    if (!platform::fitsInFen(member->balance)) {
        seams::error(amountTooLargeText(QStringLiteral("卡内金额") + platform::formatNumber(member->balance)));
        return std::nullopt;
    }
    const PaymentSwitches switches = readPaymentSwitches();
    // The overdraft switch travels with the plan, so the write applies the rule the operator was
    // checked against even if the setting changes meanwhile.
    CardPayment payment{*member, platform::roundToFen(request.amount), 0, switches.overdraftAllowed};
    try {
        if (switches.passwordRequired
            && VerifyCardPassword(platform::db(), member->cardNumber, request.texts.passwordSwitchedOff)
                   != PasswordCheck::Passed)
            return std::nullopt;
    } catch (const std::exception& e) {
        seams::error(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    // With overdraft allowed no cash is asked for, and the debit may take the card below zero.
    if (!switches.overdraftAllowed) {
        const std::optional<double> topUp =
            CoverShortfallWithCash(payment.amount, member->balance, request.texts.shortfallNotice);
        if (!topUp)
            return std::nullopt;
        payment.topUp = *topUp;
    }
    return payment;
}

// Has to run inside a transaction: it throws to refuse, and the caller's other rows are undone
// only by the rollback.
double WriteCardPayment(platform::Database& db, const CardPayment& payment, const CardDebit& debit,
                        const LedgerStamp& stamp)
{
    const QString& card = payment.member.cardNumber;
    const QString& name = payment.member.name;
    // The balance as it stands now, inside the transaction, not as the checks read it.
    const platform::Row now = db.selectOne(QStringLiteral("SELECT 卡内金额 FROM 会员信息 WHERE 会员卡号 = ?"), {card});
    if (now.size() == 0)
        throw LedgerError(QStringLiteral("会员卡号“%1”不存在，操作已取消！").arg(card));
    // With 30 on the card, a top-up of 20 and 50 to pay, 3000 + 2000 covers 5000 fen. Had another
    // window taken 10 meanwhile, 2000 + 2000 would fall short and the payment is refused.
    if (!payment.overdraftAllowed
        && fen(now.number(QStringLiteral("卡内金额"))) + fen(payment.topUp) < fen(payment.amount))
        throw LedgerError(QStringLiteral("卡内金额不足以支付本次消费（其他窗口刚刚用过这张卡），请重新点“保存”！"));
    if (payment.topUp > 0) {
        CardTopUp topUp;
        topUp.cardNumber = card;
        topUp.name = name;
        // The cash is credited in full, with no bonus, so credited and received are equal.
        topUp.credited = payment.topUp;
        topUp.received = payment.topUp;
        BookCardTopUp(db, topUp, stamp);
    }
    // The balance is changed by a negative amount, while the movement row below records the same
    // sum as positive.
    addToCardBalance(db, card, -payment.amount);
    RecordCardMovement(db, CardMovement{debit.description, debit.ticketNumber, card, name, payment.amount}, stamp);
    // Read back rather than calculated, so the result includes the top-up and whatever else
    // changed the card before this payment.
    return db.scalar(QStringLiteral("SELECT 卡内金额 FROM 会员信息 WHERE 会员卡号 = ?"), {card}).toDouble();
}

std::optional<double> PayByMemberCard(const CardPaymentRequest& request, const CardDebit& debit,
                                      const LedgerStamp& stamp,
                                      const std::function<void(platform::Database&, const CardPayment&)>& alsoWrite)
{
    // All dialogs are finished before the transaction opens, so it is never held while the
    // operator thinks.
    const std::optional<CardPayment> payment = CheckCardPayment(request);
    if (!payment)
        return std::nullopt;
    double after = 0;
    const bool committed = common::RunInTransaction([&] {
        platform::Database& db = platform::db();
        // The window's own rows go first; if they or the payment throw, neither is kept.
        if (alsoWrite)
            alsoWrite(db, *payment);
        after = WriteCardPayment(db, *payment, debit, stamp);
    });
    // after may already be set when the commit fails, so it is returned only once the transaction
    // has succeeded.
    if (!committed)
        return std::nullopt;
    return after;
}

void ShowChangeCalculator(double total) { paymentDialogs().showChange(platform::formatNumber(total)); }

void PayCash(platform::Database& db, const CashPayment& cash, const LedgerStamp& stamp)
{
    using namespace payment;
    // Only the cash kinds are let through, so a mistyped kind or one meant for another payment
    // cannot be booked as cash.
    if (cash.kind != kCash && cash.kind != kCashArrears && cash.kind != kCashSettlement && cash.kind != kCashGoodsSale)
        throw LedgerError(QStringLiteral("收款类别不正确：") + cash.kind);
    Payment row;
    row.kind = cash.kind;
    row.amount = platform::roundToFen(cash.amount);
    row.name = cash.name.trimmed();
    row.reference = cash.reference;
    RecordPayment(db, row, stamp);
}

}  // namespace members
