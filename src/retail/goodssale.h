#pragma once
// A goods sale as the counter saves it: lines checked and recomputed from
// the grid and the discount, the sale number, stock, card, points and money
// rows written in one transaction. No widgets here.

#include "members/payment.h"
#include "retail/goods.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace retail {

/// One grid row of the sale screen, as text (columns 1 to 8).
struct SaleLine {
    QString code;
    QString name;
    QString unit;
    QString stock;
    QString price;
    QString quantity;
    QString amount;
    QString salesperson;

    /// Columns 1 to 7 all hold text / none does.
    bool complete() const;
    bool blank() const;
    /// Written at the save: code and name both filled.
    bool written() const;
};

/// Price × quantity in the general number format; nullopt when either is not a number.
std::optional<QString> lineAmount(const QString& price, const QString& quantity);

/// A discount box that reads as a number above 0 and at most 10.
std::optional<double> saleDiscount(const QString& text);
/// "折扣必须大于0或者小于等于10！"
QString discountRefusal();

/// Where the grid breaks a rule, and the message to show.
struct LineProblem {
    int row = -1;  ///< 0-based grid row
    QString message;
};
/// The line checks made before anything is written: every row all filled or
/// all empty in columns 1 to 7; a written line's price and quantity numbers;
/// at least one line in the first twelve rows.
std::optional<LineProblem> checkLines(const QList<SaleLine>& lines);

/// One line as it is written, recomputed.
struct PricedLine {
    SaleLine line;
    double price = 0;
    double quantity = 0;
    double amount = 0;      ///< 总售价: price × quantity, in fen (its share of 合计金额)
    double discounted = 0;  ///< 折后金额: amount × discount ÷ 10, in fen (its share of the charge)
    QString points;         ///< 备注1
};

/// The sale recomputed from the lines and the discount.
struct PricedSale {
    QList<PricedLine> lines;
    double total = 0;       ///< 合计金额, rounded to fen; the lines' 总售价 add up to it
    double discounted = 0;  ///< 折后金额 charged, rounded to fen; the lines' 折后金额 add up to it
    QString points = QStringLiteral("0");  ///< points credited; the lines' 备注1 add up to it
};

/// Recomputes every written line and the totals; the sale's points are those
/// of its discounted total, spread over the lines so that their 备注1 add up
/// to it. Throws RetailError for a bad discount, a line that is not numeric,
/// or a line or total whose fen do not fit (nothing beyond the fen is charged).
PricedSale priceSale(platform::Database& db, const QList<SaleLine>& lines, const QString& discount);

/// What the screen hands to the save.
struct GoodsSale {
    bool member = true;    ///< paid from the card; otherwise walk-in cash
    QString cardNumber;
    QString name;
    QString phone;
    QString discount = QStringLiteral("10");
    QDate date;
    QList<SaleLine> lines;
    /// The card payment as its checks settled it (member sale): the member
    /// and any accepted cash top-up. Its amount is set from the recomputed sale.
    std::optional<members::CardPayment> cardPayment;
};

/// What was saved.
struct SavedSale {
    QString number;  ///< ten digits
    PricedSale priced;
};

/// The largest 编号 plus one, ten digits with leading zeros.
QString NextSaleNumber(platform::Database& db);

/// Writes the sale in one transaction: number, points with their 流水记录 row,
/// the walk-in cash row, each line's stock decrement and 商品销售记录 row, then
/// the card payment (top-up, debit, 会员刷卡记录 row). All or nothing.
SavedSale SaveGoodsSale(platform::Database& db, const GoodsSale& sale);

}  // namespace retail
