// Goods in stock: new goods with their first stock-in, more stock by code or
// scanned barcode, corrections, and the stock list with its totals.

#include "common/reportgrid.h"
#include "common/session.h"
#include "retail/goods.h"
#include "retail/peijiankucunfrm.h"
#include "retail/xinshangpinfrm.h"
#include "retail/xiugaikucunfrm.h"
#include "retail/zengjiashuliangfrm.h"
#include "shoprows.h"
#include "reportscreens.h"
#include "testshop.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using retail::StockIn;

namespace {

// Fixes the unit, the date and an empty last field, so a test names only what it varies. The
// braces fill StockIn by position, so the order here must follow the order of its fields. Prices
// and quantity are text, as in the dialogs' edit boxes.
StockIn stockIn(const QString& code, const QString& name, const QString& purchase, const QString& sale,
                const QString& quantity)
{
    return StockIn{code, name, QStringLiteral("个"), purchase, sale, quantity, QDate(2026, 12, 16), QString()};
}

}  // namespace

// Qt Test runs the private slots in the order they are declared and pairs newProductRefusals with
// the slot of the same name ending in _data. Each test builds its own TestShop and seeds what it
// needs, so none relies on rows left by an earlier one.
class GoodsStockTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. The current operator is set apart from any
    // TestShop, so without this the switch to 0002 in stockListAdministratorOnly would carry over
    // into the next test.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x")); }

    void newProductWritesBothRows();
    void newProductRefusals_data();
    void newProductRefusals();
    void newProductNumberNotANumberWritesNothing();
    void scannedCodeThenEnterLoadsProduct();
    void stockInBooksTheCodeTypedLast();
    void stockInOfUnknownCodeWritesNothing();
    void correctionKeepsStockAndRecords();
    void correctionOfMissingCodeSaysSo();
    void stockListFilterAndTotals();
    void stockListDeletionKeepsRecords();
    void stockListAdministratorOnly();
    void windowsFitTheScreen();
};

// One save must write the stock row in 商品管理 and the matching stock-in record in 商品入库记录, then empty
// the form for the next product.
void GoodsStockTest::newProductWritesBothRows()
{
    // Declared before the dialog, so it is set up first and destroyed last. The dialog is handed
    // no database, yet its save must land in the one that shop.db() reads.
    testing::TestShop shop;
    retail::Txinshangpin dialog;
    dialog.show();
    // The spaces around the code must be gone in the saved row, which is compared with plain 6901
    // below.
    dialog.Edit1->setText(QStringLiteral("  6901 "));
    dialog.DateTimePicker1->setDate(QDate(2026, 12, 1));
    dialog.Edit2->setText(QStringLiteral("衣架"));
    dialog.ComboBox1->setEditText(QStringLiteral("个"));
    dialog.Edit3->setText(QStringLiteral("1.5"));
    dialog.Edit4->clear();  // empty sale price saves as 0
    dialog.Edit5->setText(QStringLiteral("-3"));
    dialog.ComboBox2->setEditText(QStringLiteral("样品"));
    QVERIFY(dialog.save());
    QCOMPARE(dialog.Edit1->text(), QString());
    QCOMPARE(dialog.DateTimePicker1->date(), QDate(2026, 12, 1));  // the date stays for the next product
    // The unit and the remark are not carried over to the next product, nor to the next opening.
    QCOMPARE(dialog.ComboBox1->currentText(), QString());
    QCOMPARE(dialog.ComboBox2->currentText(), QString());
    // This text is typed but never saved; hiding and showing the dialog again must drop it as
    // well.
    dialog.ComboBox1->setEditText(QStringLiteral("双"));
    dialog.ComboBox2->setEditText(QStringLiteral("未存"));
    dialog.hide();
    dialog.show();
    QCOMPARE(dialog.ComboBox1->currentText(), QString());
    QCOMPARE(dialog.ComboBox2->currentText(), QString());

    const platform::Row p = shop.db().selectOne(QStringLiteral("SELECT * FROM 商品管理"));
    QCOMPARE(p.text(QStringLiteral("商品编号")), QStringLiteral("6901"));
    QCOMPARE(p.number(QStringLiteral("数量")), -3.0);
    QCOMPARE(p.number(QStringLiteral("售价")), 0.0);
    const platform::Row in = shop.db().selectOne(QStringLiteral("SELECT * FROM 商品入库记录"));
    // Purchase price times quantity, 1.5 × −3 = −4.5: a negative quantity is accepted and its sign
    // carries into the total.
    QCOMPARE(in.number(QStringLiteral("总进价")), -4.5);
    QCOMPARE(in.text(QStringLiteral("日期")), QStringLiteral("2026-12-01"));
    QCOMPARE(in.text(QStringLiteral("经手人")), QStringLiteral("0001"));
    QVERIFY(shop.prompts().shown.isEmpty());  // no success box
}

