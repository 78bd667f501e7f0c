// The intake ticket's lines without a window: prices under the three
// rounding rules, the discount rule, points per line, the entry checks,
// cell edits with recomputation, deletion with the tag rule, and totals.

#include "orders/intake/intakelines.h"
#include "testshop.h"

#include <QtTest>

using namespace orders;

namespace {

LineEntry entry(const QString& service, const QString& item, const QString& price, const QString& discount = "10",
                int quantity = 1, const QString& tag = QString())
{
    LineEntry e;
    e.service = service;
    e.itemName = item;
    e.listPrice = price;
    e.discount = discount;
    e.quantity = quantity;
    e.tag = tag;
    return e;
}

int addPrepared(platform::Database& db, IntakeLines& lines, LineEntry e, PriceMethod method = PriceMethod::Normal,
                PointsRule rule = {1, 1})
{
    if (prepareLineEntry(e))
        return -2;
    return lines.add(db, e, discountForLine(db, e), method, rule);
}

QPair<qint64, qint64> tagState(platform::Database& db, const QString& tag)
{
    const platform::Row r = db.selectOne(QStringLiteral("SELECT 状态1, 状态2 FROM 鞋牌 WHERE 鞋牌 = ?"), {tag});
    return {r.integer(QStringLiteral("状态1")), r.integer(QStringLiteral("状态2"))};
}

}  // namespace

class IntakeLinesTest : public QObject {
    Q_OBJECT
private slots:
    void linePrice_data();
    void linePrice();
    void totalsAddUpWithoutBinaryNoise();
    void pointsPerLine_data();
    void pointsPerLine();
    void entryChecks_data();
    void entryChecks();
    void entryDefaults();
    void itemWithoutDiscountPaysFullPrice();
    void cellEdits_data();
    void cellEdits();
    void refusedEditKeepsTheCell_data();
    void refusedEditKeepsTheCell();
    void deletingOneOfTwoLinesOnATag_data();
    void deletingOneOfTwoLinesOnATag();
    void deletingKeepsAnOccupiedTag();
    void deletionMovesRowsUp();
    void fullGridTakesNothing();
};

void IntakeLinesTest::linePrice_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("total");

    QTest::newRow("15 at 8") << "15" << "8" << "1" << "正常" << "12" << "12";
    QTest::newRow("33 at 8.5 x3 normal") << "33" << "8.5" << "3" << "正常" << "28.05" << "84.15";
    QTest::newRow("33 at 8.5 x3 cut") << "33" << "8.5" << "3" << "削去" << "28.05" << "84";
    QTest::newRow("33 at 8.5 x3 round") << "33" << "8.5" << "3" << "四舍五入" << "28.05" << "84";
    QTest::newRow("25 at 9 normal") << "25" << "9" << "1" << "正常" << "22.5" << "22.5";
    QTest::newRow("25 at 9 cut") << "25" << "9" << "1" << "削去" << "22.5" << "22";
    QTest::newRow("25 at 9 round") << "25" << "9" << "1" << "四舍五入" << "22.5" << "23";
    // 90 x 0.7 is 62.99999999999999 in binary; the 15-digit text reads 63.
    QTest::newRow("90 at 7 cut") << "90" << "7" << "1" << "削去" << "63" << "63";
    QTest::newRow("90 at 7 round") << "90" << "7" << "1" << "四舍五入" << "63" << "63";
    QTest::newRow("90 at 7 normal") << "90" << "7" << "1" << "正常" << "63" << "63";
    // 45 x 0.7 is 31.499999999999996 in binary.
    QTest::newRow("45 x2 at 7 cut") << "45" << "7" << "2" << "削去" << "31.5" << "63";
    QTest::newRow("45 at 7 round") << "45" << "7" << "1" << "四舍五入" << "31.5" << "32";
    QTest::newRow("45 at 7 cut") << "45" << "7" << "1" << "削去" << "31.5" << "31";
    QTest::newRow("unknown method is normal") << "25" << "9" << "1" << "别的" << "22.5" << "22.5";
    QTest::newRow("quantity 0") << "25" << "9" << "0" << "正常" << "22.5" << "0";
}

void IntakeLinesTest::linePrice()
{
    QFETCH(QString, list);
    QFETCH(QString, discount);
    QFETCH(QString, quantity);
    QFETCH(QString, method);
    QFETCH(QString, unit);
    QFETCH(QString, total);
    const auto price = RoundLinePrice(list, discount, quantity, priceMethodFrom(method));
    QVERIFY(price);
    QCOMPARE(price->unitPrice, unit);
    QCOMPARE(price->total, total);
}

