// The price list: checks and writes of the new and edit dialogs, the service
// rows kept in step, deletions, the discount switch and the live search.

#include "common/reportgrid.h"
#include "common/session.h"
#include "orders/catalogue/meixieleixingfrm.h"
#include "orders/catalogue/priceitemdialogs.h"
#include "orders/catalogue/pricelist.h"
#include "platform/database/sqltext.h"
#include "shoprows.h"
#include "testshop.h"
#include "typing.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using orders::PriceItem;
using orders::PriceItemKey;

namespace {

// The arguments run service, name, code, price, while a PriceItemKey runs name, service, code. All
// of them are strings, so a swapped pair compiles without a word and only shows as a wrong result.
PriceItem item(const QString& service, const QString& name, const QString& code, const QString& price)
{
    PriceItem i;
    i.service = service;
    i.itemName = name;
    i.quickCode = code;
    i.price = price;
    // Two different fixed codes, so that newItemAddsServiceOnce can tell whether each one reached
    // its own column.
    i.servicePinyin = QStringLiteral("PY");
    i.itemPinyin = QStringLiteral("IP");
    return i;
}

// Taken before and after a refused action, to show that nothing was written or deleted.
int itemRows(platform::Database& db) { return testing::intOf(db, QStringLiteral("SELECT count(*) FROM 服装类型")); }
// 1 means the service is listed once however many items it has, 0 that it went with its last item.
// A 2 would be a duplicate service row.
int serviceRows(platform::Database& db, const QString& service)
{
    return testing::intOf(db, QStringLiteral("SELECT count(*) FROM 服务项目 WHERE 服务项目 = ?"), {service});
}

}  // namespace

// Each test makes its own TestShop, so the rows one test writes are not seen by the next and the
// tests can run alone or in any order.
class PriceListTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row. The tests that sign in as 0002 would otherwise
    // leave that operator to the tests after them, and the deletion by the administrator would be
    // refused.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x")); }

    // Qt Test pairs a test with its table by the _data ending: the table is filled first, then the
    // test runs once for each row. Rename both together.
    void newItemRefused_data();
    void newItemRefused();
    void newItemAddsServiceOnce();
    void editRefused_data();
    void editRefused();
    void editUnchangedRowAccepted();
    void movingItemsKeepsServicesInStep();
    void editOfVanishedRowChangesNothing();
    void deleteOneDropsServiceOfLastItem();
    void search_data();
    void search();
    void newDialogProposesCodesAndSaves();
    void newDialogRefusesDuplicate();
    void priceBoxTakesOnlyNumericKeys();
    void enterMovesThroughNewDialog();
    void editDialogFromList();
    void deleteAllRefusedToOperator();
    void deleteAllByAdministrator();
    void discountToggle();
    void exportRefusedToOperator();
};

// Each row breaks one rule and keeps the others, so the message can come from one check only. That
// rests on the test shop having no item 外套 and no code 99, and on it having 洗衣服务 / 衬衫 with code 1.
void PriceListTest::newItemRefused_data()
{
    QTest::addColumn<PriceItem>("entered");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    QTest::newRow("service empty") << item("  ", "外套", "99", "10") << "服务项目不能为空！" << int(orders::PriceField::Service);
    QTest::newRow("item empty") << item("洗衣服务", "", "99", "10") << "物品名称不能为空！" << int(orders::PriceField::ItemName);
    // The blanks around both names must be dropped before the comparison, or the pair would pass
    // as a new one. The code 99 is free, so it cannot be the code that is refused.
    QTest::newRow("pair exists") << item(" 洗衣服务 ", " 衬衫 ", "99", "10") << "该服务项目/物品名称已经存在！"
                                 << int(orders::PriceField::ItemName);
    QTest::newRow("code empty") << item("洗衣服务", "外套", " ", "10") << "必须输入一个快捷编号！" << int(orders::PriceField::QuickCode);
    // The same for the code: " 1 " has to meet the stored 1.
    QTest::newRow("code exists") << item("洗衣服务", "外套", " 1 ", "10") << "该快捷编号已经存在！" << int(orders::PriceField::QuickCode);
    QTest::newRow("price empty") << item("洗衣服务", "外套", "99", "") << "必须输入一个价格！" << int(orders::PriceField::Price);
    const QString bad = QStringLiteral("价格只能是数字，如：1、23、34.8，不能有符号、汉字或字母！");
    // Digits and points alone do not make a price: 1.2.3 passes a check of single characters and
    // still has to be refused. Further down, -5 is a proper number but is refused for its sign.
    QTest::newRow("price 1.2.3") << item("洗衣服务", "外套", "99", "1.2.3") << bad << int(orders::PriceField::Price);
    QTest::newRow("price minus") << item("洗衣服务", "外套", "99", "-") << bad << int(orders::PriceField::Price);
    QTest::newRow("price negative") << item("洗衣服务", "外套", "99", "-5") << bad << int(orders::PriceField::Price);
    QTest::newRow("price text") << item("洗衣服务", "外套", "99", "十元") << bad << int(orders::PriceField::Price);
}

