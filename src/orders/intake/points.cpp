#include "orders/intake/points.h"

#include "platform/database/database.h"
#include "platform/helpers/numbers.h"

#include <cmath>

namespace orders {

PointsRule readPointsRule(platform::Database& db)
{
    const platform::Row row = db.selectOne(QStringLiteral("SELECT 积分比例, 方式 FROM 会员参数 ORDER BY rowid LIMIT 1"));
    if (row.size() == 0)
        return PointsRule{0, 1};
    return PointsRule{row.number(QStringLiteral("积分比例")), static_cast<int>(row.integer(QStringLiteral("方式")))};
}

QString PointsForAmount(const QString& amount, const PointsRule& rule)
{
    const auto value = platform::parseNumber(amount);
    if (!value || !(rule.ratio > 0) || !std::isfinite(rule.ratio))
        return QStringLiteral("0");
    // The quotient is taken through its general-format text first, as the
    // screen shows it, then rounded or cut to a whole number.
    const double quotient = platform::parseNumber(platform::formatNumber(*value / rule.ratio)).value_or(0);
    double whole;
    if (rule.mode == 1) {
        // Nearest whole number with halves to even; the tiny nudge first
        // makes an exact .5 go up.
        const double x = quotient + 0.0000000001;
        whole = std::round(x);
        if (std::fabs(x - std::trunc(x)) == 0.5)
            whole = 2.0 * std::round(x / 2.0);
    } else {
        whole = std::trunc(quotient);
    }
    return platform::formatNumber(whole);
}

QString PointsForAmount(platform::Database& db, const QString& amount)
{
    return PointsForAmount(amount, readPointsRule(db));
}

}  // namespace orders
