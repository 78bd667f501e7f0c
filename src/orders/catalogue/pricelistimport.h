#pragma once
// The price-list import: checks of a price workbook's rows and the inserts
// of its items (and of services met for the first time), all validated
// first and then written in one transaction.

#include "platform/database/sheetimport.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace platform {
class Database;
}

namespace orders {

/// The column titles a price workbook must hold in row 1.
const QStringList& priceSheetColumns();

/// One item as the sheet gives it, every text trimmed; empty pinyin cells
/// hold the proposed initials.
struct ImportedPriceItem {
    QString quickCode;
    QString service;
    QString servicePinyin;
    QString itemName;
    QString itemPinyin;
    double price = 0;  ///< 0 when the cell is empty
};

struct PriceSheetCheck {
    /// What the operator is told when the sheet is refused; empty when it may be imported.
    QString refusal;
    /// The items to add, in sheet order (rows without a service left out).
    QVector<ImportedPriceItem> items;
};

/// Checks every row before anything is written: quick codes repeated in the
/// sheet or already in the price list (letter case ignored), items without a
/// quick code, and prices that are not plain numbers. Rows without a service
/// are ignored.
PriceSheetCheck checkPriceSheet(platform::Database& db, const platform::SheetTable& sheet);

/// Adds the items, each switched to take discounts, and a 服务项目 row for
/// every service not there yet. Run it in a transaction.
void insertImportedPriceItems(platform::Database& db, const QVector<ImportedPriceItem>& items,
                              const platform::ProgressFn& progress = {});

}  // namespace orders