void IntakeLinesTest::totalsAddUpWithoutBinaryNoise()
{
    testing::TestShop shop;
    IntakeLines lines;
    QCOMPARE(lines.totalAmount(), QStringLiteral("0"));
    QVERIFY(!lines.totalPoints());
    QCOMPARE(addPrepared(shop.db(), lines, entry("无", "无", "0.1")), 0);
    QCOMPARE(addPrepared(shop.db(), lines, entry("无", "无", "0.2")), 1);
    QCOMPARE(lines.totalAmount(), QStringLiteral("0.3"));
    QCOMPARE(balanceAfter("100", "45"), QStringLiteral("55"));
    QCOMPARE(balanceAfter("0.3", lines.totalAmount()), QStringLiteral("0"));
    QCOMPARE(balanceAfter(QString(), "45"), QString());
}

void IntakeLinesTest::pointsPerLine_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("points");
    QTest::newRow("45 at ratio 10 rounds") << 10.0 << 1 << "45" << "5";
    QTest::newRow("45 at ratio 10 cuts") << 10.0 << 2 << "45" << "4";
    QTest::newRow("8 at ratio 10 rounds") << 10.0 << 1 << "8" << "1";
    QTest::newRow("points off") << 0.0 << 1 << "45" << "0";
}

void IntakeLinesTest::pointsPerLine()
{
    QFETCH(double, ratio);
    QFETCH(int, mode);
    QFETCH(QString, price);
    QFETCH(QString, points);
    testing::TestShop shop;
    IntakeLines lines;
    QCOMPARE(addPrepared(shop.db(), lines, entry("无", "无", price), PriceMethod::Normal, {ratio, mode}), 0);
    QCOMPARE(lines.line(0).points, points);
    QCOMPARE(lines.totalPoints().value_or("none"), points);
}

void IntakeLinesTest::entryChecks_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("no price") << " " << "10" << "请您填写折前价格！";
    QTest::newRow("price not a number") << "1.2.3" << "10" << "折前价格必须是数字！";
    QTest::newRow("lone minus") << "-" << "10" << "折前价格必须是数字！";
    QTest::newRow("negative price") << "-15" << "10" << "折前价格不能小于0！";
    QTest::newRow("discount 0") << "15" << "0" << "折扣必须大于0或者小于等于10！";
    QTest::newRow("discount 11") << "15" << "11" << "折扣必须大于0或者小于等于10！";
    QTest::newRow("discount negative") << "15" << "-8" << "折扣必须大于0或者小于等于10！";
    QTest::newRow("discount text") << "15" << "八折" << "折扣必须大于0或者小于等于10！";
    QTest::newRow("discount 10") << "15" << "10" << "";
    QTest::newRow("discount 0.5") << "15" << "0.5" << "";
}

void IntakeLinesTest::entryChecks()
{
    QFETCH(QString, price);
    QFETCH(QString, discount);
    QFETCH(QString, refusal);
    LineEntry e = entry("洗衣服务", "衬衫", price, discount);
    const auto r = prepareLineEntry(e);
    QCOMPARE(r ? r->text : QString(), refusal);
}

void IntakeLinesTest::entryDefaults()
{
    LineEntry e = entry(" ", "", "", " ", -2);
    const auto r = prepareLineEntry(e);
    QVERIFY(r);
    QCOMPARE(r->text, QStringLiteral("请您填写折前价格！"));
    // What was written before the refusal stays.
    QCOMPARE(e.service, QStringLiteral("无"));
    QCOMPARE(e.itemName, QStringLiteral("无"));
    QCOMPARE(e.discount, QStringLiteral("10"));
    QCOMPARE(e.quantity, 0);

    testing::TestShop shop;
    IntakeLines lines;
    QCOMPARE(addPrepared(shop.db(), lines, entry("", "", "25", "9", -2)), 0);
    QCOMPARE(lines.line(0).quantity, QStringLiteral("0"));
    QCOMPARE(lines.line(0).total, QStringLiteral("0"));
    QCOMPARE(lines.line(0).service, QStringLiteral("无"));
}

