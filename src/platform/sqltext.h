#pragma once
// Text the operator types into a search box, turned into a LIKE pattern that
// matches it literally.

#include <QString>
#include <QStringList>

namespace platform {

/// The escape clause that goes with every pattern from containsPattern.
inline const QString kLikeEscape = QStringLiteral(" ESCAPE '\\'");

/// A LIKE pattern matching text anywhere, with "%", "_" and "\" typed by the
/// operator matched literally (use with kLikeEscape).
QString containsPattern(const QString& text);

/// "a LIKE ?1 ESCAPE '\' OR b LIKE ?1 ESCAPE '\' …" over the columns, for one
/// bound containsPattern.
QString anyColumnLike(const QStringList& columns, const QString& parameter = QStringLiteral("?1"));

}  // namespace platform