void PriceListTest::newItemRefused()
{
    QFETCH(PriceItem, entered);
    QFETCH(QString, message);
    QFETCH(int, focus);
    testing::TestShop shop;
    const int before = itemRows(shop.db());
    const auto refusal = orders::checkNewPriceItem(shop.db(), entered);
    // A failed QVERIFY leaves the test here, so the lines below never read a refusal that is not
    // there.
    QVERIFY(refusal);
    QCOMPARE(refusal->text, message);
    QCOMPARE(int(refusal->focus), focus);
    // The check only looks: the insert is a separate call, so the count must be the same after it.
    QCOMPARE(itemRows(shop.db()), before);
}

// Writes two items of one new service. The first carries blanks around its names and the second
// does not, so a single service row also shows that the name was trimmed before it was stored and
// compared.
void PriceListTest::newItemAddsServiceOnce()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    // Quick code "0" is accepted by the new dialog.
    PriceItem first = item(" 皮具护理 ", " 皮包 ", "0", " 34.8 ");
    first.discounted = false;
    QVERIFY(!orders::checkNewPriceItem(db, first));
    // The item and its service are rows of two tables. In one transaction they are written
    // together or not at all.
    db.runInTransaction([&] { orders::insertPriceItem(db, first); });
    PriceItem second = item("皮具护理", "皮衣", "88", "120");
    // By now the service exists through the first item. That alone must not refuse the second, as
    // only the pair of names and the code have to be new.
    QVERIFY(!orders::checkNewPriceItem(db, second));
    db.runInTransaction([&] { orders::insertPriceItem(db, second); });
    QCOMPARE(serviceRows(db, QStringLiteral("皮具护理")), 1);
    const platform::Row r = db.selectOne(QStringLiteral("SELECT * FROM 服装类型 WHERE 编号 = '0'"));
    QCOMPARE(r.text(QStringLiteral("服务项目")), QStringLiteral("皮具护理"));
    QCOMPARE(r.text(QStringLiteral("服装类型")), QStringLiteral("皮包"));
    // The price was entered as text with blanks, " 34.8 ", and is stored as the number.
    QCOMPARE(r.number(QStringLiteral("价格")), 34.8);
    QCOMPARE(r.flag(QStringLiteral("享受折扣")), false);
    QCOMPARE(r.text(QStringLiteral("类型拼音")), QStringLiteral("IP"));
    QCOMPARE(r.text(QStringLiteral("项目拼音")), QStringLiteral("PY"));
}

// The edit check has rules of its own: it refuses code 0, which a new item may have, and words an
// empty price or code differently. These rows carry no field to focus.
void PriceListTest::editRefused_data()
{
    QTest::addColumn<PriceItem>("entered");
    QTest::addColumn<QString>("message");
    // The row being edited is 洗衣服务 / 衬衫 / code 1.
    QTest::newRow("item empty") << item("洗衣服务", " ", "1", "15") << "物品名称不能为空！";
    QTest::newRow("service empty") << item("", "衬衫", "1", "15") << "服务项目不能为空！";
    QTest::newRow("price empty") << item("洗衣服务", "衬衫", "1", " ") << "价格不能为空！";
    QTest::newRow("code zero") << item("洗衣服务", "衬衫", "0", "15") << "快捷编号不能空白！";
    QTest::newRow("code empty") << item("洗衣服务", "衬衫", "", "15") << "快捷编号不能空白！";
    // 羽绒服 is another item of the same service. Code 1 is the edited row's own, so only the pair
    // can clash here; in the next row only the code can.
    QTest::newRow("pair of another row") << item("洗衣服务", "羽绒服", "1", "15") << "该服务项目/物品名称已经存在！";
    QTest::newRow("code of another row") << item("洗衣服务", "衬衫", "2", "15") << "该快捷编号已经存在！";
    // A sign after the digit: the price box lets this be typed, as priceBoxTakesOnlyNumericKeys
    // shows, so the check has to catch it.
    QTest::newRow("price not a number") << item("洗衣服务", "衬衫", "1", "5-") << "价格只能是数字，如：1、23、34.8，不能有符号、汉字或字母！";
}

