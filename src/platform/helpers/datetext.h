#pragma once
// Date and time texts: ISO dates for date columns, the short date and long
// time formats of the counter, and the save stamps kept as text.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace platform {

/// "2026-03-05": the form of every date column.
QString isoDate(const QDate& date);
/// "2026-3-5": the short date format.
QString shortDate(const QDate& date);
/// "9:05:03": the long time format.
QString longTime(const QTime& time);
/// "2026-3-5 9:5:3": the save stamp kept as text.
QString saveStamp(const QDateTime& when);

/// Reads an ISO date ("2026-03-05"); an invalid QDate for anything else.
QDate parseIsoDate(const QString& text);
/// Reads a short date ("2026-3-5", also "2026-03-05"); invalid for anything else.
QDate parseShortDate(const QString& text);
/// Reads a long time ("9:05:03", also "09:05:03"); invalid for anything else.
QTime parseLongTime(const QString& text);

}  // namespace platform
