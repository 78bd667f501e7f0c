#include "orders/intake/intakesave.h"

#include "common/session.h"
#include "members/memberledger.h"
#include "orders/catalogue/tagoccupancy.h"
#include "orders/intake/numbering.h"
#include "platform/datetext.h"
#include "platform/numbers.h"
#include "platform/seams.h"

namespace orders {

namespace {

const QString kIncomplete = QStringLiteral("请将收件单表格填写完整！");
const QString kEmptyTicket = QStringLiteral(
    "对不起！收件单表格里没有任何内容，空表不能保存！填写或选择物品详细信息后，请点“添加到收件单”！");
const QString kTakenAtOnceUnpaid = QStringLiteral("对不起！即时取件不允许欠款！");

// The seven cells a line row must have all or none of.
QList<const QString*> requiredCells(const IntakeLine& l)
{
    return {&l.service, &l.listPrice, &l.discount, &l.price, &l.quantity, &l.total, &l.points};
}

// The cells written as numbers.
QList<std::pair<const QString*, const char*>> numberCells(const IntakeLine& l)
{
    return {{&l.listPrice, "折前价"}, {&l.discount, "折扣"}, {&l.price, "折后价"},
            {&l.quantity, "数量"},    {&l.total, "总价"},    {&l.points, "积分"}};
}

double numberOf(const QString& cell) { return platform::parseNumber(cell.trimmed()).value_or(0); }

}  // namespace

bool isIntakeLine(const IntakeLine& line)
{
    return !line.service.trimmed().isEmpty() && !line.total.trimmed().isEmpty();
}

QString IntakeTotals::totalText() const { return platform::formatNumber(total); }
QString IntakeTotals::pointsText() const { return platform::formatNumber(points); }

std::optional<LineProblem> CheckIntakeLines(const IntakeTicket& ticket)
{
    for (int i = 0; i < ticket.rows.size(); ++i) {
        int filled = 0;
        const QList<const QString*> cells = requiredCells(ticket.rows[i]);
        for (const QString* c : cells)
            filled += c->trimmed().isEmpty() ? 0 : 1;
        if (filled != 0 && filled != cells.size())
            return LineProblem{i, kIncomplete};
    }
    bool anyLine = false;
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
            if (!platform::parseNumber(cell->trimmed()))
                return LineProblem{i, QStringLiteral("第%1行的“%2”不是正确的数字：%3")
                                          .arg(i + 1)
                                          .arg(QString::fromUtf8(name), cell->trimmed())};
        }
    }
    return std::nullopt;
}

IntakeTotals ComputeIntakeTotals(const IntakeTicket& ticket)
{
    IntakeTotals t;
    for (const IntakeLine& line : ticket.rows) {
        if (!isIntakeLine(line))
            continue;
        ++t.lineCount;
        t.total += numberOf(line.total);
        t.points += numberOf(line.points);
    }
    t.total = platform::roundToFen(t.total);
    t.points = platform::through15Digits(t.points);
    return t;
}

QString IntakeSummaryText(qint64 ticketNumber, const IntakeTicket& ticket)
{
    QString text = QStringLiteral("单号:") + QString::number(ticketNumber);
    for (const IntakeLine& l : ticket.rows) {
        if (!isIntakeLine(l))
            continue;
        text += QStringLiteral("，服务项目：") + l.service.trimmed() + QStringLiteral("，瑕疵：") + l.defect.trimmed() +
                QStringLiteral("，折前价：") + l.listPrice.trimmed() + QStringLiteral("，折扣：") + l.discount.trimmed() +
                QStringLiteral("，折后价：") + l.price.trimmed() + QStringLiteral("，数量：") + l.quantity.trimmed() +
                QStringLiteral("，价格：") + l.total.trimmed();
    }
    return text;
}

