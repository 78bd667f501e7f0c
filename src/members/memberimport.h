#pragma once
// The member import: checks of a member workbook's rows and the inserts of
// the new members, all validated first and then written in one transaction.

#include "platform/database/sheetimport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace platform {
class Database;
}

namespace members {

/// The column titles a member workbook must hold in row 1.
const QStringList& memberSheetColumns();

/// One member as the sheet gives it, every text trimmed.
struct ImportedMember {
    QString cardNumber;
    QString name;
    QString idNumber;
    QString phone;
    QString address;
    QString memberType;
    QString password;
    double discount = 10;  ///< 10 when the cell is empty
    double balance = 0;    ///< 0 when the cell is empty; in fen
};

struct MemberSheetCheck {
    /// What the operator is told when the sheet is refused; empty when it may be imported.
    QString refusal;
    /// The members to add, in sheet order (rows without a card number left out).
    QVector<ImportedMember> members;
};

/// Checks every row before anything is written: card numbers repeated in the
/// sheet, already held by a member or listed as lost (letter case ignored),
/// discounts outside (0, 10] and balances that are not amounts.
MemberSheetCheck checkMemberSheet(platform::Database& db, const platform::SheetTable& sheet);

/// Adds the members with today as their start date. Run it in a transaction.
void insertImportedMembers(platform::Database& db, const QVector<ImportedMember>& members, const QDate& today,
                           const platform::ProgressFn& progress = {});

}  // namespace members
