#include "platform/numbers.h"

#include <cmath>

namespace platform {

QString formatNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    if (text == QLatin1String("-0"))
        return QStringLiteral("0");
    // Qt writes exponents as e+15; the general format of the shop writes E15.
    if (text.contains(QLatin1Char('e'))) {
        text.replace(QLatin1String("e+"), QLatin1String("E"));
        text.replace(QLatin1Char('e'), QLatin1Char('E'));
    }
    return text;
}

double roundToFen(double value)
{
    if (!std::isfinite(value))
        return 0.0;
    // Go through the 15-digit text first so 2.675 stored as 2.67499999 still
    // rounds the way a cashier reads it.
    const double clean = through15Digits(value);
    double r = std::round(clean * 100.0) / 100.0;
    if (r == 0.0)
        r = 0.0;  // no negative zero
    return r;
}

std::optional<double> parseNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double through15Digits(double value)
{
    return QString::number(value, 'g', 15).toDouble();
}

}  // namespace platform