void GoodsStockTest::newProductRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Two spaces count as no code at all, just as the single space in the next row counts as no
    // name.
    QTest::newRow("no code") << "  " << "衣架" << "请填写商品编号(条形码)！";
    QTest::newRow("no name") << "A1" << " " << "请填写商品名称！";
    // The test seeds A9, so " a9 " collides only if the code is trimmed and compared without
    // regard to case.
    QTest::newRow("code in stock, other case") << " a9 " << "衣架"
                                               << "该商品编号(条形码)已经存在！如果要对已有商品增加库存数量，请选择商品后点“已有商品增加库存数量”按钮！"
                                                  "或者直接在商品表格里用右键菜单点“增加库存数量”！";
}

// Runs once for each row of the data table, with a new shop each time. QFETCH finds the columns by
// name and type, so both must match those added in newProductRefusals_data.
void GoodsStockTest::newProductRefusals()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    testing::TestShop shop;
    retail::AddNewProduct(shop.db(), stockIn(QStringLiteral("A9"), QStringLiteral("旧"), "1", "2", "3"));
    retail::Txinshangpin dialog;
    dialog.Edit1->setText(code);
    dialog.Edit2->setText(name);
    QVERIFY(!dialog.save());
    QCOMPARE(shop.prompts().shown.last().text, message);
    // The one record comes from seeding A9; a refused save must not add a second.
    QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 商品入库记录")), 1);
}

void GoodsStockTest::newProductNumberNotANumberWritesNothing()
{
    testing::TestShop shop;
    retail::Txinshangpin dialog;
    dialog.Edit1->setText(QStringLiteral("B1"));
    dialog.Edit2->setText(QStringLiteral("鞋油"));
    dialog.Edit3->setText(QStringLiteral("1.2.3"));
    QVERIFY(!dialog.save());
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("鞋油"));  // the fields keep what was typed
    // Both tables are checked, so a save that stopped halfway, with only one row written, would be
    // caught too.
    QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 商品管理")), 0);
    QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 商品入库记录")), 0);
}

void GoodsStockTest::scannedCodeThenEnterLoadsProduct()
{
    testing::TestShop shop;
    retail::AddNewProduct(shop.db(), stockIn(QStringLiteral("6901234"), QStringLiteral("鞋油"), "3", "8", "10"));
    retail::Tzengjiashuliang dialog;
    dialog.Edit6->setText(QString());
    dialog.show();
    shop.prompts().clear();  // the empty code passed at opening is refused
    // setFocus gives the box keyboard focus only once its window is active, so the wait has to
    // come before it.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Edit6->setFocus();
    QTest::keyClicks(dialog.Edit6, QStringLiteral("6901234"));
    // Return ends the scanned code and triggers the lookup, which fills in the code, name and sale
    // price; no button is pressed for it.
    QTest::keyClick(dialog.Edit6, Qt::Key_Return);
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("6901234"));
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("鞋油"));
    QCOMPARE(dialog.Edit4->text(), QStringLiteral("8"));
    dialog.Edit5->setText(QStringLiteral("5"));
    dialog.ComboBox2->setEditText(QStringLiteral("补货"));
    dialog.SpeedButton2->click();
    // 10 seeded plus 5 added.
    QCOMPARE(testing::stockOf(shop.db(), QStringLiteral("6901234")), 15.0);
    QCOMPARE(dialog.Edit6->text(), QString());  // ready for the next scan
    QCOMPARE(dialog.ComboBox1->currentText(), QString());
    QCOMPARE(dialog.ComboBox2->currentText(), QString());
    QCOMPARE(dialog.DateTimePicker1->date(), QDate(2026, 12, 16));
}

