#pragma once
// Operators and their rights in 操作员: the checks and writes behind the
// operators list, the new and edit windows and the own-password window.

#include "platform/database/database.h"

#include <QList>
#include <QSet>
#include <QString>

namespace admin {

/// The administrator's code; never listed, edited or deleted here.
inline const QString kAdministratorCode = QStringLiteral("0001");

/// One right as the operator windows show it: the check box number (its
/// place on screen), the column of 操作员 it is stored in, and its caption.
struct RightBox {
    int box;
    int column;
    QString caption;
};

/// The 33 rights in check box order (there is no box 29; boxes 8, 27 and 28
/// store into columns 27, 28 and 29).
const QList<RightBox>& operatorRightBoxes();
/// The column a check box stores into; 0 for a box number that does not exist.
int rightColumnForBox(int box);
/// The right columns these windows write ("1" to "7" and "9" to "34").
QList<int> writableRightColumns();

/// What stops an operator from being saved.
enum class OperatorCheck { Ok, EmptyCode, DuplicateCode, PasswordMismatch };
/// The message shown for a failed check (empty for Ok).
QString operatorCheckText(OperatorCheck check);

/// True when an operator with this code exists (letter case of A-Z ignored,
/// as the login picks codes that way).
bool operatorCodeExists(const QString& code);

/// Checks a new operator: code already trimmed, passwords compared exactly.
OperatorCheck checkNewOperator(const QString& code, const QString& password, const QString& repeat);
/// Inserts an operator with the granted right columns; the password is
/// stored hashed. Throws on a duplicate code or a database error.
void insertOperator(const QString& code, const QString& name, const QString& password, const QSet<int>& columns);

/// Checks an edited operator. Both password boxes empty means "unchanged".
OperatorCheck checkEditedOperator(const QString& code, const QString& password, const QString& repeat);
/// Updates name, rights and, when password is not empty, the password of
/// an existing operator. Throws when the operator is the administrator or
/// no longer exists, or on a database error.
void updateOperator(const QString& code, const QString& name, const QString& password, const QSet<int>& columns);

/// Deletes one operator by code; refuses the administrator. True when a row went.
bool deleteOperator(const QString& code);

/// Every operator but the administrator, in code order.
platform::Rows listedOperators();

/// The operator's row (empty when there is none).
platform::Row operatorRow(const QString& code);

/// The granted writable right columns of an operator.
QSet<int> storedRightColumns(const QString& code);

/// Outcome of changing one's own password.
enum class OwnPasswordCheck { Changed, WrongOldPassword, NewPasswordsDiffer };
/// Checks the old password against the stored hash and, when both new boxes
/// agree, stores the new one hashed. Throws on a database error or when the
/// operator's row is missing.
OwnPasswordCheck changeOwnPassword(const QString& code, const QString& oldPassword, const QString& newPassword,
                                   const QString& confirm);

}  // namespace admin