void IntakeLinesTest::itemWithoutDiscountPaysFullPrice()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("UPDATE 服装类型 SET 享受折扣 = 0 WHERE 服装类型 = '衬衫'"));
    IntakeLines lines;
    LineEntry e = entry("洗衣服务", "衬衫", "15", "8");
    QVERIFY(!prepareLineEntry(e));
    QCOMPARE(discountForLine(shop.db(), e), QStringLiteral("10"));
    // The look-up ignores letter case, as every text look-up does.
    shop.db().exec(QStringLiteral("UPDATE 服装类型 SET 享受折扣 = 0 WHERE 服装类型 = '毛衣'"));
    shop.db().exec(QStringLiteral("UPDATE 服装类型 SET 服装类型 = 'Coat' WHERE 服装类型 = '毛衣'"));
    QCOMPARE(discountForLine(shop.db(), entry("洗衣服务", "COAT", "15", "8")), QStringLiteral("10"));
    QCOMPARE(lines.add(shop.db(), e, discountForLine(shop.db(), e), PriceMethod::Normal, {1, 1}), 0);
    QCOMPARE(lines.line(0).discount, QStringLiteral("10"));
    QCOMPARE(lines.line(0).total, QStringLiteral("15"));
    // An item that takes discounts keeps the box's discount.
    QCOMPARE(discountForLine(shop.db(), entry("洗衣服务", "裤子", "15", "8")), QStringLiteral("8"));
}

void IntakeLinesTest::cellEdits_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("points");

    // Every line starts at quantity 2, discount 10, points ratio 10 rounding.
    QTest::newRow("discount") << "30" << int(ColDiscount) << "8" << "正常" << "8" << "24" << "48" << "5";
    QTest::newRow("list price") << "30" << int(ColListPrice) << "45" << "正常" << "10" << "45" << "90" << "9";
    QTest::newRow("unit price gives discount") << "30" << int(ColUnitPrice) << "25" << "正常" << "8.3" << "25" << "50"
                                               << "5";
    QTest::newRow("unit price 8.7 stays") << "10" << int(ColUnitPrice) << "8.7" << "正常" << "8.7" << "8.7" << "17.4"
                                          << "2";
    QTest::newRow("unit price on zero list") << "0" << int(ColUnitPrice) << "25" << "正常" << "10" << "25" << "0" << "0";
    QTest::newRow("quantity") << "30" << int(ColQuantity) << "3" << "正常" << "10" << "30" << "90" << "9";
    QTest::newRow("quantity cut") << "22.5" << int(ColQuantity) << "3" << "削去" << "10" << "22.5" << "67" << "7";
    QTest::newRow("quantity round") << "22.5" << int(ColQuantity) << "3" << "四舍五入" << "10" << "22.5" << "68" << "7";
    QTest::newRow("tag changes no price") << "30" << int(ColTag) << "A9" << "正常" << "10" << "30" << "60" << "6";
}

void IntakeLinesTest::cellEdits()
{
    QFETCH(QString, list);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, method);
    QFETCH(QString, discount);
    QFETCH(QString, unit);
    QFETCH(QString, total);
    QFETCH(QString, points);
    testing::TestShop shop;
    IntakeLines lines;
    const PointsRule rule{10, 1};
    QCOMPARE(addPrepared(shop.db(), lines, entry("无", "无", list, "10", 2), PriceMethod::Normal, rule), 0);
    const CellEdit edit = lines.edit(0, column, text, priceMethodFrom(method), rule);
    QVERIFY2(!edit.refused, qPrintable(edit.message));
    QCOMPARE(lines.line(0).discount, discount);
    QCOMPARE(lines.line(0).unitPrice, unit);
    QCOMPARE(lines.line(0).total, total);
    QCOMPARE(lines.line(0).points, points);
    QCOMPARE(lines.totalAmount(), total);
    if (column == ColTag)
        QCOMPARE(tagState(shop.db(), "A9"), qMakePair(qint64(0), qint64(0)));  // typed in the grid: nothing reserved
}

void IntakeLinesTest::refusedEditKeepsTheCell_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("discount 11") << int(ColDiscount) << "11" << "折扣必须大于0或者小于等于10！";
    QTest::newRow("discount 0") << int(ColDiscount) << "0" << "折扣必须大于0或者小于等于10！";
    QTest::newRow("unit above list") << int(ColUnitPrice) << "40" << "折扣必须大于0或者小于等于10！";
    QTest::newRow("negative quantity") << int(ColQuantity) << "-2" << "不能填写负数！";
    QTest::newRow("negative list") << int(ColListPrice) << "-30" << "不能填写负数！";
    QTest::newRow("empty quantity") << int(ColQuantity) << "" << "请填写正确的数字！";
    QTest::newRow("two points") << int(ColListPrice) << "1.2.3" << "请填写正确的数字！";
    QTest::newRow("total") << int(ColTotal) << "1" << "";
}