// save must look up the code now in Edit6 and not reuse the product loaded earlier. Otherwise A
// would go to 15 and B would stay at 20.
void GoodsStockTest::stockInBooksTheCodeTypedLast()
{
    testing::TestShop shop;
    retail::AddNewProduct(shop.db(), stockIn(QStringLiteral("A"), QStringLiteral("甲"), "1", "2", "10"));
    retail::AddNewProduct(shop.db(), stockIn(QStringLiteral("B"), QStringLiteral("乙"), "3", "4", "20"));
    retail::Tzengjiashuliang dialog;
    dialog.Edit6->setText(QStringLiteral("A"));
    QVERIFY(dialog.lookUpCode());
    dialog.Edit5->setText(QStringLiteral("5"));
    dialog.Edit6->setText(QStringLiteral("b"));  // typed, not looked up yet
    QVERIFY(dialog.save());
    QCOMPARE(testing::stockOf(shop.db(), QStringLiteral("A")), 10.0);
    QCOMPARE(testing::stockOf(shop.db(), QStringLiteral("B")), 25.0);
    // Seeding the two products has already written a record for each, so the highest rowid picks
    // the one from this save.
    const platform::Row in = shop.db().selectOne(QStringLiteral("SELECT * FROM 商品入库记录 ORDER BY rowid DESC LIMIT 1"));
    QCOMPARE(in.text(QStringLiteral("商品编号")), QStringLiteral("B"));
    QCOMPARE(in.text(QStringLiteral("商品名称")), QStringLiteral("乙"));
    // B's sale price times the added quantity, 4 × 5 = 20. With A's price it would be 10.
    QCOMPARE(in.number(QStringLiteral("总售价")), 20.0);
}

void GoodsStockTest::stockInOfUnknownCodeWritesNothing()
{
    testing::TestShop shop;
    retail::Tzengjiashuliang dialog;
    dialog.Edit6->setText(QStringLiteral("X"));
    // lookUpCode is not called first: save itself has to find out that the code is unknown.
    QVERIFY(!dialog.save());
    QVERIFY(shop.prompts().sawText(QStringLiteral("库存中没有该商品编号(条形码)，如果您要增加新商品，请点“增加新商品”按钮！")));
    QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 商品入库记录")), 0);
}

// A correction changes name, unit and prices in the stock row only. The quantity stays at 10, and
// the earlier stock-in record keeps the name it was booked under.
void GoodsStockTest::correctionKeepsStockAndRecords()
{
    testing::TestShop shop;
    retail::AddNewProduct(shop.db(), stockIn(QStringLiteral("A"), QStringLiteral("甲"), "1", "2", "10"));
    retail::Txiugaikucun dialog;
    dialog.Edit1->setText(QStringLiteral("A"));
    dialog.Edit2->setText(QStringLiteral("甲二"));
    dialog.ComboBox1->setEditText(QStringLiteral("瓶"));
    // An emptied purchase price is saved as 0; the old price of 1 is not kept.
    dialog.Edit3->clear();
    dialog.Edit4->setText(QStringLiteral("9.9"));
    QVERIFY(dialog.save());
    const platform::Row p = shop.db().selectOne(QStringLiteral("SELECT * FROM 商品管理"));
    QCOMPARE(p.text(QStringLiteral("商品名称")), QStringLiteral("甲二"));
    QCOMPARE(p.text(QStringLiteral("单位")), QStringLiteral("瓶"));
    QCOMPARE(p.number(QStringLiteral("进价")), 0.0);
    QCOMPARE(p.number(QStringLiteral("售价")), 9.9);
    QCOMPARE(p.number(QStringLiteral("数量")), 10.0);
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 商品名称 FROM 商品入库记录")).toString(), QStringLiteral("甲"));
}