void PriceListTest::editRefused()
{
    QFETCH(PriceItem, entered);
    QFETCH(QString, message);
    testing::TestShop shop;
    // The last argument is the row as it was before the edit, in the order name, service, code.
    // The check needs it to tell the row's own values from those of other rows.
    const auto refusal = orders::checkEditedPriceItem(shop.db(), entered, {QStringLiteral("衬衫"), QStringLiteral("洗衣服务"), QStringLiteral("1")});
    QVERIFY(refusal);
    QCOMPARE(refusal->text, message);
}

// Only the price changes, to 18. The pair and the code are found in the table, but in the edited
// row itself, so they must not count as duplicates.
void PriceListTest::editUnchangedRowAccepted()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    const PriceItemKey old{QStringLiteral("衬衫"), QStringLiteral("洗衣服务"), QStringLiteral("1")};
    PriceItem same = item("洗衣服务", "衬衫", "1", "18");
    QVERIFY(!orders::checkEditedPriceItem(db, same, old));
    db.runInTransaction([&] { orders::updatePriceItem(db, same, old); });
    QCOMPARE(db.scalar(QStringLiteral("SELECT 价格 FROM 服装类型 WHERE 编号 = '1'")).toDouble(), 18.0);
    // Service unchanged: the update must neither drop its row as left behind nor add a second one.
    QCOMPARE(serviceRows(db, QStringLiteral("洗衣服务")), 1);
}

// Follows the service rows through two moves. 改衣 starts with codes 91 and 92; after 92 moves, 改衣
// and 修补 have one item each; after 91 moves, 改衣 has none and its row goes, while 修补 has two items
// and still one row.
void PriceListTest::movingItemsKeepsServicesInStep()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    db.runInTransaction([&] {
        orders::insertPriceItem(db, item("改衣", "裤脚", "91", "10"));
        orders::insertPriceItem(db, item("改衣", "拉链", "92", "20"));
    });
    // Moving one of two keeps the old service.
    PriceItem moved = item("修补", "拉链", "92", "20");
    const PriceItemKey old{QStringLiteral("拉链"), QStringLiteral("改衣"), QStringLiteral("92")};
    QVERIFY(!orders::checkEditedPriceItem(db, moved, old));
    db.runInTransaction([&] { orders::updatePriceItem(db, moved, old); });
    QCOMPARE(serviceRows(db, QStringLiteral("改衣")), 1);
    QCOMPARE(serviceRows(db, QStringLiteral("修补")), 1);
    // Moving the only one deletes it.
    PriceItem last = item("修补", "裤脚", "91", "10");
    // The target service exists already this time, so the update has to reuse its row instead of
    // adding another.
    db.runInTransaction([&] { orders::updatePriceItem(db, last, {QStringLiteral("裤脚"), QStringLiteral("改衣"), QStringLiteral("91")}); });
    QCOMPARE(serviceRows(db, QStringLiteral("改衣")), 0);
    QCOMPARE(serviceRows(db, QStringLiteral("修补")), 1);
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 服装类型 WHERE 服务项目 = '修补'")), 2);
}

// The key holds the code as it was read, so once the code is 93 the key with 91 matches no row.
// The update must throw instead of passing quietly, because the move also touches the service
// rows, and those would then be out of step with the items.
void PriceListTest::editOfVanishedRowChangesNothing()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    db.runInTransaction([&] { orders::insertPriceItem(db, item("改衣", "裤脚", "91", "10")); });
    const PriceItemKey old{QStringLiteral("裤脚"), QStringLiteral("改衣"), QStringLiteral("91")};
    // Another counter changed the quick code after this one read the row.
    db.exec(QStringLiteral("UPDATE 服装类型 SET 编号 = '93' WHERE 编号 = '91'"));
    PriceItem moved = item("修补", "裤脚", "91", "12");
    QVERIFY_THROWS_EXCEPTION(platform::DbError, db.runInTransaction([&] { orders::updatePriceItem(db, moved, old); }));
    // The old service is still there and nothing new was added.
    QCOMPARE(serviceRows(db, QStringLiteral("改衣")), 1);
    QCOMPARE(serviceRows(db, QStringLiteral("修补")), 0);
    // Still the 10 it was inserted with, not the 12 of the failed edit: the row was not found by
    // its names alone.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 价格 FROM 服装类型 WHERE 编号 = '93'")).toDouble(), 10.0);
}

