#pragma once
// Money and number text: one place for parsing, rounding and the general format.

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace platform {

/// General number format: at most 15 significant digits, no trailing zeros,
/// "0" for zero (also for negative zero).
QString formatNumber(double value);
/// The most fen an amount may count: fifteen digits. Beyond it a double no
/// longer keeps every fen and the general format no longer shows them.
inline constexpr qint64 kMaxFen = 999'999'999'999'999;
/// An amount in whole fen, halves away from zero (2.675 gives 268, as a
/// cashier reads it); nullopt when the amount is not finite or its fen do not
/// fit in kMaxFen. The program's one conversion to fen.
std::optional<qint64> toFen(double value);
/// Whole fen back to yuan (two decimals).
double fromFen(qint64 fen);
/// True when toFen(value) has a value.
bool fitsInFen(double value);
/// Rounds an amount to fen (two decimals), halves away from zero: fromFen(toFen(value));
/// 0 for a value that is not finite, the value itself where fen no longer fit.
double roundToFen(double value);
/// Spreads a total charged in fen over the lines it was made from: each line
/// takes what its amount adds to the rounded running sum, the last line the
/// rest, so the lines add up exactly to totalFen. Nullopt when a running sum
/// does not fit in fen.
std::optional<QList<qint64>> spreadFen(const QList<double>& lineAmounts, qint64 totalFen);
/// Parses a whole-text number ("12", "-3.5", " 7 "); nullopt for anything else.
std::optional<double> parseNumber(const QString& text);
/// The most digits an amount, price or quantity may have before the point:
/// nothing a shop can mean is larger, and beyond it a double loses the fen.
inline constexpr int kMaxWholeDigits = 10;
/// True when text has at most kMaxWholeDigits digits before its point.
bool wholeDigitsWithinLimit(const QString& text);
/// Parses an amount, price or quantity given by the operator: parseNumber,
/// but nullopt for an exponent ("1E+23") or more than kMaxWholeDigits digits
/// before the point.
std::optional<double> parseAmount(const QString& text);
/// Round-trips a value through the 15-digit text, as line prices are kept.
double through15Digits(double value);

}  // namespace platform