void GoodsStockTest::correctionOfMissingCodeSaysSo()
{
    testing::TestShop shop;
    retail::Txiugaikucun dialog;
    dialog.Edit1->setText(QString());
    QVERIFY(!dialog.save());
    // Only part of the message is looked for, so the prompts' texts are joined into one string
    // first.
    QVERIFY(shop.prompts().texts().join(QString()).contains(QStringLiteral("没有修改任何商品")));
}

void GoodsStockTest::stockListFilterAndTotals()
{
    testing::TestShop shop;
    retail::AddNewProduct(shop.db(), stockIn(QStringLiteral("A"), QStringLiteral("鞋油"), "1.1", "2", "3"));
    retail::AddNewProduct(shop.db(), stockIn(QStringLiteral("B"), QStringLiteral("衣架"), "0.1", "0.3", "-10"));
    // Gives B a unit of its own, so that a filter on 盒 can tell the two apart. It must run before
    // the list is built, as the list already holds its rows after construction.
    shop.db().exec(QStringLiteral("UPDATE 商品管理 SET 单位 = '盒' WHERE 商品编号 = 'B'"));
    retail::Tpeijiankucun list;
    QCOMPARE(list.DBGridEh1->rowCount(), 2);
    QCOMPARE(list.DBGridEh1->textAt(0, QStringLiteral("商品名称")), QStringLiteral("衣架"));  // by name
    // In binary floating point 1.1 × 3 comes out slightly above 3.3, so the exact text also checks
    // that the total is shown without stray digits.
    QCOMPARE(list.Edit1->text(), QStringLiteral("2.3"));   // 1.1×3 − 0.1×10
    QCOMPARE(list.Edit2->text(), QStringLiteral("3"));     // 2×3 − 0.3×10
    QCOMPARE(list.DBGridEh1->footerText(QStringLiteral("数量")), QStringLiteral("-7"));
    list.Edit3->setText(QStringLiteral("盒"));
    QCOMPARE(list.DBGridEh1->rowCount(), 1);
    // The totals follow the filter: only B is left, 0.1 × −10 = −1.
    QCOMPARE(list.Edit1->text(), QStringLiteral("-1"));
    // Typed "%" and "_" are wildcards in this list; a backslash is plain text.
    const QList<std::pair<QString, int>> wildcards = {
        {QStringLiteral("%"), 2}, {QStringLiteral("_"), 2}, {QStringLiteral("鞋_"), 1}, {QStringLiteral("衣%盒"), 0},
        {QStringLiteral("A%"), 1}, {QStringLiteral("\\"), 0}};
    // 鞋_ finds 鞋油 by name and A% finds A by code. 衣%盒 would need B's name and unit joined into one
    // text, so its 0 shows that each column is matched on its own.
    for (const auto& [typed, rows] : wildcards) {
        list.Edit3->setText(typed);
        QVERIFY2(list.DBGridEh1->rowCount() == rows, qPrintable(typed));
    }
    // Relies on the backslash being the last pattern tried: it leaves no rows, and an empty list
    // totals 0.
    QCOMPARE(list.Edit1->text(), QStringLiteral("0"));
    list.BitBtn9->click();
    QCOMPARE(list.DBGridEh1->rowCount(), 2);

    // The stock-in dialog opens with the current product's code.
    list.DBGridEh1->setCurrentRow(1);
    // The list is sorted by name, with 衣架 in row 0, so row 1 is 鞋油 with code A.
    QCOMPARE(list.stockInDialog()->Edit6->text(), QStringLiteral("A"));
    // Returns null when the operator is not the administrator, so the pointer is checked before
    // use. init has set operator 0001, who is allowed.
    retail::Txiugaikucun* correction = list.correctionDialog();
    QVERIFY(correction);
    QCOMPARE(correction->Edit3->text(), QStringLiteral("1.1"));
}