// The service row must outlast the first deletion, as 92 still uses it, and go with the second.
void PriceListTest::deleteOneDropsServiceOfLastItem()
{
    testing::TestShop shop;
    platform::Database& db = shop.db();
    db.runInTransaction([&] {
        orders::insertPriceItem(db, item("改衣", "裤脚", "91", "10"));
        orders::insertPriceItem(db, item("改衣", "拉链", "92", "20"));
    });
    // Deleting goes by the row's id, not by the key an edit uses, so the id is looked up from the
    // code first.
    const auto idOf = [&](const char* code) {
        return db.scalar(QStringLiteral("SELECT id FROM 服装类型 WHERE 编号 = ?"), {QString::fromUtf8(code)}).toLongLong();
    };
    orders::deletePriceItem(db, idOf("91"));
    QCOMPARE(serviceRows(db, QStringLiteral("改衣")), 1);
    orders::deletePriceItem(db, idOf("92"));
    QCOMPARE(serviceRows(db, QStringLiteral("改衣")), 0);
    QCOMPARE(testing::intOf(db, QStringLiteral("SELECT count(*) FROM 服装类型 WHERE 服务项目 = '改衣'")), 0);
}

// Each table row expects one name at most, so the order in which the query returns its rows does
// not matter.
void PriceListTest::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("item pinyin") << "CS" << QStringList{"衬衫"};
    QTest::newRow("pinyin lower case") << "yrf" << QStringList{"羽绒服"};
    QTest::newRow("part of a name") << "羽绒" << QStringList{"羽绒服"};
    // No item has a percent sign in its name, so nothing is found. Taken as a wildcard it would
    // match every row.
    QTest::newRow("percent matched literally") << "%" << QStringList{};
    // As a wildcard the underscore would match any single character and so nearly every item;
    // taken literally it finds only a_b.
    QTest::newRow("underscore matched literally") << "_" << QStringList{"a_b"};
}

void PriceListTest::search()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    testing::TestShop shop;
    platform::Database& db = shop.db();
    db.runInTransaction([&] { orders::insertPriceItem(db, item("其他", "a_b", "77", "1")); });
    // With both pinyin codes emptied, a hit on this row cannot come from them.
    db.exec(QStringLiteral("UPDATE 服装类型 SET 项目拼音 = '', 类型拼音 = '' WHERE 编号 = '77'"));
    QStringList found;
    // The typed text is bound as a parameter after containsPattern has made a pattern of it, so
    // the escaping of % and _ is tested together with the query that relies on it.
    for (const platform::Row& r : db.select(orders::priceSearchSql(), {platform::containsPattern(typed)}))
        found << r.text(QStringLiteral("服装类型"));
    QCOMPARE(found, names);
}

