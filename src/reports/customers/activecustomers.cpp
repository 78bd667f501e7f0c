#include "reports/customers/activecustomers.h"

#include "platform/helpers/numbers.h"

namespace reports {

std::optional<double> activeThreshold(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return 0.0;
    return platform::parseAmount(text);
}

platform::BoundQuery activeCustomersQuery(const QDate& from, const QDate& to, double threshold)
{
    // The total is compared once rounded to fen, so a total that only differs
    // from the threshold in the binary digits counts as equal, and stays out.
    return {QStringLiteral("SELECT 会员卡号, 顾客姓名, 联系电话, round(sum(价格), 2) AS 消费总金额 FROM 收衣明细 "
                           "WHERE 收衣日期 BETWEEN ? AND ? GROUP BY 会员卡号, 顾客姓名, 联系电话 "
                           "HAVING round(sum(价格), 2) > ? ORDER BY 会员卡号, 顾客姓名, 联系电话"),
            {from, to, threshold}};
}

platform::Rows activeCustomers(platform::Database& db, const QDate& from, const QDate& to, double threshold)
{
    const platform::BoundQuery q = activeCustomersQuery(from, to, threshold);
    return db.select(q.sql, q.params);
}

}  // namespace reports
