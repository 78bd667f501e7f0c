#pragma once
// The days a report or a record list covers.

#include <QDate>
#include <QString>

namespace common {

/// From and to, both days included, or every day.
struct Period {
    bool allDates = false;
    QDate from;
    QDate to;

    static Period days(const QDate& from, const QDate& to) { return {false, from, to}; }
    static Period everyDay() { return {true, {}, {}}; }
};

/// The name a saved report of the period is offered: the title, then the
/// days ("操作人员收款报表_2026-07-01至2026-09-30") or "全部日期".
inline QString periodFileName(const QString& title, const Period& period)
{
    const QString days = period.allDates ? QStringLiteral("全部日期")
                                         : period.from.toString(Qt::ISODate) + QStringLiteral("至") + period.to.toString(Qt::ISODate);
    return title + QLatin1Char('_') + days;
}

}  // namespace common
