#pragma once
// Salesperson performance: the four totals per salesperson (garments taken
// in, new cards, recharges of existing cards, goods sold) and the rows behind
// each, under one filter of dates and salesperson.

#include "common/period.h"
#include "platform/database/database.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace reports {

/// The four kinds of business the report totals.
enum class PerformanceKind {
    Intake,    ///< 收衣明细.价格 of the lines not cancelled
    NewCards,  ///< 充值记录.充值金额 of the first recharges (新卡)
    OldCards,  ///< 充值记录.充值金额 of the other recharges and top-ups
    Goods,     ///< 商品销售记录.折后金额 of every sale line
};

/// The report's filter: all dates or the days from..to (both included), all
/// salespeople or the one named exactly.
struct PerformanceFilter {
    common::Period period = common::Period::everyDay();
    bool allSalespeople = true;
    QString salesperson;
};

/// The totals per salesperson: one row per salesperson with 业务员 and
/// 总金额 (and 新卡 for the recharges), in the order the database returns.
platform::BoundQuery summaryQuery(PerformanceKind kind, const PerformanceFilter& filter);
/// The rows behind the totals, every column, by date.
platform::BoundQuery detailQuery(PerformanceKind kind, const PerformanceFilter& filter);

/// One kind's totals as the report shows them: 业务员 and 总金额 rounded to
/// fen (新卡 too for the recharges).
platform::Rows salespersonTotals(platform::Database& db, PerformanceKind kind, const PerformanceFilter& filter);

/// The names of the 业务员 table, ordered by name.
QStringList salespersonNames(platform::Database& db);

/// The box's text without leading and trailing blanks and control characters.
QString trimmedSalesperson(const QString& text);

}  // namespace reports
