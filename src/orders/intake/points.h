#pragma once
// Points an amount earns under the shop's points parameters (会员参数).

#include <QString>

namespace platform {
class Database;
}

namespace orders {

/// The single row of 会员参数 as the points rule reads it.
struct PointsRule {
    double ratio = 0;  ///< 积分比例: yuan per point; 0 or less means points are off
    int mode = 1;      ///< 方式: 1 rounds, anything else cuts
};

/// Reads 会员参数; a missing row reads as points switched off.
PointsRule readPointsRule(platform::Database& db);

/// Points for an amount, as a whole number in text: amount ÷ ratio, rounded
/// (a half goes up) when mode is 1, else cut towards zero. "0" when points
/// are off (ratio 0 or less) or the amount is empty or not a number.
QString PointsForAmount(const QString& amount, const PointsRule& rule);
/// The same with the rule read from the database now.
QString PointsForAmount(platform::Database& db, const QString& amount);

}  // namespace orders
