/*
 * Turns dates and times into fixed text forms and back, whatever the locale. Formatters give an
 * empty string for an invalid value. Parsers trim the input, match its whole shape, then leave the
 * range check to QDate or QTime.
 */
#include "platform/helpers/datetext.h"

#include <QRegularExpression>

namespace platform {

namespace {

// Formats with fixed ASCII digits, whatever the locale.
QString pad(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

}  // namespace

QString isoDate(const QDate& date)
{
    if (!date.isValid())
        return {};
    // The widths are minimums: year 12026 keeps five digits, which parseIsoDate does not accept.
    return pad(date.year(), 4) + QLatin1Char('-') + pad(date.month(), 2) + QLatin1Char('-') + pad(date.day(), 2);
}

QString shortDate(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QString::number(date.year()) + QLatin1Char('-') + QString::number(date.month()) + QLatin1Char('-')
           + QString::number(date.day());
}

// The hour is not padded, so these texts do not sort by time: "10:00:00" comes before "9:05:03".
QString longTime(const QTime& time)
{
    if (!time.isValid())
        return {};
    return QString::number(time.hour()) + QLatin1Char(':') + pad(time.minute(), 2) + QLatin1Char(':')
           + pad(time.second(), 2);
}

QString saveStamp(const QDateTime& when)
{
    if (!when.isValid())
        return {};
    const QTime t = when.time();
    // Milliseconds are dropped. Split at the space, the halves can be read by parseShortDate and
    // parseLongTime, which takes one-digit minutes and seconds.
    return shortDate(when.date()) + QLatin1Char(' ') + QString::number(t.hour()) + QLatin1Char(':')
           + QString::number(t.minute()) + QLatin1Char(':') + QString::number(t.second());
}

QDate parseIsoDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    // "2026-02-30" passes the pattern, but QDate makes it invalid.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QDate parseShortDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QTime parseLongTime(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2}):(\\d{1,2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    // "24:00:00" likewise matches yet gives an invalid QTime.
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

}  // namespace platform
