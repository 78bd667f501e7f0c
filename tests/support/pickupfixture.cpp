/*
 * Puts a counter's starting state into the database and turns what is there afterwards into plain
 * strings, lists and row numbers that a test can compare in one step. The writers go straight to
 * the tables with SQL, so no rule of the order windows is applied to the rows.
 */
#include "pickupfixture.h"

#include "shoprows.h"

namespace testing::pickup {

void addItem(platform::Database& db, const Item& i)
{
    // The discount is fixed at 10 and the quantity at 1, so the three price columns all take the
    // same total; points go into 优惠.
    db.exec(QStringLiteral(
                "INSERT INTO 收衣明细 (id, 收衣单号, 流水号, 会员卡号, 顾客姓名, 联系电话, 顾客类型, 服务项目, 服装类型, 服装颜色, "
                "衣架, 折前价格, 折扣, 价格, 数量, 总价格, 优惠, 付款情况, 付款卡号, 付款姓名, 取走, 撤单标志, 备注2, "
                "收衣日期, 收衣时间, 收衣经手人) VALUES (?, ?, ?, ?, ?, ?, ?, '洗衣服务', '衬衫', '白色', ?, ?, 10, ?, 1, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, '8:30:00', '0002')"),
            {i.id, i.ticket, i.running.isEmpty() ? QStringLiteral("R%1").arg(i.ticket) : i.running, i.card, i.name,
             i.phone, i.customerType, i.tag, i.total, i.total, i.total, i.points, i.paid, i.payerCard, i.payerName,
             i.taken ? 1 : 0, i.cancelled, i.factory, i.date});
}

void addMember(platform::Database& db, const QString& card, double balance, double points, const QString& password)
{
    // The qualifier is needed: this function's own name hides the one in the outer namespace.
    testing::addMember(db, {.card = card, .name = QStringLiteral("李四"), .phone = QStringLiteral("13900000000"),
                            .balance = balance, .points = points, .password = password});
}

QString tagFlags(platform::Database& db, const QString& tag)
{
    const platform::Row r = db.selectOne(QStringLiteral("SELECT 状态1, 状态2 FROM 鞋牌 WHERE 鞋牌 = ?"), {tag});
    // A tag with only its first flag set reads "10", so a half-done change shows.
    return QString::number(r.integer(QStringLiteral("状态1"))) + QString::number(r.integer(QStringLiteral("状态2")));
}

QList<qint64> ids(const platform::Rows& rows)
{
    QList<qint64> out;
    for (const platform::Row& r : rows)
        out << r.integer(QStringLiteral("id"));
    return out;
}

// Rows keep the query's order, so a query without ORDER BY gives no dependable list.
QStringList rowsOf(platform::Database& db, const QString& sql)
{
    QStringList out;
    for (const platform::Row& r : db.select(sql)) {
        QStringList cells;
        for (int c = 0; c < r.size(); ++c)
            cells << r.text(r.columns().at(c));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

int rowWithId(orders::TickList* list, qint64 id)
{
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->rowId(row) == id)
            return row;
    return -1;
}

}  // namespace testing::pickup
