/*
 * Turns doubles into text or whole fen and back, passing values through 15-digit decimal text so
 * that binary noise does not decide a rounding. fitsInFen, roundToFen and spreadFen all rest on
 * toFen, and parseAmount narrows what parseNumber accepts. The parsers, toFen and spreadFen answer
 * nullopt for input they cannot use, while formatNumber and roundToFen turn a non-finite value
 * into zero.
 */
#include "platform/helpers/numbers.h"

#include <cmath>

namespace platform {

QString formatNumber(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    // Qt writes exponents as e+15 or e-05; the general format writes E15 and E-5.
    const int e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        const QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        QString sign;
        if (exponent.startsWith(QLatin1Char('-')))
            sign = QStringLiteral("-");
        if (exponent.startsWith(QLatin1Char('-')) || exponent.startsWith(QLatin1Char('+')))
            exponent.remove(0, 1);
        // One digit must stay: e-05 ends as E-5 and e+15 as E15.
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = mantissa + QLatin1Char('E') + sign + exponent;
    }
    return text;
}

std::optional<qint64> toFen(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Scale first, then clean the product through the 15-digit text, so 2.675
    // (stored as 2.67499999…) rounds to 268 fen the way a cashier reads it.
    const double cents = std::round(through15Digits(through15Digits(value) * 100.0));
    // Compared as doubles, before any conversion to an integer can overflow.
    if (!(std::fabs(cents) <= double(kMaxFen)))
        return std::nullopt;
    // Exact, since cents is whole here and within kMaxFen.
    return qint64(cents);
}

double fromFen(qint64 fen)
{
    const double r = double(fen) / 100.0;
    return r == 0.0 ? 0.0 : r;  // no negative zero
}

bool fitsInFen(double value) { return toFen(value).has_value(); }

double roundToFen(double value)
{
    if (!std::isfinite(value))
        return 0.0;
    if (const std::optional<qint64> fen = toFen(value))
        return fromFen(*fen);
    return value;  // far beyond the fen: nothing left to round
}

std::optional<QList<qint64>> spreadFen(const QList<double>& lineAmounts, qint64 totalFen)
{
    QList<qint64> lines;
    double running = 0;
    qint64 given = 0;
    for (qsizetype i = 0; i < lineAmounts.size(); ++i) {
        qint64 upTo = totalFen;
        if (i + 1 < lineAmounts.size()) {
            running = through15Digits(running + lineAmounts.at(i));
            const std::optional<qint64> fen = toFen(running);
            if (!fen)
                return std::nullopt;
            upTo = *fen;
        }
        lines << upTo - given;
        given = upTo;
    }
    return lines;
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

bool wholeDigitsWithinLimit(const QString& text)
{
    // Leading zeros count too, and other characters are passed over, so this does not check the
    // syntax.
    int digits = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('.'))
            break;
        if (c.isDigit())
            ++digits;
    }
    return digits <= kMaxWholeDigits;
}

std::optional<double> parseAmount(const QString& text)
{
    const QString t = text.trimmed();
    // An exponent would slip past the digit count: 1E23 has only three digits.
    if (t.contains(QLatin1Char('e'), Qt::CaseInsensitive) || !wholeDigitsWithinLimit(t))
        return std::nullopt;
    const auto v = parseNumber(t);
    // Ten digits can still round up to 1e10, as 9999999999.9999999999 does.
    if (!v || std::fabs(*v) >= 1e10)
        return std::nullopt;
    return v;
}

double through15Digits(double value)
{
    if (!std::isfinite(value))
        return value;
    return QString::number(value, 'g', 15).toDouble();
}

}  // namespace platform
