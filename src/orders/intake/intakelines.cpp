/*
 * Holds the lines of the ticket being taken in and does their price and points arithmetic. A new
 * line passes prepareLineEntry, which fills defaults and refuses bad input, then discountForLine,
 * whose result goes to add. Later changes go through edit, which works out the dependent cells,
 * and remove. Cells are kept as text, and the calculations parse that text and format their
 * results again, so a later step uses the number the cell holds. The row count stays at kMaxLines,
 * and a free row is one whose cells from 服务项目 to 总价 are blank.
 */
#include "orders/intake/intakelines.h"

#include "common/settingkeys.h"
#include "orders/catalogue/pricelookup.h"
#include "common/tagoccupancy.h"
#include "platform/database/database.h"
#include "platform/helpers/numbers.h"

#include <QStringList>

#include <cmath>

namespace orders {

namespace {

using platform::formatNumber;
using platform::parseNumber;

/// The number a cell's text holds, read the way the screen reads it back.
std::optional<double> cellNumber(const QString& text) { return parseNumber(text); }

// Text that is not a number comes back unchanged, as does a total under Normal.
QString applyMethod(const QString& total, PriceMethod method)
{
    const auto value = cellNumber(total);
    if (!value)
        return total;
    switch (method) {
    case PriceMethod::Cut:
        return formatNumber(std::trunc(*value));
    // 127.5 gives floor(128.0000000001) = 128, and 127.4 gives floor(127.9000000001) = 127.
    case PriceMethod::Round:
        // The nudge makes a total ending in exactly .5 go up.
        return formatNumber(std::floor(*value + 0.0000000001 + 0.5));
    case PriceMethod::Normal:
        break;
    }
    return total;
}

const QString kNone = QStringLiteral("无");

}  // namespace

// The match is exact, without trimming; an empty or unknown setting counts as Normal.
PriceMethod priceMethodFrom(const QString& setting)
{
    if (setting == QStringLiteral("削去"))
        return PriceMethod::Cut;
    if (setting == QStringLiteral("四舍五入"))
        return PriceMethod::Round;
    return PriceMethod::Normal;
}

PriceMethod currentPriceMethod() { return priceMethodFrom(common::setting(QStringLiteral("价格方式"))); }

bool IntakeLine::isFree() const
{
    // Relies on the column numbers running without a gap from 服务项目 to 总价. A tag, defects,
    // accessories or a photo alone do not make a row used.
    for (int c = ColService; c <= ColTotal; ++c) {
        if (!cell(c).trimmed().isEmpty())
            return false;
    }
    return true;
}

// The row number has no field, so 序号 falls to default and reads as empty. A new column needs a
// case here and in setCell.
QString IntakeLine::cell(int column) const
{
    switch (column) {
    case ColService: return service;
    case ColItemName: return itemName;
    case ColColour: return colour;
    case ColBrand: return brand;
    case ColListPrice: return listPrice;
    case ColDiscount: return discount;
    case ColUnitPrice: return unitPrice;
    case ColQuantity: return quantity;
    case ColTotal: return total;
    case ColDefects: return defects;
    case ColAccessories: return accessories;
    case ColTag: return tag;
    case ColSalesperson: return salesperson;
    case ColPhoto: return photo;
    case ColPoints: return points;
    default: return {};
    }
}

void IntakeLine::setCell(int column, const QString& text)
{
    switch (column) {
    case ColService: service = text; break;
    case ColItemName: itemName = text; break;
    case ColColour: colour = text; break;
    case ColBrand: brand = text; break;
    case ColListPrice: listPrice = text; break;
    case ColDiscount: discount = text; break;
    case ColUnitPrice: unitPrice = text; break;
    case ColQuantity: quantity = text; break;
    case ColTotal: total = text; break;
    case ColDefects: defects = text; break;
    case ColAccessories: accessories = text; break;
    case ColTag: tag = text; break;
    case ColSalesperson: salesperson = text; break;
    case ColPhoto: photo = text; break;
    case ColPoints: points = text; break;
    default: break;
    }
}

const QStringList& lineHeaders()
{
    static const QStringList headers = {
        QStringLiteral("序号"),     QStringLiteral("服务项目"), QStringLiteral("物品名称"), QStringLiteral("颜色"),
        QStringLiteral("品牌"),     QStringLiteral("折前价"),   QStringLiteral("折扣"),     QStringLiteral("折后价"),
        QStringLiteral("数量"),     QStringLiteral("总价"),     QStringLiteral("备注(瑕疵)"), QStringLiteral("附件"),
        QStringLiteral("牌号"),     QStringLiteral("业务员"),   QStringLiteral("照片"),     QStringLiteral("积分"),
    };
    return headers;
}

// The discount counts in tenths of the price: 10 is the full price, 8.5 is 85 percent; 0 is
// refused.
bool discountInRange(double discount) { return discount > 0 && discount <= 10; }

std::optional<QString> lineTotal(const QString& unitPrice, const QString& quantity, PriceMethod method)
{
    const auto unit = cellNumber(unitPrice);
    const auto count = cellNumber(quantity);
    if (!unit || !count)
        return std::nullopt;
    // The product is turned into text first, so the method works on the number formatNumber gives
    // and not on the raw product.
    return applyMethod(formatNumber(*unit * *count), method);
}

std::optional<LinePrice> RoundLinePrice(const QString& listPrice, const QString& discount, const QString& quantity,
                                        PriceMethod method)
{
    const auto list = cellNumber(listPrice);
    const auto rate = cellNumber(discount);
    if (!list || !rate)
        return std::nullopt;
    LinePrice out;
    // List price 50 at discount 8.5 gives 42.5; three pieces make 127.5, which Cut turns into 127
    // and Round into 128. The unit price itself is not rounded by the method.
    out.unitPrice = formatNumber(*list * (*rate / 10.0));
    const auto total = lineTotal(out.unitPrice, quantity, method);
    if (!total)
        return std::nullopt;
    out.total = *total;
    return out;
}

std::optional<EntryRefusal> prepareLineEntry(LineEntry& entry)
{
    // Defaults are written into the caller's entry and stay there even when a later check refuses
    // it.
    if (entry.quantity < 0)
        entry.quantity = 0;
    if (entry.discount.trimmed().isEmpty())
        entry.discount = QStringLiteral("10");
    if (entry.service.trimmed().isEmpty())
        entry.service = kNone;
    if (entry.itemName.trimmed().isEmpty())
        entry.itemName = kNone;

    const QString price = entry.listPrice.trimmed();
    if (price.isEmpty())
        return EntryRefusal{QStringLiteral("请您填写折前价格！"), EntryField::Price};
    const auto list = parseNumber(price);
    if (!list)
        return EntryRefusal{QStringLiteral("折前价格必须是数字！"), EntryField::Price};
    // A negative line would credit the customer's card at the save.
    if (*list < 0)
        return EntryRefusal{QStringLiteral("折前价格不能小于0！"), EntryField::Price};
    const auto rate = parseNumber(entry.discount);
    if (!rate || !discountInRange(*rate))
        return EntryRefusal{kDiscountRangeText, EntryField::Discount};
    return std::nullopt;
}

QString discountForLine(platform::Database& db, const LineEntry& entry)
{
    // An item that takes no discount is priced at 10, whatever was typed. The entry keeps the
    // typed value, so add must be given this result.
    if (!itemTakesDiscount(db, entry.service, entry.itemName))
        return QStringLiteral("10");
    return entry.discount.trimmed();
}

IntakeLines::IntakeLines() : rows_(kMaxLines) {}

QVector<IntakeLine> IntakeLines::usedLines() const
{
    QVector<IntakeLine> out;
    for (const IntakeLine& l : rows_) {
        if (!l.isFree())
            out << l;
    }
    return out;
}

int IntakeLines::usedCount() const
{
    int n = 0;
    for (const IntakeLine& l : rows_)
        n += l.isFree() ? 0 : 1;
    return n;
}

int IntakeLines::firstFreeRow() const
{
    for (int r = 0; r < rows_.size(); ++r) {
        if (rows_.at(r).isFree())
            return r;
    }
    return -1;
}

// Empties the rows but releases no tag; in this class only remove does that.
void IntakeLines::clear() { rows_ = QVector<IntakeLine>(kMaxLines); }

void IntakeLines::pricePoints(IntakeLine& line, const QString& total, const PointsRule& rule)
{
    // Points are worked out again whenever the total is, which replaces points typed by hand.
    line.total = total;
    const QString points = PointsForAmount(total, rule);
    line.points = points.isEmpty() ? QStringLiteral("0") : points;
}

int IntakeLines::add(platform::Database& db, const LineEntry& entry, const QString& discount, PriceMethod method,
                     const PointsRule& rule)
{
    // A full ticket or an unusable price returns before the tag is reserved, so a refused line
    // holds no tag.
    const int row = firstFreeRow();
    if (row < 0)
        return -1;
    const auto price = RoundLinePrice(entry.listPrice.trimmed(), discount.trimmed(), QString::number(entry.quantity), method);
    if (!price)
        return -1;  // prepareLineEntry lets no such entry through

    IntakeLine line;
    line.itemName = entry.itemName.trimmed();
    line.colour = entry.colour.trimmed();
    line.brand = entry.brand.trimmed();
    line.service = entry.service.trimmed();
    line.listPrice = entry.listPrice.trimmed();
    line.discount = discount.trimmed();
    line.quantity = QString::number(entry.quantity);
    line.defects = entry.defects.trimmed();
    line.accessories = entry.accessories.trimmed();
    line.salesperson = entry.salesperson.trimmed();
    line.photo = entry.photo.trimmed();
    const QString tag = entry.tag.trimmed();
    if (!tag.isEmpty()) {
        line.tag = tag;
        // Reserved before the row is stored: if this throws, the row stays free.
        common::TagOccupancy::reserve(db, tag);
    }
    line.unitPrice = price->unitPrice;
    pricePoints(line, price->total, rule);
    rows_[row] = line;
    return row;
}

CellEdit IntakeLines::edit(int row, int column, const QString& text, PriceMethod method, const PointsRule& rule)
{
    // The row number and the total cannot be typed; they are refused with an empty message, like a
    // position outside the grid.
    if (row < 0 || row >= rows_.size() || column <= ColNumber || column >= LineColumnCount || column == ColTotal)
        return CellEdit{true, QString()};
    // Changes are made to a copy and stored at the end, so a refusal part-way leaves the row as it
    // was.
    IntakeLine line = rows_.at(row);
    const bool numeric = column == ColListPrice || column == ColDiscount || column == ColUnitPrice
                         || column == ColQuantity || column == ColPoints;
    if (numeric) {
        const auto value = parseNumber(text);
        if (!value)
            return CellEdit{true, QStringLiteral("请填写正确的数字！")};
        // Comes before the check for negative numbers, so a discount of -1 gets the message with
        // the range.
        if (column == ColDiscount && !discountInRange(*value))
            return CellEdit{true, kDiscountRangeText};
        if (*value < 0)
            return CellEdit{true, QStringLiteral("不能填写负数！")};
    }
    line.setCell(column, text);

    switch (column) {
    case ColListPrice:
    case ColDiscount: {
        const auto list = parseNumber(line.listPrice);
        const auto rate = parseNumber(line.discount);
        if (!list || !rate)
            break;
        // List price 80 at discount 9 gives a unit price of 72, and two pieces make 144 before the
        // method is applied.
        line.unitPrice = formatNumber(*list * *rate * 0.1);
        if (const auto total = lineTotal(line.unitPrice, line.quantity, method))
            pricePoints(line, *total, rule);
        break;
    }
    case ColUnitPrice: {
        const auto list = parseNumber(line.listPrice);
        const auto unit = parseNumber(line.unitPrice);
        if (!list || !unit || *list == 0)
            break;
        // The discount follows, each step through the cell's text: cut to
        // one decimal (8.7 over 10 stays 8.7).
        const QString percent = formatNumber(*unit * 100.0 / *list);
        // Unit price 20 over list price 30 is 66.66... percent, cut to 66, so the discount becomes
        // 6.6. The total still uses the typed 20.
        const QString whole = formatNumber(std::trunc(parseNumber(percent).value_or(0)));
        const QString discount = formatNumber(parseNumber(whole).value_or(0) * 0.1);
        // Unit price 12 over list price 10 gives discount 12, and 0.05 over 10 gives 0; both are
        // refused and the typed price is dropped with the copy.
        if (!discountInRange(parseNumber(discount).value_or(0)))
            return CellEdit{true, kDiscountRangeText};
        line.discount = discount;
        if (const auto total = lineTotal(line.unitPrice, line.quantity, method))
            pricePoints(line, *total, rule);
        break;
    }
    // Unit price and discount do not depend on the quantity, so only total and points change.
    case ColQuantity:
        if (const auto total = lineTotal(line.unitPrice, line.quantity, method))
            pricePoints(line, *total, rule);
        break;
    default:
        break;  // 牌号 typed here reserves and releases nothing
    }
    rows_[row] = line;
    return {};
}

void IntakeLines::remove(platform::Database& db, int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    const QString tag = rows_.at(row).tag.trimmed();
    // The rows below move up and an empty one is added, so the row count stays, but row numbers
    // noted before the call no longer fit.
    rows_.removeAt(row);
    rows_.append(IntakeLine());
    if (tag.isEmpty())
        return;
    // Runs after the row is gone; otherwise it would find the row's own tag and never release it.
    // Case is ignored, so A1 and a1 are the same tag.
    for (const IntakeLine& other : rows_) {
        if (other.tag.trimmed().compare(tag, Qt::CaseInsensitive) == 0)
            return;  // another line of the ticket still hangs on it
    }
    common::TagOccupancy::unreserve(db, tag);
}

QString IntakeLines::totalAmount() const
{
    // A total that cannot be read counts as 0.
    double sum = 0;
    for (const IntakeLine& l : rows_) {
        if (!l.total.trimmed().isEmpty())
            sum += parseNumber(l.total).value_or(0);
    }
    return formatNumber(sum);
}

std::optional<QString> IntakeLines::totalPoints() const
{
    double sum = 0;
    // Tells a ticket without points from one whose points add up to 0: the first returns nothing,
    // the second a number.
    bool any = false;
    for (const IntakeLine& l : rows_) {
        if (l.points.trimmed().isEmpty())
            continue;
        any = true;
        sum += parseNumber(l.points).value_or(0);
    }
    if (!any)
        return std::nullopt;
    return formatNumber(sum);
}

QString balanceAfter(const QString& cardBalance, const QString& totalAmount)
{
    if (cardBalance.trimmed().isEmpty() || totalAmount.trimmed().isEmpty())
        return {};
    const auto balance = parseNumber(cardBalance);
    const auto total = parseNumber(totalAmount);
    if (!balance || !total)
        return {};
    // Not held at 0: a balance of 50 and a total of 80 give -30.
    return formatNumber(*balance - *total);
}

}  // namespace orders
