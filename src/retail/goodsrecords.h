#pragma once
// The sales and stock-in records: the filtered queries with their sums and
// profit, and the two administrator reversals (a sale line, a stock-in row),
// each in one transaction on exactly the row chosen.

#include "common/period.h"
#include "platform/database/database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace retail {

/// A filter text of a drop-down: nullopt while its first ("全部…") entry is chosen.
struct RecordFilter {
    common::Period period = common::Period::everyDay();
    std::optional<QString> product;   ///< 商品编号 or 商品名称 equals the trimmed text
    std::optional<QString> customer;  ///< 会员卡号 or 会员姓名 equals the trimmed text (sales only)
    enum class Payment { All, Cash, Card } payment = Payment::All;  ///< sales only
};

/// Every column of the matching sale lines (rowid as 行号), by 日期.
platform::BoundQuery salesQuery(const RecordFilter& filter);
/// The sums of 总进价 (zongjinjia) and 总售价 (zongshoujia) under the same conditions.
platform::BoundQuery salesSumsQuery(const RecordFilter& filter);
/// The profit text: the sum of 总售价 less the sum of 总进价, empty when not numbers.
QString salesProfit(platform::Database& db, const RecordFilter& filter);
/// Every column of the matching stock-in rows (rowid as 行号), by 日期.
platform::BoundQuery stockInQuery(const RecordFilter& filter);

/// The distinct 商品名称 and 会员姓名 of the sales, and 商品名称 of the stock-ins, ascending.
QStringList soldProductNames(platform::Database& db);
QStringList saleCustomerNames(platform::Database& db);
QStringList stockedProductNames(platform::Database& db);

/// What a reversal did, for the message after it.
struct Reversal {
    bool deleted = false;        ///< the row was still there and is gone
    bool stockRestored = false;  ///< the product was found and its stock changed
    bool cardRestored = false;   ///< card line: the card was found and credited
    bool cardLine = false;
};

/// Takes back one sale line: stock back; for a card line the amount back on
/// the card, the points off with their 流水记录 row and the 会员刷卡记录 row; for
/// a cash line the 收款记录 row "散客退货"; then the line is deleted. One
/// transaction; a missing product or card is skipped and reported.
Reversal DeleteSaleLine(platform::Database& db, qint64 rowId);
/// The message after a sale-line deletion.
QString saleLineDeletedText(const Reversal& reversal);

/// Takes one stock-in row's quantity out of stock and deletes the row, in one transaction.
Reversal DeleteStockIn(platform::Database& db, qint64 rowId);
QString stockInDeletedText(const Reversal& reversal);

}  // namespace retail
