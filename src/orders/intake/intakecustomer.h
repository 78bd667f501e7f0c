#pragma once
// Finding the intake screen's customer: members by a live search, walk-in
// customers by their past tickets, and a customer's past items to copy.

#include "platform/database/database.h"

#include <QString>

namespace orders {

/// Member rows (every column) whose card number, name or phone contains the
/// trimmed text, in stored order; an empty text lists every member.
platform::Rows searchMemberRows(platform::Database& db, const QString& text);

/// WalkInQuickSearch: the statement of the distinct name and phone pairs of
/// 收衣明细 whose name or phone contains the trimmed text anywhere (an empty
/// text: every pair), ordered by name and phone so that a list reads it a
/// page at a time, each page after the last one by that order. Reads the
/// kept table of pairs, not the lines.
platform::BoundQuery walkInSearch(platform::Database& db, const QString& text);

/// What the walk-in list reads ahead before the first key: every kept pair
/// counted, which brings the pages each key reads into the list's cache.
/// Empty for a file without the kept pairs (the lines are too many to read
/// ahead: the list's connection is only opened).
platform::BoundQuery walkInReadAhead(platform::Database& db);

/// The phone of the newest item of a walk-in name ("" when none).
QString lastPhoneForName(platform::Database& db, const QString& name);
/// The name of the newest item of a phone ("" when none).
QString lastNameForPhone(platform::Database& db, const QString& phone);

/// A customer's uncancelled past items, newest first: a member's by card;
/// a walk-in customer's by name or by phone, an empty name or phone taking
/// no part (both empty: none).
platform::Rows pastItems(platform::Database& db, bool member, const QString& cardNumber, const QString& name,
                         const QString& phone);

}  // namespace orders