// Goes through the new dialog once: codes proposed from the names, one of them overwritten, saved,
// then the boxes as they stand for the next item. The dialog is not handed a database, so the
// TestShop has to be made before it, and being declared first it also outlives it.
void PriceListTest::newDialogProposesCodesAndSaves()
{
    testing::TestShop shop;
    orders::Txinxiangmu dialog;
    QSignalSpy saved(&dialog, &orders::PriceItemDialog::saved);
    dialog.show();
    QVERIFY(dialog.discountYes->isChecked());
    testing::typeText(dialog.ComboBox2->lineEdit(), QStringLiteral("皮具护理"));
    QCOMPARE(dialog.Edit3->text(), QStringLiteral("PJHL"));
    // Set without keystrokes, and the code must still follow: the proposal hangs on the text
    // changing, not on keys.
    dialog.ComboBox1->setEditText(QStringLiteral("真皮沙发"));
    QCOMPARE(dialog.Edit4->text(), QStringLiteral("ZPSF"));
    dialog.Edit4->setText(QStringLiteral("SF"));  // the operator's own code is kept
    dialog.Edit2->setText(QStringLiteral("  66 "));
    dialog.Edit1->setText(QStringLiteral("200"));
    dialog.discountNo->setChecked(true);
    dialog.BitBtn1->click();
    // One click saves once; a second signal would mean the item was handed on twice.
    QCOMPARE(saved.size(), 1);
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("增加服务项目-物品名称-价格成功！"));
    const platform::Row r = shop.db().selectOne(QStringLiteral("SELECT * FROM 服装类型 WHERE 编号 = '66'"));
    QCOMPARE(r.text(QStringLiteral("类型拼音")), QStringLiteral("SF"));
    QCOMPARE(r.text(QStringLiteral("项目拼音")), QStringLiteral("PJHL"));
    QCOMPARE(r.flag(QStringLiteral("享受折扣")), false);
    QCOMPARE(serviceRows(shop.db(), QStringLiteral("皮具护理")), 1);
    // The service stays for the next item; the rest is emptied.
    QCOMPARE(dialog.ComboBox2->currentText(), QStringLiteral("皮具护理"));
    QCOMPARE(dialog.Edit3->text(), QStringLiteral("PJHL"));
    QVERIFY(dialog.ComboBox1->currentText().isEmpty());
    QVERIFY(dialog.Edit1->text().isEmpty());
    QVERIFY(dialog.Edit2->text().isEmpty());
    // The lists come from the item rows afresh.
    dialog.ComboBox2->refill();
    QVERIFY(dialog.ComboBox2->findText(QStringLiteral("皮具护理")) >= 0);
}

// The pair 洗衣服务 / 外套 is free and only code 1 is taken. The refusal empties the code box alone and
// keeps the rest, so the operator need not type the item again.
void PriceListTest::newDialogRefusesDuplicate()
{
    testing::TestShop shop;
    orders::Txinxiangmu dialog;
    dialog.show();
    dialog.ComboBox2->setEditText(QStringLiteral("洗衣服务"));
    dialog.ComboBox1->setEditText(QStringLiteral("外套"));
    dialog.Edit2->setText(QStringLiteral("1"));
    dialog.Edit1->setText(QStringLiteral("30"));
    const int before = itemRows(shop.db());
    dialog.BitBtn1->click();
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("该快捷编号已经存在！"));
    QCOMPARE(shop.prompts().shown.last().icon, seams::Icon::Error);
    QVERIFY(dialog.Edit2->text().isEmpty());
    QCOMPARE(dialog.ComboBox1->currentText(), QStringLiteral("外套"));
    QCOMPARE(itemRows(shop.db()), before);
}

void PriceListTest::priceBoxTakesOnlyNumericKeys()
{
    testing::TestShop shop;
    orders::Txinxiangmu dialog;
    dialog.show();
    // Letters, the Chinese character and the blank are dropped, while digits, point and minus
    // stay, which leaves 12.5-. The filter works key by key and cannot judge the whole number;
    // that is left to the check on saving.
    testing::typeText(dialog.Edit1, QStringLiteral("1a2.5-元 x"));
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("12.5-"));
    // Backspace arrives as a key press too, so the filter has to let it through or a wrong digit
    // could not be removed.
    QTest::keyClick(dialog.Edit1, Qt::Key_Backspace);
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("12.5"));
}

void PriceListTest::enterMovesThroughNewDialog()
{
    testing::TestShop shop;
    orders::Txinxiangmu dialog;
    dialog.show();
    dialog.activateWindow();
    // Without an active window there is no focus widget, and the comparisons below would fail for
    // that reason alone.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.ComboBox2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.ComboBox1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Enter goes from the item name straight to the quick code, past the two pinyin boxes, which
    // fill themselves.
    QCOMPARE(QApplication::focusWidget(), dialog.Edit2);
    QTest::keyClick(dialog.Edit2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.Edit1);
    // The price box swallows every other character, but Enter still moves on.
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.discountYes);
    // No prompt, so none of the Enter keys pressed the save button on the way.
    QVERIFY(shop.prompts().shown.isEmpty());
}

