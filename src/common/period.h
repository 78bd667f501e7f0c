#pragma once
// The days a report or a record list covers.

#include <QDate>

namespace common {

/// From and to, both days included, or every day.
struct Period {
    bool allDates = false;
    QDate from;
    QDate to;

    static Period days(const QDate& from, const QDate& to) { return {false, from, to}; }
    static Period everyDay() { return {true, {}, {}}; }
};

}  // namespace common
