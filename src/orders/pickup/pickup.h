#pragma once
// What the pickup screen does to the data: its searches over the items still
// in the shop, handing items over, cancelling them with their refunds and the
// points take-back, and the edits of one item. No widgets here.

#include "platform/database/database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <stdexcept>

namespace orders {

/// A pickup action that must not go through; what() is a Chinese message (UTF-8).
class PickupError : public std::runtime_error {
public:
    explicit PickupError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

/// The one wording for items whose state changed since they were listed
/// (handed over, cancelled, sent to or back from the factory meanwhile):
/// nothing was done. With ids, the items are named by their 编号.
QString itemStateChangedMessage(const QList<qint64>& ids = {});

/// Items the pickup screen lists: still in the shop and not at the factory.
extern const QString kListedAtPickup;

/// The columns of the pickup list, as the searches select them.
extern const QString kPickupColumns;

/// The criteria of the pickup screen's search box, in its order.
enum class PickupCriterion { TicketOrRunning = 0, Card = 1, Name = 2, Phone = 3, Tag = 4 };

/// The exact search by criterion, newest intake first.
platform::Rows searchExact(platform::Database& db, PickupCriterion criterion, const QString& text);
/// The contains-search by criterion (the ticket criterion searches exactly),
/// newest intake first. An empty text lists every row with a value in that column.
platform::Rows searchFuzzy(platform::Database& db, PickupCriterion criterion, const QString& text);
/// Every listed item, highest ticket number first.
platform::Rows listAllAtPickup(platform::Database& db);
/// Listed items taken in between the two dates (both included), highest ticket number first.
platform::Rows listByIntakeDate(platform::Database& db, const QDate& from, const QDate& to);
/// The live filter: card, name, phone or tag contains the text, highest ticket number first.
platform::Rows liveFilter(platform::Database& db, const QString& text);

/// Items of the same ticket or running number already handed over.
int takenCount(platform::Database& db, const QString& ticketText);
/// What was handed over unpaid under the same criterion and text.
double takenUnpaid(platform::Database& db, PickupCriterion criterion, const QString& text);
/// The message that reports takenUnpaid for a criterion.
QString takenUnpaidMessage(PickupCriterion criterion, double amount);

/// What a hand-over or a cancellation did.
struct ItemsOutcome {
    QList<qint64> done;
    /// Items whose state changed since they were listed (taken, cancelled or
    /// sent to the factory meanwhile): left as they are.
    QList<qint64> changed;
};

/// Hands the items over, in the given order, inside the caller's transaction:
/// frees each tag as its last item leaves, then marks the item taken with the
/// pickup date, the time and the operator.
ItemsOutcome handOver(platform::Database& db, const QList<qint64>& ids, const QDate& pickupDate);

/// Cancels one item in its own transaction: takes its points back from the
/// member, frees its tag when it is the last holder, refunds a paid item to the
/// paying card or in cash, and marks it cancelled. False (nothing written) when
/// the item is no longer listed at pickup.
bool cancelItem(platform::Database& db, qint64 id, const QDate& pickupDate);
/// cancelItem for each item in order; a failing item stops the run and its
/// error propagates, the items before it stay cancelled.
ItemsOutcome cancelItems(platform::Database& db, const QList<qint64>& ids, const QDate& pickupDate);

/// Moves the item to another tag in one transaction: the old tag is freed when
/// the item was its last holder, the new one is occupied. Refused when the item
/// has left the shop meanwhile.
void moveToTag(platform::Database& db, qint64 id, const QString& newTag);
/// Writes the storage place of one item.
void setStoragePlace(platform::Database& db, qint64 id, const QString& place);
/// Writes the customer name (or phone) of the whole ticket the item belongs to
/// (by running number; the item alone when it has none).
void setTicketCustomerName(platform::Database& db, qint64 id, const QString& name);
void setTicketPhone(platform::Database& db, qint64 id, const QString& phone);

/// The card balance message of the pop-up menu; empty when the card is unknown.
QString cardBalanceMessage(platform::Database& db, const QString& cardNumber);

/// The reminder text that the item is ready.
QString pickupReadySms(const QString& customerName, const QString& itemName);

}  // namespace orders