void PriceListTest::editDialogFromList()
{
    testing::TestShop shop;
    orders::Tmeixieleixing list;
    list.show();
    QCOMPARE(list.DBGridEh1->textAt(0, QStringLiteral("服装类型")), QStringLiteral("衬衫"));
    // The footer under the names holds the count of items, so it has to agree with the table.
    QCOMPARE(list.DBGridEh1->footerText(QStringLiteral("服装类型")), QString::number(itemRows(shop.db())));
    list.DBGridEh1->setCurrentRow(0);
    // The edit dialog is modal: answer it once it is up.
    QTimer::singleShot(0, [&] {
        auto* dialog = list.findChild<orders::Txiugaileixing*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->ComboBox1->currentText(), QStringLiteral("衬衫"));
        QCOMPARE(dialog->Edit4->text(), QStringLiteral("CS"));
        QCOMPARE(dialog->OldQuickCode, QStringLiteral("1"));
        QVERIFY(dialog->discountYes->isChecked());
        dialog->Edit1->setText(QStringLiteral("16.5"));
        dialog->BitBtn1->click();
    });
    // Does not return until the dialog is closed, so the answer had to be queued before this call;
    // the timer fires in the dialog's own event loop.
    list.editCurrent();
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("修改服务项目/物品名称/价格成功！"));
    // The grid shows the new price without being told to reload here: the list refreshes itself
    // after a saved edit.
    QCOMPARE(list.DBGridEh1->textAt(0, QStringLiteral("价格")), QStringLiteral("16.5"));
}

// Both delete commands are tried as 0002. Each must end in a plain message and not a question, so
// the refusal comes before any confirmation is asked for.
void PriceListTest::deleteAllRefusedToOperator()
{
    testing::TestShop shop;
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    orders::Tmeixieleixing list;
    const int before = itemRows(shop.db());
    list.N2->trigger();
    list.N1->trigger();
    QCOMPARE(shop.prompts().shown.size(), 2);
    for (const testing::Shown& s : shop.prompts().shown) {
        QCOMPARE(s.kind, QStringLiteral("message"));
        QCOMPARE(s.text, QStringLiteral("只有系统管理员有删除权限！请用系统管理员身份登陆后进行删除操作！"));
    }
    QCOMPARE(itemRows(shop.db()), before);
}

void PriceListTest::deleteAllByAdministrator()
{
    testing::TestShop shop;
    orders::Tmeixieleixing list;
    shop.prompts().answers << seams::Answer::Ok << seams::Answer::Cancel;
    list.N2->trigger();
    QVERIFY(itemRows(shop.db()) > 0);
    list.N2->trigger();
    QCOMPARE(itemRows(shop.db()), 0);
    // The services go with the items, as they would one by one in deletePriceItem.
    QCOMPARE(testing::intOf(shop.db(), QStringLiteral("SELECT count(*) FROM 服务项目")), 0);
    QCOMPARE(list.DBGridEh1->rowCount(), 0);
    QCOMPARE(shop.prompts().shown.last().text, QStringLiteral("删除全部服务项目-物品名称-价格成功！"));
}

void PriceListTest::discountToggle()
{
    testing::TestShop shop;
    orders::Tmeixieleixing list;
    list.DBGridEh1->setCurrentRow(1);
    // Read before the switch, so that the table is asked about this same item whatever the grid
    // does when it reloads.
    const QString code = list.DBGridEh1->textAt(1, QStringLiteral("编号"));
    list.N6->trigger();
    QCOMPARE(list.DBGridEh1->textAt(1, QStringLiteral("享受折扣")), QStringLiteral("否"));
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 享受折扣 FROM 服装类型 WHERE 编号 = ?"), {code}).toInt(), 0);
    // The row is not selected again, so the grid must have kept it current through the first
    // switch, or this one would change another item.
    list.N4->trigger();
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 享受折扣 FROM 服装类型 WHERE 编号 = ?"), {code}).toInt(), 1);
    QVERIFY(shop.prompts().shown.isEmpty());
}

void PriceListTest::exportRefusedToOperator()
{
    testing::TestShop shop;
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    orders::Tmeixieleixing list;
    list.BitBtn6->click();
    QCOMPARE(shop.prompts().texts(), QStringList{"只有系统管理员有导出数据的权限！请用系统管理员身份登陆后进行操作！"});
    // The right to export is checked before a file name is asked for, so the operator never gets
    // as far as choosing one.
    QVERIFY(shop.files().askedDefaults.isEmpty());
}

QTEST_MAIN(PriceListTest)
#include "tst_pricelist.moc"
