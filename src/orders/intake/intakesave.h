#pragma once
// What the intake save does to the data: the checks of the lines, the
// totals and points recomputed from the lines, and the one transaction that
// writes the ticket, its items, the tag states and the ledger rows. No
// widgets here; the screen gathers the ticket, asks the dialogs and hands
// the answers in.

#include "members/membercard.h"
#include "orders/intake/intakelines.h"
#include "orders/intake/intakereceipt.h"
#include "platform/database/database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orders {

/// One row of the line grid, every cell as the screen holds it (text).
using SaveLine = IntakeLine;

/// The ticket on the intake screen.
struct SaveTicket {
    QList<SaveLine> rows;      ///< the grid's line rows, first line row first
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
bool isIntakeLine(const SaveLine& line);

/// A line row the save refuses, and why.
struct LineProblem {
    int row = -1;     ///< index into SaveTicket::rows; -1 for the whole ticket
    QString message;  ///< the box text (title "提示", error icon)
};

/// The checks before anything is asked: a partly filled row (of 服务项目,
/// 折前价, 折扣, 折后价, 数量, 总价 and 积分 some but not all filled), an
/// empty ticket (no line in the first eleven line rows), 即时取件 left
/// unpaid, a number cell of a line that is not a number, and a line or a
/// total whose fen do not fit (platform::toFen).
std::optional<LineProblem> CheckIntakeLines(const SaveTicket& ticket);

/// The ticket's total and points, summed from its lines.
struct IntakeTotals {
    double total = 0;   ///< sum of the lines' 总价, rounded to fen; the items' stored 总价格 add up to it
    double points = 0;  ///< sum of the lines' 积分
    int lineCount = 0;
    QString totalText() const;
    QString pointsText() const;
};
/// Sums the lines; cells that are not numbers count as 0 (CheckIntakeLines refuses them first).
IntakeTotals ComputeIntakeTotals(const SaveTicket& ticket);

/// The payment the operator agreed to before the write.
struct IntakePayment {
    /// An accepted cash top-up of a member card whose balance was short;
    /// booked to the card before the ticket is debited.
    std::optional<double> topUp;
    /// 透支 as the card checks read it; off: a balance short inside the transaction is refused.
    bool overdraftAllowed = true;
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
QString IntakeSummaryText(qint64 ticketNumber, const SaveTicket& ticket);

/// Writes the ticket in one transaction: points, top-up, 收衣单, each line
/// (tag state, item row), the card debit and its card row or the cash row,
/// the release of leftover reservations. Ticket, running and row numbers are
/// taken inside it. Throws (and leaves nothing written) on any error.
SavedIntake WriteIntakeTicket(platform::Database& db, const SaveTicket& ticket, const IntakePayment& payment);

}  // namespace orders

class QLineEdit;

namespace orders {

/// What the 保存 handler needs of the intake screen: the ticket as it stands,
/// the card box (trimmed in place, emptied on a refused card) and what the
/// screen does at each outcome. Hooks left empty do nothing.
struct IntakeSaveScreen {
    SaveTicket ticket;
    QLineEdit* cardBox = nullptr;
    std::function<void(int row)> selectRow;          ///< a refused line row becomes the current row
    std::function<void()> clearMemberBoxes;          ///< after a lost or unknown card
    std::function<void(const members::MemberCard&)> memberFound;  ///< refresh name, phone, balances
    /// The confirmation (Tshoujiantishi) with amount, customer type, payment
    /// and pickup texts; true to go on. Empty: the long-lived dialog is shown.
    std::function<bool(const QString&, const QString&, const QString&, const QString&)> confirm;
    /// After the commit and the consumption SMS of the saved ticket.
    std::function<void(const SavedIntake&)> sendNotice;
    /// After the receipt: a new ticket and running number, the boxes emptied.
    std::function<void(const SavedIntake&)> reset;
};

/// The 保存 handler: the checks, the total question, the confirmation, the
/// card checks (lost card, card required, the member, its password and a
/// cash top-up through the payment core) or the change calculator, the one
/// transaction, then the clipboard summary, the SMS (sms::SendMemberIntakeNotice
/// or SendWalkInIntakeNotice with the settings read first), the receipt and the
/// reset. The saved ticket, or nothing when the save ended (its message
/// shown, nothing written, the screen as it was).
std::optional<SavedIntake> SaveIntakeTicket(IntakeSaveScreen& screen);

/// Reads the settings the save starts with into the ticket (the item text
/// switches and 宽度) and returns the print settings.
admin::PrintSettings readIntakeSaveSettings(SaveTicket& ticket);

}  // namespace orders