SavedIntake WriteIntakeTicket(platform::Database& db, const IntakeTicket& ticket, const IntakePayment& payment)
{
    SavedIntake saved;
    saved.totals = ComputeIntakeTotals(ticket);
    const double total = saved.totals.total;
    const QString card = ticket.cardNumber.trimmed();
    const QString memberName = ticket.memberName.trimmed();
    const bool memberPays = ticket.memberGroupEnabled && ticket.paid;
    const members::LedgerStamp stamp = members::LedgerStamp::now(ticket.intakeDate);
    const QDateTime now = seams::now();
    const QString stampText = platform::saveStamp(now);

    db.runInTransaction([&] {
        // Numbers are taken inside the transaction, so they are still free when written.
        saved.ticketNumber = NextTicketNumber(db);
        saved.runningNumber = NextRunningNumber(db);
        saved.summary = IntakeSummaryText(saved.ticketNumber, ticket);

        // The balance the items carry: after this ticket, an accepted top-up included.
        const platform::Row member =
            db.selectOne(QStringLiteral("SELECT 卡内金额 FROM 会员信息 WHERE 会员卡号 = ?"), {card});
        double balance = member.size() ? member.number(QStringLiteral("卡内金额")) : 0;
        if (ticket.memberCustomer && ticket.paid)
            balance = balance + payment.topUp.value_or(0) - total;
        saved.balanceText = platform::formatNumber(platform::roundToFen(balance));

        // T1 points, paid or not
        if (ticket.memberGroupEnabled && saved.totals.points != 0) {
            members::RecordPointsChange(db,
                                        {card, memberName, saved.totals.points, members::points::kIntake,
                                         members::points::kIntake},
                                        stamp);
        }
        // T2 the cash top-up of a short card
        if (memberPays && payment.topUp) {
            members::CardTopUp topUp;
            topUp.cardNumber = card;
            topUp.name = memberName;
            topUp.credited = *payment.topUp;
            topUp.received = *payment.topUp;
            members::BookCardTopUp(db, topUp, stamp);
        }
        // T3 the ticket
        db.exec(QStringLiteral("INSERT INTO 收衣单 (收衣单号, 收衣经手人) VALUES (?, ?)"),
                {saved.ticketNumber, stamp.operatorCode});

        // T4 the items
        QString payerCard, payerName;
        if (ticket.paid && ticket.memberCustomer) {
            payerCard = card;
            payerName = memberName;
        } else if (ticket.paid) {
            payerCard = QStringLiteral("现金");
            payerName = ticket.walkInName.trimmed();
        }
        const QString customerName = ticket.memberGroupEnabled ? ticket.memberName : ticket.walkInName;
        const QString customerPhone = ticket.memberGroupEnabled ? ticket.memberPhone : ticket.walkInPhone;
        const QString customerType = ticket.memberCustomer ? QStringLiteral("会员") : QStringLiteral("散客");
        const QString totalText = saved.totals.totalText();
        int lineNumber = 0;
        int count = 0;
        for (const IntakeLine& line : ticket.rows) {
            ++lineNumber;
            if (!isIntakeLine(line))
                continue;
            ++count;
            const QString tag = line.tag.trimmed();
            if (!tag.isEmpty()) {
                if (ticket.takenAtOnce)
                    TagOccupancy::freeUnlessOccupied(db, tag);
                else
                    TagOccupancy::occupy(db, tag);
            }
            const ItemTextCells cells{line.service, line.colour, line.brand, line.accessories,
                                      line.defect,  line.tag,    line.discount};
            const double listPrice = numberOf(line.listPrice);
            const double quantity = numberOf(line.quantity);
            const QVariant none;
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
                     line.defect.trimmed(), listPrice, numberOf(line.discount), quantity, numberOf(line.total),
                     numberOf(line.price), platform::through15Digits(listPrice * quantity), numberOf(line.points),
                     ticket.paid ? QStringLiteral("已付款") : QStringLiteral("未付款"), payerCard, payerName,
                     ticket.takenAtOnce ? 1 : 0, ticket.takenAtOnce ? ticket.intakeDate : ticket.expectedPickup,
                     ticket.takenAtOnce ? QVariant(stamp.date) : none, ticket.takenAtOnce ? QVariant(stamp.time) : none,
                     ticket.takenAtOnce ? QVariant(stamp.operatorCode) : none, stamp.date, stamp.time,
                     stamp.operatorCode, line.salesperson, line.photo.trimmed(),
                     ItemPrintText(lineNumber, cells, ticket.itemText, ticket.receiptWidth), lineNumber, stampText,
                     totalText, saved.balanceText});
        }

        // T5 the card pays: the debit first, then its card row
        if (memberPays) {
            members::addToCardBalance(db, card, -total);
            members::RecordCardMovement(db,
                                        {members::card::intake(count), saved.ticketNumber, card, memberName, total},
                                        stamp);
        }
        // T6 a walk-in customer pays cash
        if (!ticket.memberGroupEnabled && ticket.paid) {
            members::Payment cash;
            cash.kind = members::payment::kCash;
            cash.amount = total;
            cash.name = ticket.walkInName.trimmed();
            cash.reference = static_cast<double>(saved.ticketNumber);
            members::RecordPayment(db, cash, stamp);
        }
        // T7 reservations that no saved line claimed
        TagOccupancy::releaseUnsavedReservations(db);
    });
    return saved;
}

}  // namespace orders
