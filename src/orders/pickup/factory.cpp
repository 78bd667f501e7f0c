/*
 * Moves items between the shop and an outside factory by changing 备注2 from kNotSent to kSent and
 * then to kReturned. An item's hand-off line is built once, when it is sent, and stored with the
 * batch stamp and its number, so factoryBatch reads stored text instead of building it again. Both
 * state changes check the current state and throw on a mismatch. They open no transaction, so the
 * caller needs one to undo the items already changed.
 */
#include "orders/pickup/factory.h"

#include "common/settingkeys.h"
#include "common/tagoccupancy.h"
#include "orders/pickup/pickup.h"
#include "platform/helpers/datetext.h"

namespace orders {

namespace {

// Through the index of the items still in the shop, in its intake-date order:
// the planner without statistics would as soon walk the lines not cancelled.
const QString kColumns = QStringLiteral(
    "SELECT id, 收衣单号, 收衣日期, 会员卡号, 顾客姓名, 联系电话, 服装类型, 服装颜色, 品牌, 服务项目, 备注, 附件, "
    "折前价格, 折扣, 价格, 数量, 总价格 FROM 收衣明细 INDEXED BY 收衣明细_在店_收衣日期 WHERE ");

}  // namespace

// SQLite rejects a statement whose INDEXED BY index it cannot use, so the in-shop condition must
// stay in each query built on kColumns.
platform::Rows factoryList(platform::Database& db, bool returnMode, const std::optional<QDate>& from,
                           const std::optional<QDate>& to)
{
    QString sql = kColumns + common::kItemInShop + QStringLiteral(" AND 备注2 = ?");
    platform::Params params{returnMode ? kSent : kNotSent};
    // The range applies only when both dates are given, and BETWEEN includes both ends; a single
    // date is ignored.
    if (from && to) {
        sql += QStringLiteral(" AND 收衣日期 BETWEEN ? AND ?");
        params << platform::isoDate(*from) << platform::isoDate(*to);
    }
    return db.select(sql + QStringLiteral(" ORDER BY 收衣日期, id"), params);
}

FactoryLineParts FactoryLineParts::read()
{
    FactoryLineParts p;
    p.card = common::settingIsYes(QStringLiteral("转会员卡号"));
    p.name = common::settingIsYes(QStringLiteral("转顾客姓名"));
    p.colour = common::settingIsYes(QStringLiteral("转颜色"));
    p.brand = common::settingIsYes(QStringLiteral("转品牌"));
    p.defects = common::settingIsYes(QStringLiteral("转瑕疵"));
    p.accessories = common::settingIsYes(QStringLiteral("转附件"));
    p.listPrice = common::settingIsYes(QStringLiteral("转折前价格"));
    p.discount = common::settingIsYes(QStringLiteral("转折扣"));
    return p;
}

QString factoryLine(int n, const platform::Row& item, const FactoryLineParts& parts)
{
    QString line = QString::number(n) + QStringLiteral("：");
    // A part is left out when it is switched off or blank, label included. With n = 2, 衬衫, 水洗,
    // quantity "1", total "15" and the rest blank, the line is "2：物品：衬衫；服务：水洗；数量：1；总价：15；".
    const auto add = [&](const char* label, const char* column, bool on) {
        const QString value = item.text(QString::fromUtf8(column)).trimmed();
        if (on && !value.isEmpty())
            line += QString::fromUtf8(label) + value + QStringLiteral("；");
    };
    add("物品：", "服装类型", true);
    add("服务：", "服务项目", true);
    add("会员卡号：", "会员卡号", parts.card);
    add("顾客姓名：", "顾客姓名", parts.name);
    add("颜色：", "服装颜色", parts.colour);
    add("品牌：", "品牌", parts.brand);
    add("瑕疵：", "备注", parts.defects);
    add("附件：", "附件", parts.accessories);
    add("折前：", "折前价格", parts.listPrice);
    add("折扣：", "折扣", parts.discount);
    add("数量：", "数量", true);
    add("总价：", "总价格", true);
    return line.trimmed();
}

QString factoryBatchStamp(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // Year 2024, month 3, day 5 at 09:07:02 and 45 ms gives 24, 3, 5, 9, 7, 2, 045, joined as
    // "2435972045".
    return QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0')) + QString::number(d.month()) +
           QString::number(d.day()) + QString::number(t.hour()) + QString::number(t.minute()) +
           QString::number(t.second()) + QString::number(t.msec()).rightJustified(3, QLatin1Char('0'));
}

void sendToFactory(platform::Database& db, const QList<qint64>& ids, const QString& batch, const FactoryLineParts& parts)
{
    int n = 0;
    for (qint64 id : ids) {
        const platform::Row item =
            db.selectOne(kColumns + QStringLiteral("id = ? AND 备注2 = ? AND ") + common::kItemInShop, {id, kNotSent});
        // An id given twice also ends here, because its first pass has already set 备注2 to kSent.
        if (item.size() == 0)
            throw PickupError(itemStateChangedMessage());
        ++n;
        // The number goes in twice: inside the printed line and alone in 转出打印序号, the sort key of
        // factoryBatch.
        db.exec(QStringLiteral("UPDATE 收衣明细 SET 备注2 = ?, 备注3 = ?, 转出打印 = ?, 转出打印序号 = ? WHERE id = ?"),
                {kSent, batch, factoryLine(n, item, parts), n, id});
    }
}

void returnFromFactory(platform::Database& db, const QList<qint64>& ids)
{
    for (qint64 id : ids) {
        // The state test sits in the UPDATE itself, so a changed count of 0 means the item was not
        // at the factory. 备注3 and 转出打印序号 stay as they were.
        const int changed = db.exec(QStringLiteral("UPDATE 收衣明细 SET 备注2 = ?, 转出打印 = NULL "
                                                   "WHERE id = ? AND 备注2 = ? AND ") +
                                        common::kItemInShop,
                                    {kReturned, id, kSent});
        if (changed != 1)
            throw PickupError(itemStateChangedMessage());
    }
}

platform::Rows factoryBatch(platform::Database& db, const QString& batch)
{
    return db.select(QStringLiteral("SELECT 转出打印, 数量, 总价格 FROM 收衣明细 WHERE 备注3 = ? ORDER BY 转出打印序号"),
                     {batch});
}

}  // namespace orders
