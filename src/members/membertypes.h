#pragma once
// Member types (会员类型): a name and the discount a new member of that type
// gets. Changing a type's discount rewrites every member of the type.

#include "platform/database/database.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace members {

/// The refusal of a discount outside (0, 10].
inline const QString kDiscountRange = QStringLiteral("折扣必须大于0或者小于等于10！");

/// The discount lists of the member-type dialogs (10 down to 0.5) and of the
/// recharge window (10 down to 5).
QStringList typeDiscountChoices();
QStringList rechargeDiscountChoices();

/// Reads a typed number. A text that is not a number gives the conversion
/// message in *error.
std::optional<double> readNumber(const QString& text, QString* error);
/// Reads a discount: a number above 0 and at most 10; otherwise *error holds
/// the conversion message or kDiscountRange.
std::optional<double> readDiscount(const QString& text, QString* error);

/// The distinct type names, in stored order.
QStringList memberTypeNames(platform::Database& db);
/// The discount of a type as text (general format), empty for an unknown type.
QString memberTypeDiscount(platform::Database& db, const QString& name);
/// True when a type with exactly this name exists.
bool memberTypeExists(platform::Database& db, const QString& name);
/// Every type with its row id (行号), in stored order.
platform::Rows memberTypes(platform::Database& db);

/// Adds a type (name trimmed by the caller). Throws on a name that exists.
void addMemberType(platform::Database& db, const QString& name, double discount);
/// Sets the type's discount and the discount of every member of the type,
/// all or nothing. Returns the number of members rewritten.
int changeMemberTypeDiscount(platform::Database& db, const QString& name, double discount);
/// Deletes exactly one type row; its members keep their type name and discount.
bool deleteMemberType(platform::Database& db, qint64 rowId);

}  // namespace members
