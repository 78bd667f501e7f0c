/*
 * Saves an intake ticket, from checking the grid rows to printing the receipt. SaveIntakeTicket
 * runs the sequence: settings, line checks, totals, the operator's confirmation, card checks, one
 * transaction, and then clipboard, SMS and receipt. CheckIntakeLines has to pass before totals are
 * computed or rows written, because the later steps read an unreadable number as 0.
 * WriteIntakeTicket does the database work and returns the numbers and texts that the steps after
 * the commit need. isIntakeLine decides for all of them which rows count, so totals, summary and
 * stored items cover the same lines.
 */
#include "orders/intake/intakesave.h"

#include "common/mainwindow.h"
#include "common/session.h"
#include "common/windowhelpers.h"
#include "members/memberledger.h"
#include "members/payment.h"
#include "common/tagoccupancy.h"
#include "orders/intake/numbering.h"
#include "orders/intake/shoujiantishifrm.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"
#include "sms/smsnotice.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace orders {

namespace {

const QString kIncomplete = QStringLiteral("请将收件单表格填写完整！");
const QString kEmptyTicket = QStringLiteral(
    "对不起！收件单表格里没有任何内容，空表不能保存！填写或选择物品详细信息后，请点“添加到收件单”！");
const QString kTakenAtOnceUnpaid = QStringLiteral("对不起！即时取件不允许欠款！");

// The seven cells a line row must have all or none of.
QList<const QString*> requiredCells(const SaveLine& l)
{
    // The pointers refer into the given line and are valid as long as it lives. Points belong to
    // the set, so a line that earns none must still hold "0". A row with just a tag or a colour
    // counts as empty.
    return {&l.service, &l.listPrice, &l.discount, &l.unitPrice, &l.quantity, &l.total, &l.points};
}

// The cells written as numbers.
QList<std::pair<const QString*, const char*>> numberCells(const SaveLine& l)
{
    // The service is left out because it is text. The second value is the column name shown in the
    // error message.
    return {{&l.listPrice, "折前价"}, {&l.discount, "折扣"}, {&l.unitPrice, "折后价"},
            {&l.quantity, "数量"},    {&l.total, "总价"},    {&l.points, "积分"}};
}

// Unreadable text becomes 0 without any notice, so CheckIntakeLines must have accepted the ticket
// first.
double numberOf(const QString& cell) { return platform::parseNumber(cell.trimmed()).value_or(0); }

// The 总价 cells of the lines, in grid order.
QList<double> lineTotals(const SaveTicket& ticket)
{
    // The order and the filter must match the item loop in WriteIntakeTicket, which picks each
    // item's share by its position in this list.
    QList<double> totals;
    for (const SaveLine& line : ticket.rows)
        if (isIntakeLine(line))
            totals << numberOf(line.total);
    return totals;
}

double rawTotal(const SaveTicket& ticket)
{
    // Each partial sum is cleaned, so binary residue such as that of 0.1 + 0.2 does not build up
    // over many lines. The result is not yet rounded to the fen.
    double sum = 0;
    for (const double t : lineTotals(ticket))
        sum = platform::through15Digits(sum + t);
    return sum;
}

}  // namespace

// The test for a row that is saved. Totals, summary and the item insert all use it; a different
// test in one of them would make amounts and stored items disagree.
bool isIntakeLine(const SaveLine& line)
{
    return !line.service.trimmed().isEmpty() && !line.total.trimmed().isEmpty();
}

QString IntakeTotals::totalText() const { return platform::formatNumber(total); }
QString IntakeTotals::pointsText() const { return platform::formatNumber(points); }

