/*
 * Imports price items from a sheet in two steps. checkPriceSheet reads the rows and returns either
 * the items ready to insert or one refusal text, never both, so a sheet is taken whole or not at
 * all. insertImportedPriceItems then writes those items without checking them again, adding each
 * service the first time it appears.
 */
#include "orders/catalogue/pricelistimport.h"

#include "orders/catalogue/pricelist.h"
#include "platform/database/database.h"
#include "platform/helpers/pinyin.h"

#include <QSet>

namespace orders {

namespace {

const QString kCode = QStringLiteral("快捷编号");
const QString kService = QStringLiteral("服务项目");
const QString kServicePinyin = QStringLiteral("服务项目拼音");
const QString kItemName = QStringLiteral("物品名称");
const QString kItemPinyin = QStringLiteral("物品名称拼音");
const QString kPrice = QStringLiteral("价格");

// A pinyin given on the sheet wins; only an empty cell is filled from the name.
QString pinyinOr(const QString& cell, const QString& name) { return cell.isEmpty() ? platform::PinyinInitials(name) : cell; }

}  // namespace

const QStringList& priceSheetColumns()
{
    static const QStringList columns = {kCode, kService, kServicePinyin, kItemName, kItemPinyin, kPrice};
    return columns;
}

PriceSheetCheck checkPriceSheet(platform::Database& db, const platform::SheetTable& sheet)
{
    PriceSheetCheck check;

    // Quick codes repeated anywhere on the sheet, each listed once.
    QStringList codes;
    // Takes the codes of all rows, including those without a service that the second loop skips.
    for (const platform::SheetRow& row : sheet.rows)
        codes << sheet.cell(row, kCode);
    const QStringList repeated = platform::repeatedTexts(codes);
    if (!repeated.isEmpty()) {
        check.refusal = QStringLiteral("请您认真核对，表格中快捷编号重复的是：") + platform::listForMessage(repeated)
                        + QStringLiteral("请把重复的删除，只保留一个，保证快捷编号没有重复，然后重新导入。");
        return check;
    }

    // The rows that carry a service: codes the price list has already,
    // missing codes and prices that are not plain numbers.
    const QSet<QString> known = platform::nocaseKeysOf(db, QStringLiteral("SELECT 编号 FROM 服装类型 WHERE 编号 IS NOT NULL"));
    // Three separate lists let each message name all the codes or rows concerned, not just the
    // first.
    QStringList existing;
    QStringList withoutCode;
    QStringList badPrices;
    for (const platform::SheetRow& row : sheet.rows) {
        ImportedPriceItem item;
        item.service = sheet.cell(row, kService);
        // A row without a service is passed over silently: it is neither imported nor reported.
        if (item.service.isEmpty())
            continue;
        item.quickCode = sheet.cell(row, kCode);
        item.itemName = sheet.cell(row, kItemName);
        item.servicePinyin = pinyinOr(sheet.cell(row, kServicePinyin), item.service);
        item.itemPinyin = pinyinOr(sheet.cell(row, kItemPinyin), item.itemName);
        if (item.quickCode.isEmpty())
            withoutCode << QStringLiteral("第%1行").arg(row.number);
        else if (known.contains(platform::nocaseKey(item.quickCode)))
            existing << item.quickCode;
        const QString price = sheet.cell(row, kPrice);
        // An empty price is accepted and leaves the item's price at its initial value; only a
        // filled cell that does not parse is reported.
        if (!price.isEmpty()) {
            if (const auto p = listPriceOf(price))
                item.price = *p;
            else
                badPrices << QStringLiteral("第%1行").arg(row.number);
        }
        check.items << item;
    }
    // Only one kind of problem is reported per run. Codes already in the price list come first,
    // then missing codes, then bad prices, so a sheet with several kinds needs several attempts.
    if (!existing.isEmpty())
        check.refusal = QStringLiteral("请您认真核对，表格中快捷编号在软件中已经存在的是：") + platform::listForMessage(existing)
                        + QStringLiteral("请把重复的删除，保证表格里的快捷编号跟软件原有的快捷编号没有重复，然后重新导入。");
    else if (!withoutCode.isEmpty())
        check.refusal = QStringLiteral("请您认真核对，表格中没有填写快捷编号的是：") + platform::listForMessage(withoutCode)
                        + QStringLiteral("每个物品名称都必须有一个快捷编号，请填写后重新导入。");
    else if (!badPrices.isEmpty())
        check.refusal = QStringLiteral("请您认真核对，表格中价格不正确的是：") + platform::listForMessage(badPrices) + kBadListPrice;
    // Rows with problems were collected as well, so any refusal empties the whole list.
    if (!check.refusal.isEmpty())
        check.items.clear();
    return check;
}

void insertImportedPriceItems(platform::Database& db, const QVector<ImportedPriceItem>& items, const platform::ProgressFn& progress)
{
    // Read once and extended in the loop, which saves a query per row. If three rows share a new
    // service, the first adds it with its pinyin and the other two find it in the set.
    QSet<QString> services = platform::nocaseKeysOf(db, QStringLiteral("SELECT 服务项目 FROM 服务项目 WHERE 服务项目 IS NOT NULL"));
    auto addService = db.prepare(QStringLiteral("INSERT INTO 服务项目 (服务项目, 项目拼音) VALUES (?, ?)"));
    // The discount is fixed at 1 in the statement, so every imported item starts out discounted.
    auto addItem = db.prepare(QStringLiteral(
        "INSERT INTO 服装类型 (类型拼音, 项目拼音, 编号, 服务项目, 服装类型, 价格, 享受折扣) VALUES (?, ?, ?, ?, ?, ?, 1)"));
    for (int i = 0; i < items.size(); ++i) {
        const ImportedPriceItem& item = items.at(i);
        if (!services.contains(platform::nocaseKey(item.service))) {
            addService->reset();
            addService->bindAll({item.service, item.servicePinyin});
            addService->execute();
            services.insert(platform::nocaseKey(item.service));
        }
        // The statement is prepared once and reused, so it is reset before the next row's values
        // are bound.
        addItem->reset();
        addItem->bindAll({item.itemPinyin, item.servicePinyin, item.quickCode, item.service, item.itemName, item.price});
        addItem->execute();
        // Reports after every 200 items: 450 items give calls at 200 and 400, and fewer than 200
        // give none. An empty progress function is skipped.
        if (progress && (i + 1) % 200 == 0)
            progress(i + 1, int(items.size()));
    }
}

}  // namespace orders