void IntakeLinesTest::refusedEditKeepsTheCell()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    testing::TestShop shop;
    IntakeLines lines;
    QCOMPARE(addPrepared(shop.db(), lines, entry("无", "无", "30", "10", 2)), 0);
    const IntakeLine before = lines.line(0);
    const CellEdit edit = lines.edit(0, column, text, PriceMethod::Normal, {1, 1});
    QVERIFY(edit.refused);
    QCOMPARE(edit.message, message);
    for (int c = ColService; c < LineColumnCount; ++c)
        QCOMPARE(lines.line(0).cell(c), before.cell(c));
}

void IntakeLinesTest::deletingOneOfTwoLinesOnATag_data()
{
    QTest::addColumn<QString>("secondTag");
    QTest::newRow("same spelling") << " A5 ";
    QTest::newRow("other letter case") << " a5 ";
}

void IntakeLinesTest::deletingOneOfTwoLinesOnATag()
{
    QFETCH(QString, secondTag);
    testing::TestShop shop;
    IntakeLines lines;
    QCOMPARE(addPrepared(shop.db(), lines, entry("无", "无", "10", "10", 1, "A5")), 0);
    QCOMPARE(addPrepared(shop.db(), lines, entry("无", "无", "20", "10", 1, secondTag)), 1);
    QCOMPARE(lines.line(1).tag, secondTag.trimmed());
    QCOMPARE(tagState(shop.db(), "A5"), qMakePair(qint64(1), qint64(0)));
    lines.remove(shop.db(), 0);
    // The other line still hangs on the tag.
    QCOMPARE(tagState(shop.db(), "A5"), qMakePair(qint64(1), qint64(0)));
    QCOMPARE(lines.line(0).total, QStringLiteral("20"));
    lines.remove(shop.db(), 0);
    QCOMPARE(tagState(shop.db(), "A5"), qMakePair(qint64(0), qint64(0)));
    QCOMPARE(lines.usedCount(), 0);
}

void IntakeLinesTest::deletingKeepsAnOccupiedTag()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1, 状态2 = 1 WHERE 鞋牌 = 'A7'"));
    IntakeLines lines;
    QCOMPARE(addPrepared(shop.db(), lines, entry("无", "无", "10", "10", 1, "A7")), 0);
    QCOMPARE(tagState(shop.db(), "A7"), qMakePair(qint64(1), qint64(1)));
    lines.remove(shop.db(), 0);
    QCOMPARE(tagState(shop.db(), "A7"), qMakePair(qint64(1), qint64(1)));
    // A typed tag that is not in the pool is kept as typed; nothing is reserved.
    QCOMPARE(addPrepared(shop.db(), lines, entry("无", "无", "10", "10", 1, "Z99")), 0);
    QCOMPARE(lines.line(0).tag, QStringLiteral("Z99"));
}

void IntakeLinesTest::deletionMovesRowsUp()
{
    testing::TestShop shop;
    IntakeLines lines;
    for (const char* p : {"10", "20", "30"})
        QVERIFY(addPrepared(shop.db(), lines, entry("无", "无", p)) >= 0);
    QCOMPARE(lines.totalAmount(), QStringLiteral("60"));
    lines.remove(shop.db(), 1);
    QCOMPARE(lines.usedCount(), 2);
    QCOMPARE(lines.line(0).total, QStringLiteral("10"));
    QCOMPARE(lines.line(1).total, QStringLiteral("30"));
    QVERIFY(lines.line(2).isFree());
    QCOMPARE(lines.rowCount(), kMaxLines);
    QCOMPARE(lines.totalAmount(), QStringLiteral("40"));
    QCOMPARE(lines.totalPoints().value_or("none"), QStringLiteral("40"));
    // Deleting an empty row moves the rows below it up.
    lines.remove(shop.db(), 5);
    QCOMPARE(lines.usedCount(), 2);
}

void IntakeLinesTest::fullGridTakesNothing()
{
    testing::TestShop shop;
    IntakeLines lines;
    for (int i = 0; i < kMaxLines; ++i)
        QCOMPARE(lines.add(shop.db(), entry("无", "无", "1"), "10", PriceMethod::Normal, {1, 1}), i);
    QCOMPARE(lines.firstFreeRow(), -1);
    QCOMPARE(lines.add(shop.db(), entry("无", "无", "1", "10", 1, "A3"), "10", PriceMethod::Normal, {1, 1}), -1);
    QCOMPARE(tagState(shop.db(), "A3"), qMakePair(qint64(0), qint64(0)));
    QCOMPARE(lines.totalAmount(), QStringLiteral("1000"));
}

QTEST_GUILESS_MAIN(IntakeLinesTest)
#include "tst_intakelines.moc"
