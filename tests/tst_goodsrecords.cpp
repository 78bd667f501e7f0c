// The sales and stock-in records: filters, footer sums, profit, and the
// stock-in deletion that takes its quantity out of stock again.

#include "common/reportgrid.h"
#include "common/session.h"
#include "retail/goods.h"
#include "retail/goodsrecords.h"
#include "retail/peijianrukuchaxunfrm.h"
#include "retail/peijianxiaoshouchaxunfrm.h"
#include "reportscreens.h"
#include "testshop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

namespace {

// The SQL names the columns in its own order, so the values are listed as code, name, cost,
// takings, discounted, payment, card, customer, day, and not in the order of the parameters.
// Quantity is fixed at 1 and every line shares one sale number.
void addSaleLine(platform::Database& db, const QString& day, const QString& code, const QString& name,
                 const QString& payment, const QString& card, const QString& customer, double cost, double takings,
                 double discounted)
{
    db.exec(QStringLiteral("INSERT INTO 商品销售记录 (编号, 商品编号, 商品名称, 数量, 总进价, 总售价, 折后金额, 付款方式, 会员卡号, "
                           "会员姓名, 日期) VALUES ('0000000001', ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
            {code, name, cost, takings, discounted, payment, card, customer, day});
}

// The expected figures of the sales tests are worked out from these four lines. Takings are 100 +
// 50 + 3.3 + 6.6 = 159.9, discounted amounts 80 + 50 + 3.3 + 6.6 = 139.9 and costs 20 + 10 + 1.1 +
// 2.2 = 33.3. Changing a line means changing the footers, the profits and the row counts below.
void fillSales(platform::Database& db)
{
    addSaleLine(db, "2026-12-01", "A1", "鞋油", "会员", "K1", "王芳", 20, 100, 80);
    addSaleLine(db, "2026-12-05", "A1", "鞋油", "散客", "", "张三", 10, 50, 50);
    addSaleLine(db, "2026-12-05", "B2", "衣架", "散客", "", "张三", 1.1, 3.3, 3.3);
    addSaleLine(db, "2026-12-09", "B2", "衣架", "会员", "K2", "李四", 2.2, 6.6, 6.6);
}

}  // namespace

// Each test builds its own TestShop before any window. The windows take no database argument, so
// the shop has to exist first, and being declared first it is also destroyed last.
class GoodsRecordsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test and each data row, which undoes the switch to operator
    // 0002 made by the refusal test.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x")); }

    void salesOpenWithEverything();
    void salesFilters_data();
    void salesFilters();
    void stockInQueryAndDeletion();
    void stockInDeletionOfVanishedProduct();
    void stockInDeletionRefusedToOperator();
};

void GoodsRecordsTest::salesOpenWithEverything()
{
    testing::TestShop shop;
    fillSales(shop.db());
    retail::Tpeijianxiaoshouchaxun window;
    QVERIFY(window.dates.all->isChecked());
    QCOMPARE(window.ComboBox1->itemText(0), QStringLiteral("全部商品名称"));
    // Two different products plus the entry for all of them; the four lines do not give four
    // entries. The customer box likewise holds three names and its own entry for all.
    QCOMPARE(window.ComboBox1->count(), 3);
    QCOMPARE(window.ComboBox2->count(), 4);
    QCOMPARE(window.DBGridEh1->rowCount(), 4);
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总售价")), QStringLiteral("159.9"));
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("折后金额")), QStringLiteral("139.9"));
    QCOMPARE(window.Edit1->text(), QStringLiteral("126.6"));  // 159.9 − 33.3: discounts do not count
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    testing::keepGrab(&window, QStringLiteral("peijianxiaoshouchaxun"));
    QVERIFY(testing::footerPaintedYellow(window.DBGridEh1));
}

void GoodsRecordsTest::salesFilters_data()
{
    QTest::addColumn<bool>("allDates");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<int>("payment");  // 0 all, 1 cash, 2 card
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("profit");
    const QDate d1(2026, 12, 1);
    const QDate d5(2026, 12, 5);
    const QDate d9(2026, 12, 9);
    // Profit is takings minus cost over the lines found: 40 + 2.2 + 4.4 = 46.6. Both end days
    // count, since the lines of the 5th and of the 9th are in it.
    QTest::newRow("days 5 to 9") << false << d5 << d9 << "全部商品名称" << "全部顾客姓名" << 0 << 3 << "46.6";
    QTest::newRow("from after to") << false << d9 << d1 << "全部商品名称" << "全部顾客姓名" << 0 << 0 << "0";
    QTest::newRow("ticked ignores days") << true << d9 << d1 << "全部商品名称" << "全部顾客姓名" << 0 << 4 << "126.6";
    // Spaces and letter case are ignored for a code, so this finds both A1 lines: 80 + 40 = 120.
    // The next row shows that a product name has to match whole.
    QTest::newRow("code typed") << true << d1 << d1 << " a1 " << "全部顾客姓名" << 0 << 2 << "120";
    QTest::newRow("part of a name finds nothing") << true << d1 << d1 << "鞋" << "全部顾客姓名" << 0 << 0 << "0";
    QTest::newRow("cash of a product") << true << d1 << d1 << "衣架" << "全部顾客姓名" << 1 << 1 << "2.2";
    QTest::newRow("card lines") << true << d1 << d1 << "全部商品名称" << "全部顾客姓名" << 2 << 2 << "84.4";
    // The customer box takes a card number as well as a name: K2 finds the one line of 6.6 − 2.2 =
    // 4.4.
    QTest::newRow("card number") << true << d1 << d1 << "全部商品名称" << "K2" << 0 << 1 << "4.4";
    QTest::newRow("customer name") << true << d1 << d1 << "全部商品名称" << "张三" << 0 << 2 << "42.2";
    // An empty product box is not the same as the entry for all products: it matches no line.
    QTest::newRow("emptied box") << true << d1 << d1 << "" << "全部顾客姓名" << 0 << 0 << "0";
}

