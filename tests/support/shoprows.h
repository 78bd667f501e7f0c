#pragma once
// The rows tests write into the shop's tables by hand, and the figures they
// read back: one place for each, so a test names only what its story needs.

#include "platform/database/database.h"

#include <QString>
#include <QVariant>

namespace testing {

/// A member card row. What a test leaves out is stored as the table's
/// default (null text, discount 10, no balance, no points).
struct Member {
    QString card{};
    QVariant name{};
    QVariant phone{};
    QVariant type{};
    double discount = 10;
    double balance = 0;
    double points = 0;
    QVariant password{};
    QVariant idNumber{};
    QVariant address{};
    QVariant startDate{};
    QVariant referrer{};
};
void addMember(platform::Database& db, const Member& member);

/// n garment lines over 2024 (ids 1..n), with prices in fen, some negative
/// (refunds), and quantities of 1 to 3: many rows with known sums.
void addGarmentLines(platform::Database& db, int n);

/// A tag of the tag pool, free or occupied (both of its flags set).
void addTag(platform::Database& db, const QString& tag, bool occupied);

/// The first column of the first row as a whole number or a number (0 when there is no row).
int intOf(platform::Database& db, const QString& sql, const platform::Params& params = {});
double numberOf(platform::Database& db, const QString& sql, const platform::Params& params = {});
/// The rows of a table.
int rowsIn(platform::Database& db, const QString& table);

/// A member's balance and points as stored.
double balanceOf(platform::Database& db, const QString& card);
double pointsOf(platform::Database& db, const QString& card);
/// The stock of a goods item as stored.
double stockOf(platform::Database& db, const QString& code);

}  // namespace testing
