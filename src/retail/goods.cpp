/*
 * Maintains the stock table 商品管理 together with the stock-in log 商品入库记录, and supplies the goods
 * list and its totals. The writes that take typed text first turn it into numbers, then open a
 * transaction, look the product up by code and throw RetailError before their first write if they
 * must refuse. Updates and deletions then address the row by rowid, not by the typed code.
 */
#include "retail/goods.h"

#include "common/session.h"
#include "platform/database/sqltext.h"
#include "platform/helpers/numbers.h"

namespace retail {

namespace {

// Reads by column name, so the row must come from a SELECT of kProductColumns, including its alias
// 行号. The values must stay in the field order of Product.
Product productFrom(const platform::Row& row)
{
    return Product{row.integer(QStringLiteral("行号")), row.text(QStringLiteral("商品编号")),
                   row.text(QStringLiteral("商品名称")), row.text(QStringLiteral("单位")),
                   row.number(QStringLiteral("进价")),  row.number(QStringLiteral("售价")),
                   row.number(QStringLiteral("数量"))};
}

// A number box of a goods dialog: empty reads as 0, anything else must be a number.
double numberOf(const QString& text, const QString& label)
{
    // A box holding only blanks also counts as 0; the message names the box by its label and
    // quotes the trimmed text.
    const auto value = platform::parseNumber(zeroWhenEmpty(text));
    if (!value)
        throw RetailError(QStringLiteral("%1“%2”不是正确的数字，请改正后再保存！").arg(label, text.trimmed()));
    return *value;
}

struct StockInNumbers {
    double purchase = 0;
    double sale = 0;
    double quantity = 0;
};

// Braced initialisers are evaluated left to right, so with several bad boxes the message names the
// first one in the order 进价, 售价, 入库数量.
StockInNumbers numbersOf(const StockIn& s)
{
    return {numberOf(s.purchasePrice, QStringLiteral("进价")), numberOf(s.salePrice, QStringLiteral("售价")),
            numberOf(s.quantity, QStringLiteral("入库数量"))};
}

void insertStockInRow(platform::Database& db, const StockIn& s, const StockInNumbers& n)
{
    // The totals are stored with the row, so later price corrections leave them as booked: 4
    // pieces at a 进价 of 2.5 give a 总进价 of 10. The operator is the one current at the time of the
    // call.
    db.exec(QStringLiteral("INSERT INTO 商品入库记录 (商品编号, 总进价, 总售价, 商品名称, 单位, 进价, 售价, 数量, 日期, 经手人, 备注) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {s.code.trimmed(), platform::through15Digits(n.purchase * n.quantity),
             platform::through15Digits(n.sale * n.quantity), s.name.trimmed(), s.unit.trimmed(), n.purchase, n.sale,
             n.quantity, s.date, common::currentOperator(), s.remark.trimmed()});
}

// Shared by findProduct and productListSql so that both return the same columns; rowid needs the
// alias because productFrom reads it as 行号.
const QString kProductColumns = QStringLiteral("rowid AS 行号, 商品编号, 商品名称, 单位, 进价, 售价, 数量");

}  // namespace

RetailError::RetailError(const QString& message) : std::runtime_error(message.toUtf8().toStdString()) {}

QString zeroWhenEmpty(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QStringLiteral("0") : t;
}

std::optional<Product> findProduct(platform::Database& db, const QString& code)
{
    // NOCASE folds only the letters A to Z. Should "ab1" and "AB1" both be in the table, the row
    // with the lowest rowid is the one found every time.
    const platform::Row row = db.selectOne(QStringLiteral("SELECT %1 FROM 商品管理 WHERE 商品编号 = ? COLLATE NOCASE ORDER BY rowid LIMIT 1")
                                               .arg(kProductColumns),
                                           {code.trimmed()});
    if (row.size() == 0)
        return std::nullopt;
    return productFrom(row);
}

void AddNewProduct(platform::Database& db, const StockIn& stockIn)
{
    const StockInNumbers n = numbersOf(stockIn);
    db.runInTransaction([&] {
        // Checked inside the transaction that inserts, and without regard to letter case: "ab1" is
        // refused when "AB1" is in stock.
        if (findProduct(db, stockIn.code))
            throw RetailError(kDuplicateCodeAtSave);
        insertStockInRow(db, stockIn, n);
        db.exec(QStringLiteral("INSERT INTO 商品管理 (商品编号, 商品名称, 单位, 进价, 售价, 数量) VALUES (?, ?, ?, ?, ?, ?)"),
                {stockIn.code.trimmed(), stockIn.name.trimmed(), stockIn.unit.trimmed(), n.purchase, n.sale, n.quantity});
    });
}

void BookStockIn(platform::Database& db, const StockIn& stockIn)
{
    const StockInNumbers n = numbersOf(stockIn);
    db.runInTransaction([&] {
        const auto product = findProduct(db, stockIn.code);
        if (!product)
            throw RetailError(QStringLiteral("库存中没有商品编号(条形码)“%1”，入库未保存！").arg(stockIn.code.trimmed()));
        // The log row gets the code as stock spells it: typing "ab1" for the product "AB1" logs
        // "AB1", so both tables carry the same text.
        StockIn booked = stockIn;
        booked.code = product->code;
        insertStockInRow(db, booked, n);
        // The quantity is added in SQL, not written from a value read earlier: 10 in stock and 5
        // booked give 15. Prices, name and unit are overwritten with the typed ones, so an empty
        // price box sets that price to 0.
        db.exec(QStringLiteral("UPDATE 商品管理 SET 进价 = ?, 售价 = ?, 数量 = 数量 + ?, 商品名称 = ?, 单位 = ? WHERE rowid = ?"),
                {n.purchase, n.sale, n.quantity, stockIn.name.trimmed(), stockIn.unit.trimmed(), product->rowId});
    });
}

// Prices are parsed before the transaction opens. An empty price means 0 here too, not "leave
// unchanged", so callers must pass the present price to keep it.
void CorrectProduct(platform::Database& db, const QString& code, const QString& name, const QString& unit,
                    const QString& purchasePrice, const QString& salePrice)
{
    const double purchase = numberOf(purchasePrice, QStringLiteral("进价"));
    const double sale = numberOf(salePrice, QStringLiteral("售价"));
    db.runInTransaction([&] {
        const auto product = findProduct(db, code);
        if (!product)
            throw RetailError(QStringLiteral("库存中没有商品编号(条形码)“%1”，没有修改任何商品！").arg(code.trimmed()));
        db.exec(QStringLiteral("UPDATE 商品管理 SET 进价 = ?, 售价 = ?, 商品名称 = ?, 单位 = ? WHERE rowid = ?"),
                {purchase, sale, name.trimmed(), unit.trimmed(), product->rowId});
    });
}

bool DeleteProduct(platform::Database& db, qint64 rowId)
{
    return db.exec(QStringLiteral("DELETE FROM 商品管理 WHERE rowid = ?"), {rowId}) == 1;
}

QString productListSql()
{
    // The three column tests share the one placeholder ?1, which is why productListParams supplies
    // a single value. The rowid keeps products of equal name in a stable order.
    return QStringLiteral("SELECT %1 FROM 商品管理 WHERE %2 ORDER BY 商品名称, rowid")
        .arg(kProductColumns, platform::anyColumnLike({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位")},
                                                      QStringLiteral("?1"), QString()));
}

platform::Params productListParams(const QString& filter) { return {platform::wildcardPattern(filter.trimmed())}; }

// Reads the values as text so that a non-number can be told apart; one such row voids both totals
// instead of leaving a partial sum. Purchase prices 2 and 1.5 with stocks 3 and 4 add up to 6 + 6
// = 12.
std::optional<StockTotals> stockTotals(const platform::Rows& rows)
{
    double purchase = 0;
    double sale = 0;
    for (const platform::Row& row : rows) {
        const auto p = platform::parseNumber(row.text(QStringLiteral("进价")));
        const auto s = platform::parseNumber(row.text(QStringLiteral("售价")));
        const auto q = platform::parseNumber(row.text(QStringLiteral("数量")));
        if (!p || !s || !q)
            return std::nullopt;
        purchase = platform::through15Digits(*p * *q + purchase);
        sale = platform::through15Digits(*s * *q + sale);
    }
    return StockTotals{platform::formatNumber(purchase), platform::formatNumber(sale)};
}

QStringList productUnits(platform::Database& db)
{
    QStringList units;
    // ifnull merges missing and empty units into one empty entry; ORDER BY 1 sorts by the only
    // column.
    for (const platform::Row& row : db.select(QStringLiteral("SELECT DISTINCT ifnull(单位, '') AS 单位 FROM 商品管理 ORDER BY 1")))
        units << row.text(QStringLiteral("单位"));
    return units;
}

QStringList stockInRemarks(platform::Database& db)
{
    QStringList remarks;
    for (const platform::Row& row : db.select(QStringLiteral("SELECT DISTINCT ifnull(备注, '') AS 备注 FROM 商品入库记录 ORDER BY 1")))
        remarks << row.text(QStringLiteral("备注"));
    return remarks;
}

}  // namespace retail