// Returns the first problem found, going from incomplete rows to an empty ticket, the payment
// rule, unreadable or oversized numbers and finally the sum. A row index of -1 marks a problem of
// the whole ticket, so the caller selects no row for it.
std::optional<LineProblem> CheckIntakeLines(const SaveTicket& ticket)
{
    for (int i = 0; i < ticket.rows.size(); ++i) {
        int filled = 0;
        const QList<const QString*> cells = requiredCells(ticket.rows[i]);
        for (const QString* c : cells)
            filled += c->trimmed().isEmpty() ? 0 : 1;
        // Of the seven cells, 0 filled means a free row and 7 a complete one; 1 to 6 are refused.
        if (filled != 0 && filled != cells.size())
            return LineProblem{i, kIncomplete};
    }
    bool anyLine = false;
    // Looks at eleven rows at most, or fewer when the list is shorter. The explicit type lets
    // std::min compare an int with a qsizetype.
    for (int i = 0; i < std::min<qsizetype>(11, ticket.rows.size()); ++i)
        anyLine = anyLine || isIntakeLine(ticket.rows[i]);
    if (!anyLine)
        return LineProblem{-1, kEmptyTicket};
    if (ticket.takenAtOnce && !ticket.paid)
        return LineProblem{-1, kTakenAtOnceUnpaid};
    for (int i = 0; i < ticket.rows.size(); ++i) {
        if (!isIntakeLine(ticket.rows[i]))
            continue;
        for (const auto& [cell, name] : numberCells(ticket.rows[i])) {
            // The name and the cell are passed to one arg() call, which replaces both in a single
            // pass. A cell containing "%3" is therefore shown as typed and not taken for a
            // placeholder.
            if (!platform::parseNumber(cell->trimmed()))
                return LineProblem{i, QStringLiteral("第%1行的“%2”不是正确的数字：%3")
                                          .arg(i + 1)
                                          .arg(QString::fromUtf8(name), cell->trimmed())};
        }
        // A line beyond the fen is refused before any payment check.
        const double lineTotal = numberOf(ticket.rows[i].total);
        if (!platform::fitsInFen(lineTotal))
            return LineProblem{i, members::amountTooLargeText(QStringLiteral("第%1行的总价").arg(i + 1) +
                                                              platform::formatNumber(lineTotal))};
    }
    // Lines that each fit can still add up to a sum that does not.
    const double total = rawTotal(ticket);
    if (!platform::fitsInFen(total))
        return LineProblem{-1, members::amountTooLargeText(QStringLiteral("本单合计") + platform::formatNumber(total))};
    return std::nullopt;
}

IntakeTotals ComputeIntakeTotals(const SaveTicket& ticket)
{
    IntakeTotals t;
    for (const SaveLine& line : ticket.rows) {
        if (!isIntakeLine(line))
            continue;
        ++t.lineCount;
        t.points += numberOf(line.points);
    }
    // Rounds once, after adding: three lines of 3.334 make 10.002 and are charged as 10.00, where
    // rounding each line first would give 9.99. The points are cleaned but not rounded to the fen.
    t.total = platform::roundToFen(rawTotal(ticket));
    t.points = platform::through15Digits(t.points);
    return t;
}

// Uses the trimmed cell texts, not the parsed numbers. It needs the final ticket number, so it is
// built after that number is drawn.
QString IntakeSummaryText(qint64 ticketNumber, const SaveTicket& ticket)
{
    QString text = QStringLiteral("单号:") + QString::number(ticketNumber);
    for (const SaveLine& l : ticket.rows) {
        if (!isIntakeLine(l))
            continue;
        text += QStringLiteral("，服务项目：") + l.service.trimmed() + QStringLiteral("，瑕疵：") + l.defects.trimmed() +
                QStringLiteral("，折前价：") + l.listPrice.trimmed() + QStringLiteral("，折扣：") + l.discount.trimmed() +
                QStringLiteral("，折后价：") + l.unitPrice.trimmed() + QStringLiteral("，数量：") + l.quantity.trimmed() +
                QStringLiteral("，价格：") + l.total.trimmed();
    }
    return text;
}

