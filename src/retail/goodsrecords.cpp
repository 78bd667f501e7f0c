/*
 * Builds the statements behind the sale and stock-in record lists, and takes single records back.
 * The list and sum queries put their WHERE clause together in conditions, so the sales list and
 * its profit cover the same rows for the same filter. Each deletion runs in one transaction: read
 * the record, correct the stock, for a sale also return the money, then delete the record. The
 * Reversal it returns notes which steps took effect, and the matching text function turns that
 * into the message.
 */
#include "retail/goodsrecords.h"

#include "members/membercard.h"
#include "members/memberledger.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/numbers.h"
#include "retail/goods.h"

namespace retail {

namespace {

// The WHERE clause of a record filter, conditions in the order date,
// product, customer, payment.
platform::BoundQuery conditions(const RecordFilter& f, bool sales)
{
    // Placeholders are positional, so each condition must append its parameters right where it
    // adds its text. With sales false, the customer and payment filters are ignored.
    QStringList where;
    platform::BoundQuery q;
    if (!f.period.allDates) {
        where << QStringLiteral("日期 BETWEEN ? AND ?");
        // BETWEEN includes both end days.
        q.params << f.period.from << f.period.to;
    }
    if (f.product) {
        where << QStringLiteral("(商品编号 = ? COLLATE NOCASE OR 商品名称 = ? COLLATE NOCASE)");
        // Bound twice because the text may match either the code or the name, each with its own
        // placeholder.
        q.params << f.product->trimmed() << f.product->trimmed();
    }
    if (sales && f.customer) {
        where << QStringLiteral("(会员卡号 = ? COLLATE NOCASE OR 会员姓名 = ? COLLATE NOCASE)");
        q.params << f.customer->trimmed() << f.customer->trimmed();
    }
    if (sales && f.payment != RecordFilter::Payment::All) {
        where << QStringLiteral("付款方式 = ?");
        q.params << (f.payment == RecordFilter::Payment::Cash ? QStringLiteral("散客") : QStringLiteral("会员"));
    }
    // Starts with a blank so callers can append it straight after the table name; without
    // conditions it is empty and the statement covers all rows.
    q.sql = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return q;
}

// Column and table names cannot be bound as parameters and are spliced into the statement, so pass
// only fixed names, not user input. Missing and empty values become one empty entry.
QStringList distinctTexts(platform::Database& db, const QString& column, const QString& table)
{
    QStringList names;
    for (const platform::Row& row :
         db.select(QStringLiteral("SELECT DISTINCT ifnull(%1, '') AS v FROM %2 ORDER BY 1").arg(column, table)))
        names << row.text(QStringLiteral("v"));
    return names;
}

// Stock plus delta for the product with this code; false when there is none.
bool addToStock(platform::Database& db, const QString& code, double delta)
{
    // The delta is signed: a deleted sale passes its quantity, a deleted stock-in the negated
    // quantity. There is no lower limit, so 3 in stock less 5 gives -2.
    const auto product = findProduct(db, code);
    if (!product)
        return false;
    db.exec(QStringLiteral("UPDATE 商品管理 SET 数量 = 数量 + ? WHERE rowid = ?"), {delta, product->rowId});
    return true;
}

}  // namespace

platform::BoundQuery salesQuery(const RecordFilter& filter)
{
    // The text put around the clause has no placeholders of its own, so the parameters from
    // conditions still line up.
    platform::BoundQuery q = conditions(filter, true);
    q.sql = QStringLiteral("SELECT rowid AS 行号, * FROM 商品销售记录") + q.sql + QStringLiteral(" ORDER BY 日期");
    return q;
}

platform::BoundQuery salesSumsQuery(const RecordFilter& filter)
{
    platform::BoundQuery q = conditions(filter, true);
    q.sql = QStringLiteral("SELECT sum(总进价) AS zongjinjia, sum(总售价) AS zongshoujia FROM 商品销售记录") + q.sql;
    return q;
}

QString salesProfit(platform::Database& db, const RecordFilter& filter)
{
    const platform::BoundQuery q = salesSumsQuery(filter);
    const platform::Row sums = db.selectOne(q.sql, q.params);
    const double cost = sums.number(QStringLiteral("zongjinjia"));
    const double takings = sums.number(QStringLiteral("zongshoujia"));
    return platform::formatNumber(platform::roundToFen(takings - cost));
}

platform::BoundQuery stockInQuery(const RecordFilter& filter)
{
    platform::BoundQuery q = conditions(filter, false);
    q.sql = QStringLiteral("SELECT rowid AS 行号, * FROM 商品入库记录") + q.sql + QStringLiteral(" ORDER BY 日期");
    return q;
}

QStringList soldProductNames(platform::Database& db) { return distinctTexts(db, QStringLiteral("商品名称"), QStringLiteral("商品销售记录")); }
QStringList saleCustomerNames(platform::Database& db) { return distinctTexts(db, QStringLiteral("会员姓名"), QStringLiteral("商品销售记录")); }
QStringList stockedProductNames(platform::Database& db) { return distinctTexts(db, QStringLiteral("商品名称"), QStringLiteral("商品入库记录")); }

// The 付款方式 of the sale decides where the money goes: "会员" returns it to the card, anything else
// books a negative payment.
Reversal DeleteSaleLine(platform::Database& db, qint64 rowId)
{
    Reversal done;
    db.runInTransaction([&] {
        const platform::Row line = db.selectOne(QStringLiteral("SELECT * FROM 商品销售记录 WHERE rowid = ?"), {rowId});
        // Leaves only the lambda; the untouched result is still returned, and its deleted flag
        // makes saleLineDeletedText say the record no longer exists.
        if (line.size() == 0)
            return;
        // A product no longer in stock does not stop the deletion; the flag only changes the
        // message.
        done.stockRestored = addToStock(db, line.text(QStringLiteral("商品编号")), line.number(QStringLiteral("数量")));
        const double amount = line.number(QStringLiteral("折后金额"));
        if (line.text(QStringLiteral("付款方式")) == QStringLiteral("会员")) {
            done.cardLine = true;
            const QString card = line.text(QStringLiteral("会员卡号"));
            const QString name = line.text(QStringLiteral("会员姓名"));
            const QString pointsText = line.text(QStringLiteral("备注1")).trimmed();
            // Empty points count as 0. The refusal below comes after the stock was already raised,
            // so it depends on the transaction to undo that change.
            const auto points = platform::parseNumber(pointsText.isEmpty() ? QStringLiteral("0") : pointsText);
            if (!points)
                throw RetailError(QStringLiteral("该销售记录的积分“%1”不是数字，没有删除！").arg(pointsText));
            // When the card is gone the sale is still deleted, but no money or points are booked;
            // cardLine without cardRestored records this for the message.
            if (members::findMember(db, card)) {
                // The signs differ on purpose of each table: a sale of 50 with 5 points adds 50 to
                // the balance, while the movement is recorded as -50 and the points change as -5.
                members::addToCardBalance(db, card, amount);
                // The card row keeps the day, time and operator of the sale.
                const members::LedgerStamp saleStamp{platform::parseIsoDate(line.text(QStringLiteral("日期"))),
                                                     line.text(QStringLiteral("时间")),
                                                     line.text(QStringLiteral("经手人"))};
                members::RecordCardMovement(db, {members::card::kGoodsSaleDeleted, std::nullopt, card, name, -amount},
                                            saleStamp);
                // Unlike the card movement, the points change carries the present moment and not
                // that of the sale.
                members::RecordPointsChange(db, {card, name, -*points, members::points::kGoodsReturn,
                                                 members::points::kGoodsReturn},
                                            members::LedgerStamp::now());
                done.cardRestored = true;
            }
        } else {
            // The walk-in's refund is a payment row with a negative amount, stamped now, not on
            // the day of the sale.
            members::RecordPayment(db, {members::payment::kWalkInReturn, -amount, std::nullopt, std::nullopt, 0},
                                   members::LedgerStamp::now());
        }
        done.deleted = db.exec(QStringLiteral("DELETE FROM 商品销售记录 WHERE rowid = ?"), {rowId}) == 1;
    });
    return done;
}

QString saleLineDeletedText(const Reversal& r)
{
    if (!r.deleted)
        return QStringLiteral("该商品销售记录已经不存在，没有删除任何记录！");
    QString text = QStringLiteral("商品销售记录删除成功！会员的钱已经回到会员卡里，散客的钱已经从收款记录里扣除！");
    // This replaces the standard text, while the stock sentence below is appended. The order
    // matters: a sale with both card and product gone must report both.
    if (r.cardLine && !r.cardRestored)
        text = QStringLiteral("商品销售记录删除成功！但该会员卡号已经不存在，钱和积分没有退回任何会员卡！");
    if (!r.stockRestored)
        text += QStringLiteral("该商品已经不在库存中，库存数量没有改动！");
    return text;
}

Reversal DeleteStockIn(platform::Database& db, qint64 rowId)
{
    Reversal done;
    db.runInTransaction([&] {
        const platform::Row row = db.selectOne(QStringLiteral("SELECT * FROM 商品入库记录 WHERE rowid = ?"), {rowId});
        if (row.size() == 0)
            return;
        // Takes out the quantity this record had put in; a stock-in of 5 lowers the stock by 5.
        // Prices set by that stock-in stay as they are, since addToStock changes only 数量.
        done.stockRestored = addToStock(db, row.text(QStringLiteral("商品编号")), -row.number(QStringLiteral("数量")));
        done.deleted = db.exec(QStringLiteral("DELETE FROM 商品入库记录 WHERE rowid = ?"), {rowId}) == 1;
    });
    return done;
}

QString stockInDeletedText(const Reversal& r)
{
    // deleted is tested first because the stock flag means nothing when no record was found.
    if (!r.deleted)
        return QStringLiteral("该商品入库记录已经不存在，没有删除任何记录！");
    if (!r.stockRestored)
        return QStringLiteral("商品入库记录删除成功！该商品已经不在库存中，库存数量没有改动！");
    return QStringLiteral("商品入库记录删除成功！该商品库存相应改动成功！");
}

}  // namespace retail