void GoodsRecordsTest::salesFilters()
{
    QFETCH(bool, allDates);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, product);
    QFETCH(QString, customer);
    QFETCH(int, payment);
    QFETCH(int, lines);
    QFETCH(QString, profit);
    testing::TestShop shop;
    fillSales(shop.db());
    retail::Tpeijianxiaoshouchaxun window;
    window.dates.all->setChecked(allDates);
    window.dates.from->setDate(from);
    window.dates.to->setDate(to);
    window.ComboBox1->setEditText(product);
    window.ComboBox2->setEditText(customer);
    (payment == 1 ? window.cashPayments : payment == 2 ? window.cardPayments : window.allPayments)->setChecked(true);
    window.BitBtn4->click();
    QCOMPARE(window.DBGridEh1->rowCount(), lines);
    QCOMPARE(window.Edit1->text(), profit);
}

void GoodsRecordsTest::stockInQueryAndDeletion()
{
    testing::TestShop shop;
    auto& db = shop.db();
    // Adding a product books a stock-in record of its own, so together with the second booking
    // there are two rows, each 2 × 10 = 20 in purchase value, and the footer reads 40.
    retail::AddNewProduct(db, {QStringLiteral("A1"), QStringLiteral("鞋油"), QString(), "2", "5", "10", QDate(2026, 12, 1), {}});
    retail::BookStockIn(db, {QStringLiteral("A1"), QStringLiteral("鞋油"), QString(), "2", "5", "10", QDate(2026, 12, 3), {}});
    // Stock is set below the quantity of one record, so that taking back 10 has to go below zero:
    // the deletion neither refuses nor stops at 0.
    db.exec(QStringLiteral("UPDATE 商品管理 SET 数量 = 4"));
    retail::Tpeijianrukuchaxun window;
    QCOMPARE(window.DBGridEh1->rowCount(), 2);
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总进价")), QStringLiteral("40"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    testing::keepGrab(&window, QStringLiteral("peijianrukuchaxun"));
    QVERIFY(testing::footerPaintedYellow(window.DBGridEh1));
    window.dates.all->setChecked(false);
    window.dates.from->setDate(QDate(2026, 12, 2));
    window.dates.to->setDate(QDate(2026, 12, 3));
    window.BitBtn4->click();
    QCOMPARE(window.DBGridEh1->rowCount(), 1);

    // Two identical rows but for the day: the one chosen goes, stock 4 − 10.
    window.dates.all->setChecked(true);
    window.ComboBox1->setEditText(QStringLiteral("A1"));
    window.BitBtn4->click();
    QCOMPARE(window.DBGridEh1->rowCount(), 2);
    window.DBGridEh1->setCurrentRow(1);
    QVERIFY(window.deleteSelected());
    QCOMPARE(db.scalar(QStringLiteral("SELECT 数量 FROM 商品管理")).toDouble(), -6.0);
    // Only the record of 1 December is left, so the row chosen in the grid was the one of the 3rd.
    // Matching on code, price and quantity could not have told them apart.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 日期 FROM 商品入库记录")).toString(), QStringLiteral("2026-12-01"));
    QCOMPARE(window.DBGridEh1->rowCount(), 1);
    QVERIFY(shop.prompts().sawText(QStringLiteral("商品入库记录删除成功！该商品库存相应改动成功！")));
}

void GoodsRecordsTest::stockInDeletionOfVanishedProduct()
{
    testing::TestShop shop;
    auto& db = shop.db();
    db.exec(QStringLiteral("INSERT INTO 商品入库记录 (商品编号, 数量, 日期) VALUES ('GONE', 3, '2026-12-01')"));
    // The 1 is the row id of the only record in a new table. No product GONE exists, so the record
    // goes while stockRestored stays false, and the text shown has to say so.
    const retail::Reversal done = retail::DeleteStockIn(db, 1);
    QVERIFY(done.deleted);
    QVERIFY(!done.stockRestored);
    QCOMPARE(retail::stockInDeletedText(done), QStringLiteral("商品入库记录删除成功！该商品已经不在库存中，库存数量没有改动！"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 商品入库记录")).toInt(), 0);
}

void GoodsRecordsTest::stockInDeletionRefusedToOperator()
{
    testing::TestShop shop;
    auto& db = shop.db();
    db.exec(QStringLiteral("INSERT INTO 商品入库记录 (商品编号, 数量, 日期) VALUES ('A', 3, '2026-12-01')"));
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    retail::Tpeijianrukuchaxun window;
    QVERIFY(!window.deleteSelected());
    window.exportGrid();
    // Both calls are refused, and the last prompt belongs to the export because it ran second.
    QCOMPARE(shop.prompts().shown.last().text,
             QStringLiteral("只有系统管理员有导出数据的权限！请用系统管理员身份登陆后进行操作！"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM 商品入库记录")).toInt(), 1);
}

// QTEST_MAIN creates the application object that widgets need. The .moc include has to follow
// because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(GoodsRecordsTest)
#include "tst_goodsrecords.moc"