// Expects a ticket accepted by CheckIntakeLines and, for a member, card data already confirmed by
// SaveIntakeTicket. It asks the operator nothing. Failure is reported by an exception, so the
// return value always describes a completed write.
SavedIntake WriteIntakeTicket(platform::Database& db, const SaveTicket& ticket, const IntakePayment& payment)
{
    SavedIntake saved;
    saved.totals = ComputeIntakeTotals(ticket);
    const double total = saved.totals.total;
    const QString card = ticket.cardNumber.trimmed();
    const QString memberName = ticket.memberName.trimmed();
    const bool memberPays = ticket.memberGroupEnabled && ticket.paid;
    // Taken once for the whole ticket, so its item rows and ledger entries share one date, time
    // and operator.
    const members::LedgerStamp stamp = members::LedgerStamp::now(ticket.intakeDate);
    const QDateTime now = seams::now();
    const QString stampText = platform::saveStamp(now);
    // Each item stores its 总价格 in fen, its share of the total charged, the last item the rest.
    const std::optional<qint64> totalFen = platform::toFen(total);
    // Makes the stored items add up to exactly what is charged. Three lines of 3.334 with a total
    // of 1000 fen become 333, 333 and 334.
    const std::optional<QList<qint64>> itemFen =
        totalFen ? platform::spreadFen(lineTotals(ticket), *totalFen) : std::nullopt;
    // Thrown before the transaction starts, so no number is drawn and nothing is written.
    if (!itemFen)
        throw members::LedgerError(members::amountTooLargeText(QStringLiteral("本单合计") + platform::formatNumber(total)));

    db.runInTransaction([&] {
        // Numbers are taken inside the transaction, so they are still free when written.
        saved.ticketNumber = NextTicketNumber(db);
        saved.runningNumber = NextRunningNumber(db);
        saved.summary = IntakeSummaryText(saved.ticketNumber, ticket);

        // The balance the items carry: after this ticket, an accepted top-up included.
        const platform::Row member =
            db.selectOne(QStringLiteral("SELECT 卡内金额 FROM 会员信息 WHERE 会员卡号 = ?"), {card});
        // Without a member row for the card, the balance starts from 0.
        double balance = member.size() ? member.number(QStringLiteral("卡内金额")) : 0;
        // Computes a text for the item rows and does not change the card; the debit is booked
        // further down. A balance of 50 with a top-up of 100 and a total of 120 gives 30. An
        // unpaid ticket leaves the balance as it is.
        if (ticket.memberCustomer && ticket.paid)
            balance = balance + payment.topUp.value_or(0) - total;
        saved.balanceText = platform::formatNumber(platform::roundToFen(balance));

        // The member's points, earned whether the ticket is paid now or later.
        if (ticket.memberGroupEnabled && saved.totals.points != 0) {
            // Skipped for a sum of 0, so no empty points entry is booked. A negative sum is still
            // recorded.
            members::RecordPointsChange(db,
                                        {card, memberName, saved.totals.points, members::points::kIntake,
                                         members::points::kIntake},
                                        stamp);
        }
        // A cash top-up the operator accepted is booked with the card payment
        // below (members::WriteCardPayment), in this same transaction.
        // The ticket row.
        db.exec(QStringLiteral("INSERT INTO 收衣单 (收衣单号, 收衣经手人) VALUES (?, ?)"),
                {saved.ticketNumber, stamp.operatorCode});

        // One item row per line; each line's tag is occupied, or freed again
        // when the garment leaves at once.
        QString payerCard, payerName;
        // There are three outcomes: a paying member is stored by card and name, a paying walk-in
        // as 现金 with the name given, and an unpaid ticket leaves both fields empty.
        if (ticket.paid && ticket.memberCustomer) {
            payerCard = card;
            payerName = memberName;
        } else if (ticket.paid) {
            payerCard = QStringLiteral("现金");
            payerName = ticket.walkInName.trimmed();
        }
        // Two flags are at work: memberGroupEnabled selects whose name, phone and card number the
        // items carry, while memberCustomer sets the customer type and the payer.
        const QString customerName = ticket.memberGroupEnabled ? ticket.memberName : ticket.walkInName;
        const QString customerPhone = ticket.memberGroupEnabled ? ticket.memberPhone : ticket.walkInPhone;
        const QString customerType = ticket.memberCustomer ? QStringLiteral("会员") : QStringLiteral("散客");
        const QString totalText = saved.totals.totalText();
        // lineNumber counts every grid row and count just the saved lines. With row 2 blank, the
        // line in row 3 has lineNumber 3 and count 2, so it prints as "3：" and takes share 1 of
        // itemFen.
        int lineNumber = 0;
        int count = 0;
        for (const SaveLine& line : ticket.rows) {
            ++lineNumber;
            if (!isIntakeLine(line))
                continue;
            ++count;
            const QString tag = line.tag.trimmed();
            if (!tag.isEmpty()) {
                // A garment that leaves at once needs no tag, so its tag goes back; otherwise the
                // tag stays occupied for the stored item.
                if (ticket.takenAtOnce)
                    common::TagOccupancy::freeUnlessOccupied(db, tag);
                else
                    common::TagOccupancy::occupy(db, tag);
            }
            const ItemTextCells cells{line.service, line.colour, line.brand, line.accessories,
                                      line.defects,  line.tag,    line.discount};
            const double listPrice = numberOf(line.listPrice);
            const double quantity = numberOf(line.quantity);
            // Stays an invalid variant, so the pickup date, time and operator hold no value until
            // the item is collected.
            const QVariant none;
            // Values are bound by position, so columns, placeholders and arguments must change
            // together; 撤单标志 and 备注2 are literals and take no argument. Some cells go under other
            // names: the item name into 服装类型, the tag into 衣架, the unit price into 价格 and the
            // points into 优惠. The receipt reads them back from there. 总价格 is the fen share, while
            // 总折前价格 is list price times quantity, as 20 × 3 = 60. NextLineId is called once per
            // row to give each its own id.
            db.exec(QStringLiteral(
                        "INSERT INTO 收衣明细 (id, 收衣单号, 流水号, 会员卡号, 顾客姓名, 联系电话, 顾客类型, 服务项目, "
                        "服装类型, 服装颜色, 品牌, 附件, 衣架, 备注, 折前价格, 折扣, 数量, 总价格, 价格, 总折前价格, 优惠, "
                        "付款情况, 付款卡号, 付款姓名, 取走, 预计取衣时间, 取衣日期, 取衣时间, 取衣经手人, 收衣日期, "
                        "收衣时间, 收衣经手人, 业务员, 撤单标志, 照片, 打印, 打印序号, 备注1, 备注2, 备注4, 备注5) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                        "?, ?, ?, '否', ?, ?, ?, ?, '未转出', ?, ?)"),
                    {NextLineId(db), saved.ticketNumber, saved.runningNumber,
                     ticket.memberGroupEnabled ? card : QString(), customerName, customerPhone, customerType,
                     line.service, line.itemName, line.colour, line.brand, line.accessories, line.tag,
                     line.defects.trimmed(), listPrice, numberOf(line.discount), quantity, platform::fromFen(itemFen->at(count - 1)),
                     numberOf(line.unitPrice), platform::through15Digits(listPrice * quantity), numberOf(line.points),
                     ticket.paid ? QStringLiteral("已付款") : QStringLiteral("未付款"), payerCard, payerName,
                     ticket.takenAtOnce ? 1 : 0, ticket.takenAtOnce ? ticket.intakeDate : ticket.expectedPickup,
                     ticket.takenAtOnce ? QVariant(stamp.date) : none, ticket.takenAtOnce ? QVariant(stamp.time) : none,
                     ticket.takenAtOnce ? QVariant(stamp.operatorCode) : none, stamp.date, stamp.time,
                     stamp.operatorCode, line.salesperson, line.photo.trimmed(),
                     ItemPrintText(lineNumber, cells, ticket.itemText, ticket.receiptWidth), lineNumber, stampText,
                     totalText, saved.balanceText});
        }

        // A member paying by card: the top-up, the debit, then the card's row.
        if (memberPays) {
            // The plan is rebuilt from the ticket and the accepted payment, with a missing top-up
            // passed as 0. The amount is the rounded total, the same one the items add up to.
            members::CardPayment pay;
            pay.member.cardNumber = card;
            pay.member.name = memberName;
            pay.amount = total;
            pay.topUp = payment.topUp.value_or(0);
            pay.overdraftAllowed = payment.overdraftAllowed;
            members::WriteCardPayment(db, pay, {members::card::intake(count), saved.ticketNumber}, stamp);
        }
        // A walk-in customer paying now pays cash.
        if (!ticket.memberGroupEnabled && ticket.paid)
            members::PayCash(db, {members::payment::kCash, total, ticket.walkInName, double(saved.ticketNumber)}, stamp);
        // Tags reserved by lines that were deleted before the save are free again.
        common::TagOccupancy::releaseUnsavedReservations(db);
    });
    // Reached after the transaction call has returned, so the numbers in the result belong to
    // stored rows.
    return saved;
}

}  // namespace orders

