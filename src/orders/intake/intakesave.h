#pragma once
// What the intake save does to the data: the checks of the lines, the
// totals and points recomputed from the lines, and the one transaction that
// writes the ticket, its items, the tag states and the ledger rows. No
// widgets here; the screen gathers the ticket, asks the dialogs and hands
// the answers in.

#include "orders/intake/intakereceipt.h"
#include "platform/database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace orders {

/// One row of the line grid, every cell as the screen holds it (text).
struct IntakeLine {
    QString service;      ///< 服务项目
    QString itemName;     ///< 物品名称
    QString colour;       ///< 颜色
    QString brand;        ///< 品牌
    QString listPrice;    ///< 折前价
    QString discount;     ///< 折扣
    QString price;        ///< 折后价
    QString quantity;     ///< 数量
    QString total;        ///< 总价
    QString defect;       ///< 备注(瑕疵)
    QString accessories;  ///< 附件
    QString tag;          ///< 牌号
    QString salesperson;  ///< 业务员
    QString photo;        ///< 照片 (the line's photo folder)
    QString points;       ///< 积分
};

/// The ticket on the intake screen.
struct IntakeTicket {
    QList<IntakeLine> rows;      ///< the grid's line rows, first line row first
    bool memberCustomer = true;  ///< 顾客类型: 会员 (else 散客)
    bool memberGroupEnabled = true;  ///< the member group is enabled (else the walk-in group)
    bool paid = true;            ///< 付款情况: 已付款 (else 未付款)
    bool takenAtOnce = false;    ///< 取件方式: 即时取件 (else 正常取件)
    QString cardNumber;
    QString memberName;
    QString memberPhone;
    QString walkInName;
    QString walkInPhone;
    QDate intakeDate;            ///< 收件日期
    QDate expectedPickup;        ///< 预计取件日期
    /// Switches and width the item texts are made with (read at the start of the save).
    ItemTextSwitches itemText;
    QString receiptWidth = QStringLiteral("58");
};

/// The one "is a line" test: 服务项目 and 总价 both non-empty after trimming.
bool isIntakeLine(const IntakeLine& line);

/// A line row the save refuses, and why.
struct LineProblem {
    int row = -1;     ///< index into IntakeTicket::rows; -1 for the whole ticket
    QString message;  ///< the box text (title "提示", error icon)
};

/// The checks before anything is asked: a partly filled row (of 服务项目,
/// 折前价, 折扣, 折后价, 数量, 总价 and 积分 some but not all filled), an
/// empty ticket (no line in the first eleven line rows), 即时取件 left
/// unpaid, and a number cell of a line that is not a number.
std::optional<LineProblem> CheckIntakeLines(const IntakeTicket& ticket);

/// The ticket's total and points, summed from its lines.
struct IntakeTotals {
    double total = 0;   ///< sum of the lines' 总价, rounded to fen
    double points = 0;  ///< sum of the lines' 积分
    int lineCount = 0;
    QString totalText() const;
    QString pointsText() const;
};
/// Sums the lines; cells that are not numbers count as 0 (CheckIntakeLines refuses them first).
IntakeTotals ComputeIntakeTotals(const IntakeTicket& ticket);

/// The payment the operator agreed to before the write.
struct IntakePayment {
    /// An accepted cash top-up of a member card whose balance was short;
    /// booked to the card before the ticket is debited.
    std::optional<double> topUp;
};

/// What one save wrote.
struct SavedIntake {
    qint64 ticketNumber = 0;
    QString runningNumber;
    IntakeTotals totals;
    QString balanceText;  ///< 备注5 of the items
    QString summary;      ///< the clipboard text (IntakeSummaryText)
};

/// "单号:25，服务项目：洗衣服务，瑕疵：，折前价：15，…" for the lines of a ticket.
QString IntakeSummaryText(qint64 ticketNumber, const IntakeTicket& ticket);

/// Writes the ticket in one transaction: points, top-up, 收衣单, each line
/// (tag state, item row), the card debit and its card row or the cash row,
/// the release of leftover reservations. Ticket, running and row numbers are
/// taken inside it. Throws (and leaves nothing written) on any error.
SavedIntake WriteIntakeTicket(platform::Database& db, const IntakeTicket& ticket, const IntakePayment& payment);

}  // namespace orders
