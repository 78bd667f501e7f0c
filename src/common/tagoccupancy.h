#pragma once
// The one place that changes the state of a tag in 鞋牌, and the rows of the pool.
//   free:     状态1 = 0, 状态2 = 0
//   reserved: 状态1 = 1, 状态2 = 0  (on a line of the intake being entered)
//   occupied: 状态1 = 1, 状态2 = 1  (carried by a saved item not taken or cancelled)
// States change by tag text (every row with that text), never by id.
// Callers run these inside their own transaction where they have one.

#include <QString>

namespace platform {
class Database;
}

namespace common {

/// The one test for "this item is still in the shop" (not taken, not
/// cancelled), for every query over 收衣明细 that needs it.
inline const QString kItemInShop = QStringLiteral("取走 = 0 AND 撤单标志 = '否'");

class TagOccupancy {
public:
    /// Frees the tag when at most one untaken, uncancelled item carries it.
    /// Run it while the leaving item still counts (before marking it).
    static void releaseTagIfLast(platform::Database& db, const QString& tag);
    /// A line with this tag was added to the ticket being entered.
    static void reserve(platform::Database& db, const QString& tag);
    /// A line with this tag was deleted: free it unless a saved item occupies it.
    static void unreserve(platform::Database& db, const QString& tag);
    /// A saved item now hangs on this tag.
    static void occupy(platform::Database& db, const QString& tag);
    /// Free unless occupied (an item taken away at once).
    static void freeUnlessOccupied(platform::Database& db, const QString& tag);
    /// Intake screen shown: every reservation is dropped, occupied tags stay.
    static void dropAllReservations(platform::Database& db);
    /// End of an intake save: reservations of lines not saved are freed.
    static void releaseUnsavedReservations(platform::Database& db);
    /// Manual reset of one tag, whatever its state.
    static void setFree(platform::Database& db, const QString& tag);

    // The pool itself (tag window and batch add).
    /// Adds one tag to the pool, free. A text already in the pool gets one more row.
    static void addFree(platform::Database& db, const QString& tag);
    /// True when the pool holds a row with exactly this text.
    static bool inPool(platform::Database& db, const QString& tag);
    /// Renames a tag: the untaken items on it (cancelled ones included) follow,
    /// taken items keep the old text; the flags stay. Run it in a transaction.
    static void rename(platform::Database& db, const QString& oldTag, const QString& newTag);
    /// Deletes one row of the pool by id, whatever its state; items keep their text.
    static int removeRow(platform::Database& db, qint64 id);
    /// Empties the pool.
    static void removeAll(platform::Database& db);
};

}  // namespace common