namespace orders {

// Fills the ticket and returns the print settings. The item text is composed during the write and
// depends on switches and paper width, so this must run before WriteIntakeTicket.
admin::PrintSettings readIntakeSaveSettings(SaveTicket& ticket)
{
    const admin::PrintSettings print = admin::PrintSettings::read();
    ticket.itemText = ItemTextSwitches::read();
    ticket.receiptWidth = print.width;
    return print;
}

// Returns nothing when a check fails, the operator declines or the write fails; the ticket is
// first written in the transaction near the end. The screen's ticket is changed along the way, as
// card number and member data are replaced by checked values.
std::optional<SavedIntake> SaveIntakeTicket(IntakeSaveScreen& screen)
{
    SaveTicket& ticket = screen.ticket;
    // Screen hooks are optional; an unset one is skipped instead of called.
    auto run = [](const auto& hook, auto&&... args) {
        if (hook)
            hook(args...);
    };
    auto focusCard = [&] {
        if (screen.cardBox)
            screen.cardBox->setFocus();
    };

    // The print and receipt settings, the SMS settings, and the card number as typed, trimmed.
    const admin::PrintSettings print = readIntakeSaveSettings(ticket);
    // Stays at its defaults when the settings cannot be read.
    sms::SmsNotice notice;
    try {
        notice = sms::PrepareSmsNotice(platform::db(), ticket.memberPhone);
    } catch (const std::exception&) {
        // Without the SMS settings the ticket is still saved; no message goes out.
    }
    if (screen.cardBox) {
        screen.cardBox->setText(screen.cardBox->text().trimmed());
        // When there is a card box, its text replaces the card number already in the ticket.
        ticket.cardNumber = screen.cardBox->text();
    }
    ticket.cardNumber = ticket.cardNumber.trimmed();

    // A ticket with lines, each filled in full with numbers that fit, and paid
    // when taken at once; else the message, and the faulty line selected.
    if (const std::optional<LineProblem> problem = CheckIntakeLines(ticket)) {
        seams::error(problem->message);
        // Problems of the whole ticket carry row -1 and leave the selection alone.
        if (problem->row >= 0)
            run(screen.selectRow, problem->row);
        return std::nullopt;
    }
    // The total from the lines; nothing or less to pay is asked about first.
    const IntakeTotals totals = ComputeIntakeTotals(ticket);
    // The question appears just for a total of 0 or less, since && stops at the first false part.
    // Any answer but Ok ends the save.
    if (totals.total <= 0
        && seams::prompts().ask(QStringLiteral("询问"),
                                QStringLiteral("请您认真核对，本次消费：") + totals.totalText() +
                                    QStringLiteral("元！消费金额为0或者负数。正确吗？是否继续？继续请点“确定”，否则点“取消”退出后重新检查核对！"),
                                seams::Buttons::OkCancel, seams::Icon::Question)
               != seams::Answer::Ok)
        return std::nullopt;

    // The operator confirms amount, customer, payment and pickup.
    const QString customerText = ticket.memberCustomer ? QStringLiteral("会员(会员卡支付)") : QStringLiteral("散客(现金支付)");
    const QString paidText = ticket.paid ? QStringLiteral("已付款") : QStringLiteral("未付款");
    const QString pickupText = ticket.takenAtOnce ? QStringLiteral("即时取件，当时处理当时取走") : QStringLiteral("正常取件");
    const QString amountText = totals.totalText() + QStringLiteral(" 元");
    // Stays false until the hook or the dialog says otherwise, so closing the dialog without
    // confirming saves nothing.
    bool confirmed = false;
    if (screen.confirm) {
        confirmed = screen.confirm(amountText, customerText, paidText, pickupText);
    } else {
        // Owns just a dialog created here. One found among the startup windows belongs to the
        // application and must not be deleted when this scope ends.
        std::unique_ptr<Tshoujiantishi> own;
        Tshoujiantishi* dialog = common::startupWindowAs<Tshoujiantishi>(QStringLiteral("Tshoujiantishi"));
        if (!dialog) {
            own = std::make_unique<Tshoujiantishi>();
            dialog = own.get();
        }
        dialog->Label2->setText(amountText);
        dialog->Label3->setText(customerText);
        dialog->Label8->setText(paidText);
        dialog->Label12->setText(pickupText);
        dialog->exec();
        // Read after exec() has returned and before own destroys a dialog made here.
        confirmed = dialog->Confirmed;
    }
    if (!confirmed)
        return std::nullopt;

    // A card reported lost is refused, whatever the customer type.
    const members::CardPaymentTexts texts = members::intakePaymentTexts();
    // Runs before the split into member and walk-in, so a lost card left in the box also stops a
    // cash ticket. The box and the member fields are cleared for a fresh entry.
    if (!ticket.cardNumber.isEmpty() && members::isCardLost(platform::db(), ticket.cardNumber)) {
        seams::error(texts.card.lost);
        if (screen.cardBox)
            screen.cardBox->clear();
        run(screen.clearMemberBoxes);
        focusCard();
        return std::nullopt;
    }
    // A member's card must be known; paying by card also asks its password,
    // and a top-up when the balance is short.
    IntakePayment payment;
    if (ticket.memberGroupEnabled) {
        // The card checks work on the input box, so a member ticket cannot go on without one.
        if (!screen.cardBox)
            return std::nullopt;
        std::optional<members::MemberCard> member;
        // Only this branch takes money from the card, so it needs the full payment check with the
        // total. An unpaid member ticket just has its card identified.
        if (ticket.memberCustomer && ticket.paid) {
            const std::optional<members::CardPayment> plan =
                members::CheckCardPayment({screen.cardBox, screen.clearMemberBoxes, totals.total, texts});
            if (!plan)
                return std::nullopt;
            member = plan->member;
            payment.overdraftAllowed = plan->overdraftAllowed;
            // Without a top-up the field stays empty, which the write reads as 0.
            if (plan->topUp > 0)
                payment.topUp = plan->topUp;
        } else {
            member = members::CheckPayingCard(screen.cardBox, texts, screen.clearMemberBoxes);
            if (!member)
                return std::nullopt;
        }
        // The member's stored data replaces what was typed, so the item rows, the SMS and the
        // receipt all use the same card, name and phone.
        ticket.cardNumber = member->cardNumber;
        ticket.memberName = member->name;
        ticket.memberPhone = member->phone;
        run(screen.memberFound, *member);
    }
    // A walk-in customer paying cash: the change calculator.
    if (!ticket.memberCustomer && ticket.paid)
        members::ShowChangeCalculator(totals.total);

    // Everything the ticket writes, in one transaction.
    SavedIntake saved;
    // A failed write returns before the reset hook, so the entered ticket stays on the screen.
    if (!common::RunInTransaction([&] { saved = WriteIntakeTicket(platform::db(), ticket, payment); }))
        return std::nullopt;

    // After the commit: the clipboard, the SMS, the receipt, the next ticket.
    try {
        // The ticket is already committed, so a clipboard error must not make the save look
        // failed.
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(saved.summary);
    } catch (...) {
    }
    // A paid ticket sends the customer its SMS; a failed send is ignored.
    notice.setRecipient(ticket.memberCustomer ? ticket.memberPhone : ticket.walkInPhone);
    // A paying member and a paying walk-in get different notices. An unpaid ticket gets neither.
    if (ticket.paid && ticket.memberCustomer)
        sms::SendMemberIntakeNotice(platform::db(), notice, ticket.cardNumber, ticket.memberName.trimmed(),
                                    saved.totals.totalText());
    else if (ticket.paid)
        sms::SendWalkInIntakeNotice(notice, ticket.walkInName.trimmed(), saved.totals.totalText());
    // Called for unpaid tickets too, unlike the two notices above.
    run(screen.sendNotice, saved);
    // A walk-in ticket passes an empty card number, so its receipt shows no balance or points even
    // if a card was typed.
    PrintIntakeReceipt(print, saved.ticketNumber, ticket.memberGroupEnabled ? ticket.cardNumber : QString(),
                       ticket.takenAtOnce ? QStringLiteral("即时取件") : QStringLiteral("正常取件"));
    // Comes last, because ticket refers into the screen and is still read by the SMS and receipt
    // steps above.
    run(screen.reset, saved);
    return saved;
}

}  // namespace orders
