/*
 * Holds the rules and the SQL of the price list, which lives in two tables: 服装类型 has one row per
 * item, 服务项目 one per service. The check functions only read and return the first problem they
 * find, or nothing. The write functions parse the price again and throw DbError when they cannot
 * go on, so the caller's transaction can undo what was already written. Adding, changing or
 * deleting an item also keeps the service table in step.
 */
#include "orders/catalogue/pricelist.h"

#include "platform/database/database.h"
#include "platform/database/sqltext.h"
#include "platform/helpers/numbers.h"

namespace orders {

namespace {

const QString kPairExists = QStringLiteral("该服务项目/物品名称已经存在！");
const QString kCodeExists = QStringLiteral("该快捷编号已经存在！");
// The sheet import ends its own price refusal with the same text.
const QString kBadPrice = kBadListPrice;
const QString kPriceRowGone = QStringLiteral("该价格记录已被删除或修改，没有保存！请刷新后重新选择！");

bool pairExists(platform::Database& db, const QString& service, const QString& itemName)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM 服装类型 WHERE 服务项目 = ? AND 服装类型 = ?"), {service, itemName}).toInt() > 0;
}

bool codeExists(platform::Database& db, const QString& code)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM 服装类型 WHERE 编号 = ?"), {code}).toInt() > 0;
}

/// A list price is a plain non-negative number.
std::optional<double> priceOf(const QString& text)
{
    // The plus sign is tested on the text, because the parsed number no longer shows it: "+5" is
    // refused although 5 is a valid price. Zero is allowed.
    const auto v = platform::parseAmount(text);
    if (!v || *v < 0 || text.contains(QLatin1Char('+')))
        return std::nullopt;
    return v;
}

// A service that is already there keeps its stored pinyin; the one passed in is then ignored.
void addServiceIfMissing(platform::Database& db, const QString& service, const QString& pinyin)
{
    if (db.scalar(QStringLiteral("SELECT count(*) FROM 服务项目 WHERE 服务项目 = ?"), {service}).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO 服务项目 (服务项目, 项目拼音) VALUES (?, ?)"), {service, pinyin});
}

/// Deletes the 服务项目 row of a service when at most one item still uses it.
void dropServiceIfLast(platform::Database& db, const QString& service)
{
    const QString s = service.trimmed();
    // Callers run this before they delete or move their item, so that item is still counted. A
    // count of 1 means it is the last one and the service goes; a count of 2 means another item
    // still needs the service.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM 服装类型 WHERE 服务项目 = ?"), {s}).toInt() <= 1)
        db.exec(QStringLiteral("DELETE FROM 服务项目 WHERE 服务项目 = ?"), {s});
}

}  // namespace

std::optional<double> listPriceOf(const QString& text) { return priceOf(text); }

PriceItem PriceItem::trimmed() const
{
    PriceItem t = *this;
    t.service = service.trimmed();
    t.servicePinyin = servicePinyin.trimmed();
    t.itemName = itemName.trimmed();
    t.itemPinyin = itemPinyin.trimmed();
    t.quickCode = quickCode.trimmed();
    t.price = price.trimmed();
    return t;
}

// Stops at the first problem, so the user is told one thing at a time. The two existence queries
// run only once the values they look for are known to be filled in.
std::optional<PriceRefusal> checkNewPriceItem(platform::Database& db, const PriceItem& in)
{
    const PriceItem item = in.trimmed();
    if (item.service.isEmpty())
        return PriceRefusal{QStringLiteral("服务项目不能为空！"), PriceField::Service};
    if (item.itemName.isEmpty())
        return PriceRefusal{QStringLiteral("物品名称不能为空！"), PriceField::ItemName};
    // The flags empty the item name but keep the service, which may well be right for another
    // item.
    if (pairExists(db, item.service, item.itemName))
        return PriceRefusal{kPairExists, PriceField::ItemName, false, true};
    if (item.quickCode.isEmpty())
        return PriceRefusal{QStringLiteral("必须输入一个快捷编号！"), PriceField::QuickCode};
    if (codeExists(db, item.quickCode))
        return PriceRefusal{kCodeExists, PriceField::QuickCode, false, false, true};
    if (item.price.isEmpty())
        return PriceRefusal{QStringLiteral("必须输入一个价格！"), PriceField::Price};
    if (!priceOf(item.price))
        return PriceRefusal{kBadPrice, PriceField::Price};
    return std::nullopt;
}

