/*
 * Loads a price workbook into the price list in two steps: checkRows keeps the items
 * checkPriceSheet produced, and writeRows inserts those same items, so a check has to come first.
 */
#include "orders/catalogue/daoru1frm.h"

namespace orders {

Tdaoru1::Tdaoru1(QWidget* parent)
    : SheetImportWindow(QStringLiteral("Tdaoru1"), QStringLiteral("批量导入服务项目/物品名称/价格"),
                        QStringLiteral("服务项目、物品名称和价格"), QStringLiteral("服务项目.xls"), parent)
{
}

QStringList Tdaoru1::sheetColumns() const { return priceSheetColumns(); }

QString Tdaoru1::checkRows(platform::Database& db, const platform::SheetTable& sheet)
{
    PriceSheetCheck check = checkPriceSheet(db, sheet);
    // Replaces whatever an earlier check left, so writeRows sees the latest sheet.
    items_ = std::move(check.items);
    return check.refusal;
}

void Tdaoru1::writeRows(platform::Database& db, const platform::ProgressFn& progress)
{
    insertImportedPriceItems(db, items_, progress);
}

QString Tdaoru1::successText() const { return QStringLiteral("从EXCEL批量导入服务项目/物品名称/价格成功!"); }

bool openPriceListImport(QWidget* parent)
{
    Tdaoru1 window(parent);
    return window.exec() == QDialog::Accepted;
}

}  // namespace orders
