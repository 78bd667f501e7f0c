/*
 * Checks, adds, lists and deletes rows of the 业务员 table through the shared database object. The
 * check returns a reason code, and the insert turns that reason into the text of the exception it
 * throws.
 */
#include "admin/salespeople.h"

#include <stdexcept>

namespace admin {

QString salespersonCheckText(SalespersonCheck check)
{
    switch (check) {
    case SalespersonCheck::Ok: return {};
    case SalespersonCheck::EmptyName: return QStringLiteral("业务员不能为空！");
    case SalespersonCheck::DuplicateName: return QStringLiteral("此业务员已经存在！");
    }
    return {};
}

SalespersonCheck checkNewSalesperson(const QString& name)
{
    if (name.isEmpty())
        return SalespersonCheck::EmptyName;
    // Stored names are trimmed too, so a row holding " 王" still blocks a new "王".
    if (!platform::db().scalar(QStringLiteral("SELECT 1 FROM 业务员 WHERE trim(业务员) = ? LIMIT 1"), {name}).isNull())
        return SalespersonCheck::DuplicateName;
    return SalespersonCheck::Ok;
}

void insertSalesperson(const QString& name)
{
    // The check runs again on the trimmed name, so callers that skipped it get an exception, not a
    // second row.
    const SalespersonCheck check = checkNewSalesperson(name.trimmed());
    if (check != SalespersonCheck::Ok)
        throw std::runtime_error(salespersonCheckText(check).toStdString());
    platform::db().exec(QStringLiteral("INSERT INTO 业务员 (业务员) VALUES (?)"), {name.trimmed()});
}

platform::Rows salespeople()
{
    return platform::db().select(QStringLiteral("SELECT rowid AS 行号, 业务员 FROM 业务员 ORDER BY rowid"));
}

bool deleteSalesperson(qint64 rowId)
{
    return platform::db().exec(QStringLiteral("DELETE FROM 业务员 WHERE rowid = ?"), {rowId}) == 1;
}

}  // namespace admin
