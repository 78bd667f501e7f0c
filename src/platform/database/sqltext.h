#pragma once
// Text the operator types into a search box, turned into a LIKE pattern that
// matches it literally (or, where a list keeps them, with its wildcards).

#include <QString>
#include <QStringList>

namespace platform {

/// The escape clause that goes with every pattern from containsPattern.
inline const QString kLikeEscape = QStringLiteral(" ESCAPE '\\'");

/// A LIKE pattern matching text anywhere, with "%", "_" and "\" typed by the
/// operator matched literally (use with kLikeEscape).
QString containsPattern(const QString& text);

/// A LIKE pattern matching text anywhere, with "%" and "_" typed by the
/// operator keeping their wildcard meaning (use without an escape clause).
QString wildcardPattern(const QString& text);

/// "a LIKE ?1 ESCAPE '\' OR b LIKE ?1 ESCAPE '\' …" over the columns, for one
/// bound containsPattern; with an empty escape, for one wildcardPattern.
QString anyColumnLike(const QStringList& columns, const QString& parameter = QStringLiteral("?1"),
                      const QString& escape = kLikeEscape);

}  // namespace platform
