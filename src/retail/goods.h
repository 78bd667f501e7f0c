#pragma once
// The goods kept in stock (商品管理) and their stock-ins (商品入库记录): new
// goods, more stock of existing goods, corrections, and the list's totals.
// No widgets; each write runs in one transaction of its own or the caller's.

#include "platform/database/database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace retail {

/// A refusal of a goods operation; what() is a Chinese message (UTF-8).
class RetailError : public std::runtime_error {
public:
    explicit RetailError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

/// One row of 商品管理.
struct Product {
    qint64 rowId = 0;
    QString code;
    QString name;
    QString unit;
    double purchasePrice = 0;
    double salePrice = 0;
    double quantity = 0;
};

/// The product with this code (trimmed, letter case ignored), if any.
std::optional<Product> findProduct(platform::Database& db, const QString& code);

/// One stock-in as typed: the numbers are the texts of their boxes (trimmed;
/// an empty one reads as 0).
struct StockIn {
    QString code;
    QString name;
    QString unit;
    QString purchasePrice;
    QString salePrice;
    QString quantity;
    QDate date;
    QString remark;
};

/// "0" for an empty text; the text itself otherwise (trimmed).
QString zeroWhenEmpty(const QString& text);

/// The refusal of a new product whose code is taken, as its save says it
/// (the check when the code box is left names the menu entry in full).
inline const QString kDuplicateCodeAtSave = QStringLiteral(
    "该商品编号(条形码)已经存在！如果要对已有商品增加库存数量，请选择商品后点“已有商品增加库存数量”按钮！"
    "或者直接在商品表格里用右键菜单点“增加库存数量”！");

/// A new product with its first stock-in: the 商品入库记录 row, then the
/// 商品管理 row holding the quantity. Throws RetailError for a number that is
/// not a number or a code already in stock.
void AddNewProduct(platform::Database& db, const StockIn& stockIn);

/// More stock of an existing product: the 商品入库记录 row and one relative
/// update that also sets the prices, name and unit. Throws RetailError when
/// the code is not in stock or a number is not a number.
void BookStockIn(platform::Database& db, const StockIn& stockIn);

/// Sets the name, unit and prices of the product with this code; the stock
/// and the records stay. Throws RetailError when no product has the code or
/// a price is not a number.
void CorrectProduct(platform::Database& db, const QString& code, const QString& name, const QString& unit,
                    const QString& purchasePrice, const QString& salePrice);

/// Deletes exactly this product row; its records stay. False when it was gone.
bool DeleteProduct(platform::Database& db, qint64 rowId);

/// The goods list statement: every product whose code, name or unit contains
/// the filter ("%" and "_" in it are wildcards), by name; rowid as 行号.
QString productListSql();
platform::Params productListParams(const QString& filter);

/// Purchase and sale value of the listed goods (price × stock, summed).
struct StockTotals {
    QString purchase = QStringLiteral("0");
    QString sale = QStringLiteral("0");
};
/// Sums over rows with 进价, 售价 and 数量; nullopt when a value is not a number.
std::optional<StockTotals> stockTotals(const platform::Rows& rows);

/// The distinct units of 商品管理 and remarks of 商品入库记录, ascending.
QStringList productUnits(platform::Database& db);
QStringList stockInRemarks(platform::Database& db);

}  // namespace retail
