#pragma once
// The active customers: those whose garments taken in over a range of days
// add up to more than a threshold. No widgets here.

#include "platform/database/database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace reports {

/// The threshold as typed: blanks at the ends removed, empty reading as 0;
/// nothing when it is not a number.
std::optional<double> activeThreshold(const QString& typed);

/// One row per card number, name and phone together whose lines taken in
/// from..to (both days included) sum, in 价格 and rounded to fen, to more
/// than threshold. Every line counts: members and walk-ins, paid or not,
/// taken or not, cancelled or not. Ordered by card, name and phone.
platform::BoundQuery activeCustomersQuery(const QDate& from, const QDate& to, double threshold);

/// Reads the rows of activeCustomersQuery.
platform::Rows activeCustomers(platform::Database& db, const QDate& from, const QDate& to, double threshold);

}  // namespace reports
