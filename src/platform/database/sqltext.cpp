/*
 * Builds LIKE conditions from typed text: the pattern is made to be bound as a parameter, while
 * column names go into the SQL as they stand.
 */
#include "platform/database/sqltext.h"

namespace platform {

QString containsPattern(const QString& text)
{
    // "50%" becomes "%50\%%": only the outer signs, added last, still act as wildcards.
    QString escaped = text;
    // The escape character itself first, so the escapes added next stay single.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString wildcardPattern(const QString& text) { return QLatin1Char('%') + text + QLatin1Char('%'); }

QString anyColumnLike(const QStringList& columns, const QString& parameter, const QString& escape)
{
    QStringList terms;
    for (const QString& column : columns)
        terms << column + QStringLiteral(" LIKE ") + parameter + escape;
    return terms.join(QStringLiteral(" OR "));
}

}  // namespace platform
