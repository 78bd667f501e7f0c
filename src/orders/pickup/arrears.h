#pragma once
// Settling unpaid items, at the pickup screen and in the arrears window: the
// one transaction that books a cash top-up, sets the items paid and writes
// the cash or card rows. The amount is what the items still unpaid at the
// moment of the save add up to. No widgets here.

#include "members/payment.h"
#include "platform/database/database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace orders {

/// Which window settles: the kinds of the rows it writes differ.
enum class ArrearsWindow { Pickup, Settlement };

struct ArrearsPayment {
    ArrearsWindow window = ArrearsWindow::Pickup;
    QList<qint64> ids;        ///< the ticked items, in list order
    /// Card only: what the payment checks settled (the member, the accepted
    /// top-up); the amount is taken from the items at the save.
    std::optional<members::CardPayment> card;
    bool overdraftAllowed = false;
    qint64 referenceTicket = 0;  ///< the cash row's ticket number
    QString referenceName{};     ///< the cash row's customer name
    QDate date;               ///< the window's date for every row
};

struct ArrearsResult {
    double amount = 0;        ///< what was collected
    QList<qint64> paid;       ///< items set paid
    std::optional<double> balanceAfter;  ///< card only
};

/// What the still-unpaid items among ids add up to, rounded to fen.
double unpaidTotal(platform::Database& db, const QList<qint64>& ids);

/// Runs the settlement inside the caller's transaction, through the payment
/// core (WriteCardPayment or PayCash). Throws (nothing
/// written once the caller rolls back) when nothing is left to collect, the
/// card is unknown, or the card cannot cover the amount without overdraft.
ArrearsResult settleArrears(platform::Database& db, const ArrearsPayment& payment);

/// The refusal when no ticked item is unpaid.
QString noArrearsMessage();

}  // namespace orders
