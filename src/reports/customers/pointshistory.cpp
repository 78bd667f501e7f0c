/*
 * Builds the query behind the points ledger list and deletes a ledger row together with its effect
 * on the member's points. The list carries each row's rowid as 行号, and DeletePointsRow takes that
 * number, rereads the row inside a transaction, applies pointsDeletionRefusal to it and only then
 * writes.
 */
#include "reports/customers/pointshistory.h"

#include "members/memberledger.h"
#include "platform/database/sqltext.h"

namespace reports {

const QStringList& pointsSearchColumns()
{
    static const QStringList columns = {QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("增减原因"),
                                        QStringLiteral("备注")};
    return columns;
}

platform::BoundQuery pointsHistoryQuery(const PointsFilter& filter)
{
    // Conditions and parameters must be appended in step, because the marks are positional. A
    // search in 备注 over a range of days binds the pattern first, then from, then to.
    platform::BoundQuery q;
    QStringList where;
    if (filter.column) {
        // Only a column the box offers is ever named in the statement.
        if (!pointsSearchColumns().contains(*filter.column))
            throw platform::DbError(QStringLiteral("请在列表中选择要查询的项目！"));
        where << *filter.column + QStringLiteral(" LIKE ?") + platform::kLikeEscape;
        q.params << platform::containsPattern(filter.text);
    }
    if (!filter.period.allDates) {
        where << QStringLiteral("日期 BETWEEN ? AND ?");
        q.params << filter.period.from << filter.period.to;
    }
    // rowid is asked for by name because deletion needs it to identify the row.
    q.sql = QStringLiteral("SELECT rowid AS 行号, * FROM 流水记录");
    if (!where.isEmpty())
        q.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    q.sql += QStringLiteral(" ORDER BY 日期, 会员卡号, 会员姓名");
    return q;
}

// Only an exact match after trimming is refused; a reason that merely contains one of these texts
// passes.
QString pointsDeletionRefusal(const QString& reason)
{
    static const QList<std::pair<QString, QString>> refused = {
        {members::points::kIntake,
         QStringLiteral("对不起，收件产生的积分记录不可以删除，您可以在付件里进行撤单操作，撤单后自动产生该积分的负数记录！")},
        {members::points::kGoodsSale,
         QStringLiteral("对不起，商品销售产生的积分记录不可以删除，您可以在商品销售历史记录里进行商品销售记录删除操作，"
                        "删除后自动产生该积分的负数记录！")},
        {members::points::kGoodsReturn, QStringLiteral("对不起，商品退货产生的积分记录不可以删除！")},
        {members::points::kCancel, QStringLiteral("对不起，撤单产生的积分记录不可以删除！")},
    };
    const QString trimmed = reason.trimmed();
    for (const auto& [kind, message] : refused) {
        if (trimmed == kind)
            return message;
    }
    return {};
}

PointsRowDeletion DeletePointsRow(platform::Database& db, qint64 rowid)
{
    PointsRowDeletion done;
    db.runInTransaction([&] {
        // The row as it is now, not as the list showed it.
        const platform::Row row =
            db.selectOne(QStringLiteral("SELECT 会员卡号, 增减积分, 增减原因 FROM 流水记录 WHERE rowid = ?"), {rowid});
        // A row already gone is no error: the lambda ends and both flags stay false.
        if (row.size() == 0)
            return;
        const QString refusal = pointsDeletionRefusal(row.text(QStringLiteral("增减原因")));
        if (!refusal.isEmpty())
            throw platform::DbError(refusal);
        // A card that is no longer a member (or none at all) changes nobody.
        const QVariant card = row.value(QStringLiteral("会员卡号"));
        const bool member =
            db.scalar(QStringLiteral("SELECT count(*) FROM 会员信息 WHERE 会员卡号 = ?"), {card}).toLongLong() > 0;
        // The sign is reversed: deleting a row of 50 takes 50 off, and deleting one of -20 gives
        // 20 back. Sharing the transaction with the DELETE keeps balance and ledger in step.
        if (member)
            members::addToPoints(db, card.toString(), -row.number(QStringLiteral("增减积分")));
        db.exec(QStringLiteral("DELETE FROM 流水记录 WHERE rowid = ?"), {rowid});
        done.deleted = true;
        done.memberChanged = member;
    });
    return done;
}

}  // namespace reports
