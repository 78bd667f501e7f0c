/*
 * Turns typed cash book entries into signed rows of 日常支出记录, reads them back and deletes them. An
 * entry is trimmed, then checked, and SaveCashBookEntry stores it with the sign that signedAmount
 * gives. Income and expense share one table and one amount column, so the sign alone tells them
 * apart, and the kind filter relies on that. Saving and deleting both pair the book change with a
 * RecordPayment call inside one runInTransaction, so the book and the ledger move together.
 */
#include "reports/cashbook/cashbook.h"

#include "members/memberledger.h"
#include "platform/helpers/numbers.h"

namespace reports {

CashBookEntry trimmed(const CashBookEntry& e)
{
    return CashBookEntry{e.income, e.amount.trimmed(), e.payer.trimmed(), e.handledBy.trimmed(), e.description.trimmed()};
}

std::optional<CashBookEntryProblem> checkCashBookEntry(const CashBookEntry& e)
{
    using Field = CashBookEntryProblem::Field;
    if (e.amount.isEmpty())
        return CashBookEntryProblem{Field::Amount, QStringLiteral("请填写金额！")};
    if (e.payer.isEmpty())
        return CashBookEntryProblem{Field::Payer, QStringLiteral("请填写提款人/交款人！")};
    // The kind gives the sign: the amount is digits with at most one point,
    // nothing else (a pasted "-5", "+5", "1e3" or text is refused).
    bool plain = e.amount.count(QLatin1Char('.')) <= 1;
    // QChar::isDigit also accepts digits of other scripts, so the limit of 128 refuses a
    // full-width "５" (U+FF15).
    for (const QChar c : e.amount)
        plain = plain && ((c.isDigit() && c.unicode() < 128) || c == QLatin1Char('.'));
    if (!plain || !platform::parseAmount(e.amount))
        return CashBookEntryProblem{Field::Amount, QStringLiteral("请填写正确的金额！")};
    return std::nullopt;
}

double signedAmount(const CashBookEntry& e)
{
    const double amount = platform::roundToFen(platform::parseAmount(e.amount).value_or(0.0));
    // A typed "12.50" is stored as 12.5 for income and as -12.5 for an expense.
    return e.income ? amount : platform::roundToFen(-amount);
}

void SaveCashBookEntry(platform::Database& db, const CashBookEntry& e, const members::LedgerStamp& stamp)
{
    // The check runs again here, before the transaction opens, so a caller that skipped it gets a
    // DbError and nothing is written.
    if (const auto problem = checkCashBookEntry(e))
        throw platform::DbError(problem->message);
    const double amount = signedAmount(e);
    db.runInTransaction([&] {
        db.exec(QStringLiteral("INSERT INTO 日常支出记录 (支出金额, 提款人, 经手人, 支出说明, 日期, 时间) VALUES (?, ?, ?, ?, ?, ?)"),
                {amount, e.payer, e.handledBy, e.description, stamp.date, stamp.time});
        members::RecordPayment(db, {members::payment::cashBook(e.description), amount}, stamp);
    });
}

QStringList cashBookValues(platform::Database& db, CashBookColumn column)
{
    const QString name = column == CashBookColumn::Payer       ? QStringLiteral("提款人")
                         : column == CashBookColumn::HandledBy ? QStringLiteral("经手人")
                                                               : QStringLiteral("支出说明");
    QStringList values;
    // A column name cannot be a bound parameter, so it is put into the SQL text; it comes from the
    // three literals above, not from input.
    for (const platform::Row& row : db.select(
             QStringLiteral("SELECT DISTINCT %1 AS v FROM 日常支出记录 WHERE ifnull(%1, '') <> '' ORDER BY 1").arg(name)))
        values << row.text(QStringLiteral("v"));
    return values;
}

platform::BoundQuery cashBookQuery(const CashBookFilter& f)
{
    QStringList where;
    platform::BoundQuery q;
    // Each condition with a placeholder appends its parameters at once, so their order matches the
    // question marks. A period plus a payer gives three marks and the values from, to, payer.
    if (!f.period.allDates) {
        where << QStringLiteral("日期 BETWEEN ? AND ?");
        q.params << f.period.from << f.period.to;
    }
    // An amount of exactly 0 belongs to both kinds.
    if (f.kind == CashBookFilter::Kind::Income)
        where << QStringLiteral("支出金额 >= 0");
    else if (f.kind == CashBookFilter::Kind::Expense)
        where << QStringLiteral("支出金额 <= 0");
    if (f.description) {
        where << QStringLiteral("ifnull(支出说明, '') = ? COLLATE NOCASE");
        q.params << *f.description;
    }
    if (f.payer) {
        where << QStringLiteral("ifnull(提款人, '') = ? COLLATE NOCASE");
        q.params << *f.payer;
    }
    // 行号 carries the rowid that DeleteCashBookEntry takes. The final rowid in the ordering settles
    // ties between rows of the same person and date.
    q.sql = QStringLiteral("SELECT rowid AS 行号, * FROM 日常支出记录")
            + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")))
            + QStringLiteral(" ORDER BY 提款人, 日期, rowid");
    return q;
}

bool DeleteCashBookEntry(platform::Database& db, qint64 rowId, const members::LedgerStamp& stamp)
{
    bool deleted = false;
    db.runInTransaction([&] {
        const platform::Row row =
            db.selectOne(QStringLiteral("SELECT 支出金额 FROM 日常支出记录 WHERE rowid = ?"), {rowId});
        if (row.size() == 0)
            return;
        // A stored expense of -30 gets a ledger row of +30, an income of 30 one of -30.
        members::RecordPayment(
            db, {members::payment::kCashBookDeleted, platform::roundToFen(-row.number(QStringLiteral("支出金额")))}, stamp);
        // The ledger row is already written at this point, so a count other than 1 must throw: a
        // plain return would let the transaction keep it.
        if (db.exec(QStringLiteral("DELETE FROM 日常支出记录 WHERE rowid = ?"), {rowId}) != 1)
            throw platform::DbError(QStringLiteral("该记录已不存在，删除已取消！"));
        deleted = true;
    });
    return deleted;
}

}  // namespace reports
