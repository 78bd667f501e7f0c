/*
 * Turns the text cells of the sale grid into priced lines and saves them as one sale. checkLines
 * looks only at the text and reports the first problem it finds; SaveGoodsSale then has priceSale
 * recompute every amount inside the transaction, takes a number and writes points or cash, stock,
 * sale rows and finally the card payment. The amount cell of the grid is never used for money.
 * Totals are fixed in fen first and then divided over the lines, so the stored rows add up to what
 * is charged.
 */
#include "retail/goodssale.h"

#include "common/session.h"
#include "members/memberledger.h"
#include "orders/intake/points.h"
#include "platform/helpers/datetext.h"
#include "platform/helpers/numbers.h"
#include "platform/helpers/seams.h"

namespace retail {

bool SaleLine::complete() const
{
    // The salesperson is left out here and in blank(), so a row holding nothing but a salesperson
    // counts as blank. The text is not trimmed: a cell with a single space counts as filled.
    for (const QString* cell : {&code, &name, &unit, &stock, &price, &quantity, &amount})
        if (cell->isEmpty())
            return false;
    return true;
}

bool SaleLine::blank() const
{
    for (const QString* cell : {&code, &name, &unit, &stock, &price, &quantity, &amount})
        if (!cell->isEmpty())
            return false;
    return true;
}

bool SaleLine::written() const { return !code.isEmpty() && !name.isEmpty(); }

std::optional<QString> lineAmount(const QString& price, const QString& quantity)
{
    const auto p = platform::parseNumber(price);
    const auto q = platform::parseNumber(quantity);
    if (!p || !q)
        return std::nullopt;
    return platform::formatNumber(*p * *q);
}

std::optional<double> saleDiscount(const QString& text)
{
    const auto d = platform::parseNumber(text);
    // Written as !(d > 0) so that a NaN is refused too. The discount is in tenths: 10 charges the
    // full price, 8.5 charges 85 %.
    if (!d || !(*d > 0) || *d > 10)
        return std::nullopt;
    return d;
}

QString discountRefusal() { return QStringLiteral("折扣必须大于0或者小于等于10！"); }

std::optional<LineProblem> checkLines(const QList<SaleLine>& lines)
{
    // This pass covers all rows before any number is looked at, so a half-filled row 5 is reported
    // ahead of a bad price in row 2.
    for (int i = 0; i < lines.size(); ++i) {
        const SaleLine& l = lines.at(i);
        if (!l.complete() && !l.blank())
            return LineProblem{i, QStringLiteral("请将表格填写完整！")};
    }
    // After the first pass a row is either complete or blank, so written() picks out exactly the
    // filled ones. The returned row is 0-based while the message counts from 1.
    for (int i = 0; i < lines.size(); ++i) {
        const SaleLine& l = lines.at(i);
        if (l.written() && !lineAmount(l.price, l.quantity))
            return LineProblem{i, QStringLiteral("第%1行的售价或销售数量不是数字，请改正后再保存！").arg(i + 1)};
    }
    // Row -1 in the result means that no single row is to blame.
    bool any = false;
    for (int i = 0; i < lines.size() && i < 12; ++i)
        any = any || !lines.at(i).code.isEmpty();
    if (!any)
        return LineProblem{-1, QStringLiteral("对不起！空表不能保存！")};
    return std::nullopt;
}

PricedSale priceSale(platform::Database& db, const QList<SaleLine>& lines, const QString& discount)
{
    const auto d = saleDiscount(discount);
    if (!d)
        throw RetailError(discountRefusal());
    const orders::PointsRule rule = orders::readPointsRule(db);
    // The points helper works on text; a result that does not read as a number counts as 0 points.
    auto pointsOf = [&](double amount) {
        return platform::parseNumber(orders::PointsForAmount(platform::formatNumber(amount), rule)).value_or(0);
    };

    PricedSale sale;
    QList<double> amounts, discounted;
    for (int i = 0; i < lines.size(); ++i) {
        const SaleLine& l = lines.at(i);
        // Skipped rows make sale.lines shorter than the grid. The error texts here therefore use
        // the grid index i, while the later loops index sale.lines, amounts and discounted, which
        // grow together and must keep the same order.
        if (!l.written())
            continue;
        const auto price = platform::parseNumber(l.price);
        const auto quantity = platform::parseNumber(l.quantity);
        if (!price || !quantity)
            throw RetailError(QStringLiteral("第%1行的售价或销售数量不是数字，请改正后再保存！").arg(i + 1));
        PricedLine p;
        p.line = l;
        p.price = *price;
        p.quantity = *quantity;
        const double amount = platform::through15Digits(*price * *quantity);
        if (!platform::fitsInFen(amount))
            throw RetailError(members::amountTooLargeText(QStringLiteral("第%1行的总售价").arg(i + 1) +
                                                          platform::formatNumber(amount)));
        amounts << amount;
        discounted << platform::through15Digits(amount * *d / 10);
        sale.total = platform::through15Digits(sale.total + amount);
        sale.lines << p;
    }
    // The totals in fen; each line stores its share of them, the last line the rest.
    const std::optional<qint64> totalFen = platform::toFen(sale.total);
    // The charge comes from the whole total, not from rounded lines. Two lines of 0.05 at discount
    // 9 make 0.10 and are charged 0.09; each line rounded up alone would give 0.05 twice, or 0.10.
    const std::optional<qint64> chargedFen = platform::toFen(platform::through15Digits(sale.total * *d / 10));
    if (!totalFen || !chargedFen)
        throw RetailError(members::amountTooLargeText(QStringLiteral("合计金额") + platform::formatNumber(sale.total)));
    const auto lineTotals = platform::spreadFen(amounts, *totalFen);
    const auto lineCharges = platform::spreadFen(discounted, *chargedFen);
    if (!lineTotals || !lineCharges)
        throw RetailError(members::amountTooLargeText(QStringLiteral("合计金额") + platform::formatNumber(sale.total)));
    for (int i = 0; i < sale.lines.size(); ++i) {
        sale.lines[i].amount = platform::fromFen(lineTotals->at(i));
        sale.lines[i].discounted = platform::fromFen(lineCharges->at(i));
    }
    sale.total = platform::fromFen(*totalFen);
    sale.discounted = platform::fromFen(*chargedFen);
    // Points are earned on the discounted total after rounding to fen, the same sum the customer
    // pays.
    const double salePoints = pointsOf(sale.discounted);
    sale.points = platform::formatNumber(salePoints);

    // Each line takes the points its amount adds to the running total, the
    // last line the rest, so the lines add up to the sale's points.
    double running = 0;
    // Points already handed to earlier lines. Under a rule of one point per full 10 yuan, two
    // lines of 6 would get 0 and 1: the running total 6 earns 0, the sale's 12 earns 1, and the
    // last line takes the difference.
    double given = 0;
    for (int i = 0; i < sale.lines.size(); ++i) {
        running = platform::through15Digits(running + sale.lines[i].discounted);
        const double upTo = i + 1 == sale.lines.size() ? salePoints : pointsOf(running);
        sale.lines[i].points = platform::formatNumber(upTo - given);
        given = upTo;
    }
    return sale;
}

QString NextSaleNumber(platform::Database& db)
{
    // An empty table gives empty text, so last stays 0 and the first sale becomes 0000000001. The
    // leading zeros keep all numbers equally long, so they sort the same as text and as numbers.
    const QString largest = db.scalar(QStringLiteral("SELECT max(编号) FROM 商品销售记录")).toString().left(10).trimmed();
    qint64 last = 0;
    if (!largest.isEmpty()) {
        bool ok = false;
        last = largest.toLongLong(&ok);
        if (!ok)
            throw RetailError(QStringLiteral("商品销售单号“%1”不是数字，无法编号！").arg(largest));
    }
    // One more would need eleven digits, and the left(10) above would then read it back cut short.
    if (last >= 9999999999LL)
        throw RetailError(QStringLiteral("商品销售单号已用完，无法保存！"));
    return QStringLiteral("%1").arg(last + 1, 10, 10, QLatin1Char('0'));
}

SavedSale SaveGoodsSale(platform::Database& db, const GoodsSale& sale)
{
    SavedSale saved;
    db.runInTransaction([&] {
        // Pricing comes first because it throws on bad input before any row has been written.
        saved.priced = priceSale(db, sale.lines, sale.discount);
        const PricedSale& priced = saved.priced;
        const members::LedgerStamp stamp = members::LedgerStamp::now(sale.date);
        // A walk-in sale stores an empty card number even if the caller filled one in.
        const QString card = sale.member ? sale.cardNumber.trimmed() : QString();
        const QString name = sale.name.trimmed();
        // Read inside the same transaction that inserts the rows carrying the number.
        saved.number = NextSaleNumber(db);

        // A sale that earns nothing leaves no points row.
        const double points = platform::parseNumber(priced.points).value_or(0);
        if (sale.member && points != 0)
            members::RecordPointsChange(db, {card, name, points, members::points::kGoodsSale, members::points::kGoodsSale},
                                        stamp);
        if (!sale.member)
            members::PayCash(db, {members::payment::kCashGoodsSale, priced.discounted, name, 0}, stamp);

        const QString saveStamp = platform::saveStamp(seams::now());
        // Can be dereferenced without a check: priceSale has already thrown for a discount that
        // does not parse.
        const double discount = *saleDiscount(sale.discount);
        for (const PricedLine& l : priced.lines) {
            const QString code = l.line.code.trimmed();
            // A code that is not in stock is still sold: the line is written with a purchase price
            // of 0 and no stock is changed. The subtraction is done in SQL, so two lines with the
            // same code both count.
            const auto product = findProduct(db, code);
            const double purchase = product ? product->purchasePrice : 0;
            if (product)
                db.exec(QStringLiteral("UPDATE 商品管理 SET 数量 = 数量 - ? WHERE rowid = ?"), {l.quantity, product->rowId});
            // 备注1 takes the line's points, 备注2 the phone and 备注3 the save stamp. The values must
            // stay in the order of the column list.
            db.exec(QStringLiteral("INSERT INTO 商品销售记录 (编号, 商品编号, 商品名称, 单位, 进价, 售价, 数量, 总进价, 总售价, 折扣, "
                                   "折后金额, 付款方式, 会员卡号, 会员姓名, 业务员, 日期, 时间, 经手人, 备注1, 备注2, 备注3) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {saved.number, code, l.line.name, l.line.unit, purchase, l.price, l.quantity,
                     platform::roundToFen(purchase * l.quantity), l.amount, discount, l.discounted,
                     sale.member ? QStringLiteral("会员") : QStringLiteral("散客"), card, name, l.line.salesperson,
                     stamp.date, stamp.time, stamp.operatorCode, l.points, sale.phone.trimmed(), saveStamp});
        }
        if (sale.member) {
            // This throw comes after sale rows were inserted, so it must stay inside the
            // transaction that undoes them.
            if (!sale.cardPayment)
                throw RetailError(QStringLiteral("会员卡付款没有核对，商品销售未保存！"));
            // Copied because the sale is const. The amount is replaced by the recomputed charge,
            // so the card is debited exactly what the lines' 折后金额 add up to.
            members::CardPayment payment = *sale.cardPayment;
            payment.amount = priced.discounted;
            members::WriteCardPayment(db, payment, {members::card::goodsSale(int(priced.lines.size())), std::nullopt},
                                      stamp);
        }
    });
    return saved;
}

}  // namespace retail