// The existence checks run only for values that differ from the old key, because the row being
// edited is itself in the table and would be counted as a clash. A clash of the pair empties both
// names here, not just the item name.
std::optional<PriceRefusal> checkEditedPriceItem(platform::Database& db, const PriceItem& in, const PriceItemKey& old)
{
    const PriceItem item = in.trimmed();
    if (item.itemName.isEmpty())
        return PriceRefusal{QStringLiteral("物品名称不能为空！"), PriceField::ItemName};
    if (item.service.isEmpty())
        return PriceRefusal{QStringLiteral("服务项目不能为空！"), PriceField::Service};
    if (item.price.isEmpty())
        return PriceRefusal{QStringLiteral("价格不能为空！"), PriceField::Price};
    // A quick code of "0" is treated like a blank one, and the box is emptied.
    if (item.quickCode.isEmpty() || item.quickCode == QLatin1String("0"))
        return PriceRefusal{QStringLiteral("快捷编号不能空白！"), PriceField::QuickCode, false, false, true};
    // Names and quick codes compare without regard to letter case, as the
    // columns do: a change of case alone is the same row, not a clash.
    const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    // With the old pair "Shirt" and "Wash", the entry "shirt" and "wash" counts as the same pair
    // and skips the query.
    const bool samePair = same(item.itemName, old.itemName) && same(item.service, old.service);
    if (!samePair && pairExists(db, item.service, item.itemName))
        return PriceRefusal{kPairExists, PriceField::ItemName, true, true};
    if (!same(item.quickCode, old.quickCode) && codeExists(db, item.quickCode))
        return PriceRefusal{kCodeExists, PriceField::QuickCode, false, false, true};
    if (!priceOf(item.price))
        return PriceRefusal{kBadPrice, PriceField::Price};
    return std::nullopt;
}

void insertPriceItem(platform::Database& db, const PriceItem& in)
{
    const PriceItem item = in.trimmed();
    const auto price = priceOf(item.price);
    // The price is parsed again rather than taken from the check, so a caller that skipped the
    // check gets an exception and no row.
    if (!price)
        throw platform::DbError(kBadPrice);
    addServiceIfMissing(db, item.service, item.servicePinyin);
    db.exec(QStringLiteral("INSERT INTO 服装类型 (类型拼音, 项目拼音, 编号, 服务项目, 服装类型, 价格, 享受折扣) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {item.itemPinyin, item.servicePinyin, item.quickCode, item.service, item.itemName, *price, item.discounted ? 1 : 0});
}

void updatePriceItem(platform::Database& db, const PriceItem& in, const PriceItemKey& old)
{
    const PriceItem item = in.trimmed();
    const auto price = priceOf(item.price);
    if (!price)
        throw platform::DbError(kBadPrice);
    // This comparison is case-sensitive, so a new spelling of the service also comes through here.
    // The drop must come first: it counts the item under its old service, and for a last item it
    // removes the old spelling before the new one is looked up and added.
    if (item.service != old.service) {
        dropServiceIfLast(db, old.service);
        addServiceIfMissing(db, item.service, item.servicePinyin);
    }
    // The row is found by its three old values, not by id, and the number of rows changed shows
    // whether it was still there.
    const int changed =
        db.exec(QStringLiteral("UPDATE 服装类型 SET 项目拼音 = ?, 类型拼音 = ?, 享受折扣 = ?, 服装类型 = ?, 服务项目 = ?, 价格 = ?, 编号 = ? "
                               "WHERE 服装类型 = ? AND 服务项目 = ? AND 编号 = ?"),
                {item.servicePinyin, item.itemPinyin, item.discounted ? 1 : 0, item.itemName, item.service, *price, item.quickCode,
                 old.itemName, old.service, old.quickCode});
    // The row was changed or deleted elsewhere since it was read: nothing was
    // updated, so the service dropped above must come back (the caller's
    // transaction rolls back).
    if (changed == 0)
        throw platform::DbError(kPriceRowGone);
}

void deletePriceItem(platform::Database& db, qint64 id)
{
    const platform::Row row = db.selectOne(QStringLiteral("SELECT 服务项目 FROM 服装类型 WHERE id = ?"), {id});
    // An item that is already gone is not an error; nothing is deleted.
    if (row.size() == 0)
        return;
    // Has to run before the item's own delete, because the count in dropServiceIfLast includes
    // that item.
    dropServiceIfLast(db, row.text(QStringLiteral("服务项目")));
    db.exec(QStringLiteral("DELETE FROM 服装类型 WHERE id = ?"), {id});
}

void deleteAllPriceItems(platform::Database& db)
{
    db.exec(QStringLiteral("DELETE FROM 服务项目"));
    db.exec(QStringLiteral("DELETE FROM 服装类型"));
}

void setPriceItemDiscount(platform::Database& db, qint64 id, bool discounted)
{
    db.exec(QStringLiteral("UPDATE 服装类型 SET 享受折扣 = ? WHERE id = ?"), {discounted ? 1 : 0, id});
}

namespace {
// The discount number becomes 是 or 否 for display. A NULL also gives 否, since comparing NULL with 0
// is not true in SQL.
const QString kColumns = QStringLiteral(
    "SELECT id, 服务项目, 服装类型, 价格, 编号, CASE WHEN 享受折扣 <> 0 THEN '是' ELSE '否' END AS 享受折扣, 类型拼音, 项目拼音 "
    "FROM 服装类型");
}

// Without ORDER BY the database is free to choose the row order.
QString priceListSql(bool ordered) { return ordered ? kColumns + QStringLiteral(" ORDER BY id") : kColumns; }

QString priceSearchSql()
{
    // The quick code 编号 and the price are not among the searched columns.
    return kColumns + QStringLiteral(" WHERE ")
           + platform::anyColumnLike({QStringLiteral("服务项目"), QStringLiteral("服装类型"), QStringLiteral("类型拼音"),
                                      QStringLiteral("项目拼音")});
}

}  // namespace orders
