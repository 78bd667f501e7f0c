#pragma once
// The goods sale receipt "商品销售单" at 58, 76 and 120 mm.

#include "admin/printreceipt.h"
#include "platform/print/receipt.h"

#include <QString>

namespace platform {
class Database;
}

namespace retail {

/// What the sale screen still shows after the save, as the receipt prints it.
struct SaleReceiptBoxes {
    QString saleNumber;
    QString card;
    QString name;
    QString phone;
    QString total;       ///< 合计
    QString discount;    ///< 折扣
    QString discounted;  ///< 实收
    QString points;      ///< 本单增加积分
};

/// Reads the sale's lines, the 小票 row and the member's balance and points
/// after the sale, and lays them out for the chosen template.
platform::ReceiptDocument goodsSaleReceipt(platform::Database& db, const admin::ReceiptTemplate& layout,
                                           const SaleReceiptBoxes& boxes);

/// The receipt's own margins on the chosen layout: 5 mm at the top, 5.5 mm at
/// the right and 15 mm at the bottom for tearing off; 5 and 10 mm on 120 mm.
void goodsSaleMargins(admin::ReceiptTemplate& layout);

}  // namespace retail
