/*
 * Plugs the member-specific steps into SheetImportWindow. checkRows must run before writeRows,
 * because the members it parses are kept in members_ for the insert.
 */
#include "members/daorufrm.h"

#include "platform/helpers/seams.h"

namespace members {

Tdaoru::Tdaoru(QWidget* parent)
    : SheetImportWindow(QStringLiteral("Tdaoru"), QStringLiteral("导入会员档案"), QStringLiteral("会员档案"),
                        QStringLiteral("会员档案.xls"), parent)
{
}

QStringList Tdaoru::sheetColumns() const { return memberSheetColumns(); }

QString Tdaoru::checkRows(platform::Database& db, const platform::SheetTable& sheet)
{
    MemberSheetCheck check = checkMemberSheet(db, sheet);
    // Stored whatever the outcome; the returned refusal text carries the verdict.
    members_ = std::move(check.members);
    return check.refusal;
}

void Tdaoru::writeRows(platform::Database& db, const platform::ProgressFn& progress)
{
    insertImportedMembers(db, members_, seams::today(), progress);
}

QString Tdaoru::successText() const { return QStringLiteral("从EXCEL批量导入会员档案成功!"); }

bool openMemberImport(QWidget* parent)
{
    // exec blocks until the window closes, so a stack object is enough.
    Tdaoru window(parent);
    return window.exec() == QDialog::Accepted;
}

}  // namespace members