void GoodsStockTest::stockListDeletionKeepsRecords()
{
    testing::TestShop shop;
    retail::AddNewProduct(shop.db(), stockIn(QStringLiteral("A"), QStringLiteral("甲"), "1", "2", "3"));
    retail::AddNewProduct(shop.db(), stockIn(QStringLiteral("B"), QStringLiteral("乙"), "1", "2", "4"));
    retail::Tpeijiankucun list;
    list.DBGridEh1->setCurrentRow(0);  // 乙 comes first
    // Deleting asks three times. Two agreements followed by a cancel show that the last question
    // can still stop it.
    shop.prompts().answers << seams::Answer::Ok << seams::Answer::Ok << seams::Answer::Cancel;
    QVERIFY(!list.deleteSelected());
    QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 商品管理")), 2);
    // Drops the prompts of the cancelled attempt, so the titles collected below come from the
    // second attempt alone. No answers are queued for it, and the questions then count as agreed.
    shop.prompts().clear();
    QVERIFY(list.deleteSelected());
    QStringList titles;
    // The success message is in the same list, so only the questions are picked out.
    for (const testing::Shown& shown : shop.prompts().shown)
        if (shown.kind == QStringLiteral("ask"))
            titles << shown.title;
    QCOMPARE(titles, (QStringList{"提示", "再次核对", "第三次核对"}));
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 商品编号 FROM 商品管理")).toString(), QStringLiteral("A"));
    QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 商品入库记录")), 2);
    // A alone remains, 1 × 3 = 3. With B still counted it would be 7.
    QCOMPARE(list.Edit1->text(), QStringLiteral("3"));
    QVERIFY(shop.prompts().sawText(QStringLiteral("库存商品删除成功！")));
}

void GoodsStockTest::stockListAdministratorOnly()
{
    testing::TestShop shop;
    retail::AddNewProduct(shop.db(), stockIn(QStringLiteral("A"), QStringLiteral("甲"), "1", "2", "3"));
    // Replaces the operator set by init; it is done before the list is built and before any of the
    // restricted actions.
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    retail::Tpeijiankucun list;
    QVERIFY(!list.correctionDialog());
    QVERIFY(!list.deleteSelected());
    list.exportList();
    // One refusal for each of the three actions, and none for opening the list itself. exportList
    // gives no result here, so its prompt is the only sign that it was refused.
    QCOMPARE(shop.prompts().shown.size(), 3);
    for (const testing::Shown& s : shop.prompts().shown)
        QCOMPARE(s.text, QStringLiteral("只有系统管理员有此权限！请用系统管理员身份登陆后进行操作！"));
    QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 商品管理")), 1);
}

void GoodsStockTest::windowsFitTheScreen()
{
    testing::TestShop shop;
    retail::Tpeijiankucun list;
    retail::Txinshangpin added;
    retail::Tzengjiashuliang more;
    retail::Txiugaikucun corrected;
    for (QWidget* w : std::initializer_list<QWidget*>{&list, &added, &more, &corrected}) {
        w->show();
        // frameGeometry includes the title bar and borders, which are known only once the window
        // has been shown.
        QVERIFY(w->frameGeometry().width() <= 1366);
        QVERIFY(w->frameGeometry().height() <= 768);
        testing::keepGrab(w, w->objectName());
    }
    QVERIFY(testing::footerPaintedYellow(list.DBGridEh1));
}

// Supplies a main with the QApplication that widgets need. The class with Q_OBJECT is defined in
// this source file, so its moc output has to be included after it.
QTEST_MAIN(GoodsStockTest)
#include "tst_goodsstock.moc"
