#pragma once
// Money and number text: one place for parsing, rounding and the general format.

#include <QString>
#include <optional>

namespace platform {

/// General number format: at most 15 significant digits, no trailing zeros,
/// "0" for zero (also for negative zero).
QString formatNumber(double value);
/// Rounds an amount to fen (two decimals), halves away from zero.
double roundToFen(double value);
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
