// The intake screen's lines driven like an operator: typed lines, refused
// lines, cell edits and deletion, the picker chain, the quick code, the
// quick buttons, the direct amount and a copied past item.

#include "common/reportgrid.h"
#include "orders/catalogue/intakepicker.h"
#include "orders/intake/intakedialogs.h"
#include "orders/intake/shouyifrm.h"
#include "intakecounter.h"
#include "testshop.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace orders;
using namespace testing;

// Each test builds a fresh TestShop, puts a Counter with the intake screen on it, fills the boxes
// or drives pickers and buttons, then compares the stored lines, the totals, the recorded prompts
// and the tag reservations in the database. Database rows are usually changed before the screen
// opens, while some settings are switched on a screen already open. Modal windows are answered by
// a ModalScript, which must be started before the call that opens them, because that call returns
// only when they are closed. Two tests drive pickers alone, through the shared picker targets, and
// must put the old targets back.
class IntakeEntryTest : public QObject {
    Q_OBJECT
private slots:
    void lineNeedsALookedUpMember();
    void typedLineWithDiscountAndPoints();
    // Qt Test calls the slot with the _data suffix first and then runs the slot of the same name
    // once per row.
    void refusedLineKeepsTheBoxes_data();
    void refusedLineKeepsTheBoxes();
    void cellEditsRecomputeTotals();
    void deletingOneOfTwoLinesSharingATag();
    void pickerChainFillsTheLine();
    void everyPickerOfTheChain();
    void previousStepFromColourChangesItemAndPrice();
    void pickerFilterAndNumbering();
    void multiSelectJoinsInListOrder();
    void tagPickerListsFreeTagsOnly();
    void emptyPickListShowsItsMessage();
    void quickCode();
    void quickCodeUnknownOrEmpty();
    void quickButtonsAndDirectAmount();
    void copyPastItem();
    void copyForWalkInLeavesOutEmptyCriteria();
};

// With no member looked up the whole line is thrown away. The boxes are emptied, the quantity goes
// back to 1 and the focus moves to the card box. This differs from a refused price or discount,
// where the typed text stays.
void IntakeEntryTest::lineNeedsALookedUpMember()
{
    testing::TestShop shop;
    // The false argument opens the screen without a looked-up member, which is the condition under
    // test.
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    s.Edit11->setText(QStringLiteral("红色"));
    s.AdvSpinEdit1->setValue(3);
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("15"), QStringLiteral("A1"));
    QCOMPARE(shop.prompts().texts(),
             QStringList{"请您刷卡或输入正确的卡号后回车！注意；输入卡号后必须敲一下键盘上的回车键！"});
    QCOMPARE(s.lines().usedCount(), 0);
    for (QLineEdit* e : {s.Edit10, s.Edit11, s.Edit12, s.Edit14, s.Edit16})
        QVERIFY(e->text().isEmpty());
    QCOMPARE(s.AdvSpinEdit1->value(), 1);
    QCOMPARE(s.focusWidget(), s.Edit1);
    // The tag was typed but no line was stored, so it must still be free for another line.
    QCOMPARE(reserved(shop.db(), "A1"), 0);
}

// Follows two lines from the boxes to the stored line, the totals and the grid. The first takes
// the discount in the box and the second belongs to an item type barred from discounts.
void IntakeEntryTest::typedLineWithDiscountAndPoints()
{
    testing::TestShop shop;
    // Bars 衬衫 from discounts before the screen is opened. Other item types keep theirs, so both
    // cases can be compared on one ticket.
    shop.db().exec(QStringLiteral("UPDATE 服装类型 SET 享受折扣 = 0 WHERE 服装类型 = '衬衫'"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.ComboBox3->setEditText(QStringLiteral("小李"));
    s.Edit11->setText(QStringLiteral("黑色"));
    s.AdvSpinEdit1->setValue(2);
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("羽绒服"), QStringLiteral("50"), QStringLiteral("A2"));
    QCOMPARE(c.line(0).discount, QStringLiteral("8"));
    // The discount is in tenths, so 8 turns the list price 50 into 50 * 8 / 10 = 40. Two pieces
    // make the total 80, and the line earns 80 points, one for each unit of money.
    QCOMPARE(c.line(0).unitPrice, QStringLiteral("40"));
    QCOMPARE(c.line(0).quantity, QStringLiteral("2"));
    QCOMPARE(c.line(0).total, QStringLiteral("80"));
    QCOMPARE(c.line(0).points, QStringLiteral("80"));
    QCOMPARE(c.line(0).colour, QStringLiteral("黑色"));
    QCOMPARE(c.line(0).salesperson, QStringLiteral("小李"));
    QCOMPARE(c.line(0).tag, QStringLiteral("A2"));
    // Adding the line is what reserves its tag in the database.
    QCOMPARE(reserved(shop.db(), "A2"), 1);
    // The boxes are ready for the next line; the discount stays.
    for (QLineEdit* e : {s.Edit10, s.Edit11, s.Edit12, s.Edit14, s.Edit16})
        QVERIFY(e->text().isEmpty());
    QCOMPARE(s.AdvSpinEdit1->value(), 1);
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("8"));
    // For a line that was typed, the focus returns to the service box, ready for the next one.
    QCOMPARE(s.focusWidget(), s.Edit16);

    // 衬衫 takes no discount: full price, and the box shows 8 again.
    c.typeLine(QStringLiteral("洗衣服务"), QStringLiteral("衬衫"), QStringLiteral("15"));
    // The stored line gets discount 10, meaning full price, although the box said 8 when it was
    // added. The box value is kept apart from the line's, so one barred item does not change the
    // discount of the lines after it.
    QCOMPARE(c.line(1).discount, QStringLiteral("10"));
    QCOMPARE(c.line(1).total, QStringLiteral("15"));
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("8"));
    // 80 + 15 = 95 for the amount and for the points. Edit26 shows what is left of 100 after the
    // amount, 100 - 95 = 5.
    QCOMPARE(s.Edit4->text(), QStringLiteral("95"));
    QCOMPARE(s.Edit30->text(), QStringLiteral("95"));
    QCOMPARE(s.Edit26->text(), QStringLiteral("5"));
    // The grid shows the line under its number.
    const QAbstractItemModel* m = s.AdvStringGrid1->model();
    // Model row 1 holds the column titles, so line index n sits in model row n + 2. The second
    // line, index 1, is therefore in row 3 and carries the number 2 in column 0.
    QCOMPARE(m->index(1, ColTotal).data().toString(), QStringLiteral("总价"));
    QCOMPARE(m->index(3, 0).data().toString(), QStringLiteral("2"));
    QCOMPARE(m->index(3, ColItemName).data().toString(), QStringLiteral("衬衫"));
}

// Each row has one bad value and a valid other one, so exactly one message is expected. Both ends
// of the discount range are covered: 0 is outside it, and 12 is above the upper limit of 10.
void IntakeEntryTest::refusedLineKeepsTheBoxes_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("message");
    QTest::newRow("no price") << "" << "8" << "请您填写折前价格！";
    QTest::newRow("negative price") << "-15" << "8" << "折前价格不能小于0！";
    QTest::newRow("discount 12") << "15" << "12" << "折扣必须大于0或者小于等于10！";
    QTest::newRow("discount 0") << "15" << "0" << "折扣必须大于0或者小于等于10！";
}

// A refused line must cost the operator no retyping: nothing is stored, no tag is reserved and the
// boxes keep their content.
void IntakeEntryTest::refusedLineKeepsTheBoxes()
{
    QFETCH(QString, price);
    QFETCH(QString, discount);
    QFETCH(QString, message);
    testing::TestShop shop;
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.ComboBox2->setEditText(discount);
    s.Edit11->setText(QStringLiteral("黑色"));
    // Service and item name are left empty on purpose. They are filled with 无 even though the line
    // is then refused, which the checks on Edit16 and Edit10 below rely on.
    c.typeLine(QString(), QString(), price, QStringLiteral("A3"));
    QCOMPARE(shop.prompts().texts(), QStringList{message});
    QCOMPARE(s.lines().usedCount(), 0);
    QCOMPARE(reserved(shop.db(), "A3"), 0);
    QCOMPARE(s.Edit16->text(), QStringLiteral("无"));
    QCOMPARE(s.Edit10->text(), QStringLiteral("无"));
    QCOMPARE(s.Edit11->text(), QStringLiteral("黑色"));
    QCOMPARE(s.Edit12->text(), price);
    QCOMPARE(s.Edit14->text(), QStringLiteral("A3"));
}

// Edits cells through the grid's model, as the in-place editor does, and checks which figures
// follow at once and which only after the next cell selection.
void IntakeEntryTest::cellEditsRecomputeTotals()
{
    testing::TestShop shop;
    // Ten units of money now earn one point, so points and amounts differ and cannot be mistaken
    // for each other in the checks.
    shop.db().exec(QStringLiteral("UPDATE 会员参数 SET 积分比例 = 10"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.ComboBox2->setEditText(QStringLiteral("10"));
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("30"));
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("15"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("45"));
    // 45 / 10 is 4.5 and shows as 5, so points are rounded to whole numbers and not cut off.
    QCOMPARE(s.Edit30->text(), QStringLiteral("5"));
    QAbstractItemModel* m = s.AdvStringGrid1->model();
    // 总价 is not edited in place.
    QVERIFY(!(m->flags(m->index(2, ColTotal)) & Qt::ItemIsEditable));
    QVERIFY(m->flags(m->index(2, ColQuantity)) & Qt::ItemIsEditable);

    QVERIFY(m->setData(m->index(2, ColQuantity), QStringLiteral("3")));
    // 30 * 3 = 90, which earns 9 points. The ticket amount becomes 90 + 15 = 105.
    QCOMPARE(c.line(0).total, QStringLiteral("90"));
    QCOMPARE(c.line(0).points, QStringLiteral("9"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("105"));  // at once
    QCOMPARE(s.Edit30->text(), QStringLiteral("5"));   // when a cell is next selected
    // Selecting a cell brings the points box and Edit26 up to date. Points go to 11 and Edit26 to
    // 100 - 105 = -5, so a negative value is shown as it is. This call counts lines from 0, unlike
    // the model rows.
    s.setCurrentCell(1, ColService);
    QCOMPARE(s.Edit30->text(), QStringLiteral("11"));
    QCOMPARE(s.Edit26->text(), QStringLiteral("-5"));

    QVERIFY(m->setData(m->index(3, ColDiscount), QStringLiteral("8")));
    // The list price 15 at discount 8 gives 12, and the ticket amount is 90 + 12 = 102.
    QCOMPARE(c.line(1).unitPrice, QStringLiteral("12"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("102"));

    // A discount outside (0, 10] is refused and the cell keeps its value.
    m->setData(m->index(3, ColDiscount), QStringLiteral("11"));
    QCOMPARE(shop.prompts().texts().last(), QStringLiteral("折扣必须大于0或者小于等于10！"));
    QCOMPARE(c.line(1).discount, QStringLiteral("8"));
    QCOMPARE(m->index(3, ColDiscount).data().toString(), QStringLiteral("8"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("102"));
}

// Two lines may carry the same tag, so deleting a line may free its tag only when no remaining
// line uses it.
void IntakeEntryTest::deletingOneOfTwoLinesSharingATag()
{
    testing::TestShop shop;
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.ComboBox2->setEditText(QStringLiteral("10"));
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("10"), QStringLiteral("A4"));
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("20"), QStringLiteral("A4"));
    c.typeLine(QStringLiteral("无"), QStringLiteral("无"), QStringLiteral("30"), QStringLiteral("A6"));
    QCOMPARE(reserved(shop.db(), "A4"), 1);

    // Cancel leaves everything.
    s.setCurrentCell(0, ColService);
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    shop.prompts().answers.enqueue(seams::Answer::Cancel);
    s.deleteRowButton->click();
    QCOMPARE(s.lines().usedCount(), 3);

    // Drops the question recorded by the cancelled attempt, so the next check sees exactly one
    // prompt. With no answer queued, the deletion goes through.
    shop.prompts().clear();
    s.deleteCurrentLine();
    QCOMPARE(shop.prompts().texts(), QStringList{"确实要删除选中的一行？"});
    QCOMPARE(s.lines().usedCount(), 2);
    QCOMPARE(reserved(shop.db(), "A4"), 1);  // the second line still carries it
    // The later lines move up: the line of 20 is now index 0, and the numbers in the grid are
    // counted afresh. The amount is 20 + 30 = 50, leaving 100 - 50 = 50 in Edit26. Here the
    // figures follow the deletion without another cell selection.
    QCOMPARE(c.line(0).total, QStringLiteral("20"));
    QCOMPARE(s.AdvStringGrid1->model()->index(3, 0).data().toString(), QStringLiteral("2"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("50"));
    QCOMPARE(s.Edit30->text(), QStringLiteral("50"));
    QCOMPARE(s.Edit26->text(), QStringLiteral("50"));

    s.setCurrentCell(0, ColTag);
    s.deleteCurrentLine();
    // The last line carrying A4 is gone, so the tag is free again, while A6 stays reserved by the
    // line that is left.
    QCOMPARE(reserved(shop.db(), "A4"), 0);
    QCOMPARE(reserved(shop.db(), "A6"), 1);
    QCOMPARE(s.Edit4->text(), QStringLiteral("30"));
}

// Only the pickers switched on in the settings join the chain after service and item name. The
// steps of the script must therefore match the switches set here, in the same order.
void IntakeEntryTest::pickerChainFillsTheLine()
{
    testing::TestShop shop;
    allPopupsOff(shop);
    shop.setSetting(QStringLiteral("弹出颜色"), QStringLiteral("是"));
    shop.setSetting(QStringLiteral("弹出备注"), QStringLiteral("是"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    ModalScript script;
    script.add(clickName(QStringLiteral("鞋类清洗")));
    // The name itself contains a digit and a hyphen, like the number put in front of list entries.
    // Taking that number off must leave 1-10 in place.
    script.add(clickName(QStringLiteral("旅游鞋1-10")));
    script.add(clickName(QStringLiteral("格子")));
    // This picker allows several choices, so a click only ticks an entry and the OK button is
    // needed to finish.
    script.add([](QWidget* w) {
        IntakePicker* p = asPicker(w);
        p->clickEntry(1);
        p->clickEntry(0);
        p->okButton->click();
    });
    script.start();
    s.runPickerChain();
    QVERIFY(script.done());
    QCOMPARE(script.seen, (QStringList{"选择服务项目", "选择物品名称", "选择颜色", "选择备注(瑕疵)"}));
    QCOMPARE(s.Edit16->text(), QStringLiteral("鞋类清洗"));
    QCOMPARE(s.Edit10->text(), QStringLiteral("旅游鞋1-10"));
    QCOMPARE(s.Edit12->text(), QStringLiteral("20"));
    QCOMPARE(s.Edit11->text(), QStringLiteral("格子"));
    QVERIFY(s.Edit13->text().contains(QLatin1Char('/')));
    // The accessories picker is switched off, so the chain ends with the focus in the accessories
    // box for typing.
    QCOMPARE(s.focusWidget(), s.Edit21);
    s.BitBtn2->click();
    QCOMPARE(c.line(0).itemName, QStringLiteral("旅游鞋1-10"));
    // The price list gave 20, and at discount 8 the line comes to 16.
    QCOMPARE(c.line(0).total, QStringLiteral("16"));

    // A picker closed without a choice leaves its box empty; the chain goes on.
    ModalScript closing;
    closing.add(clickName(QStringLiteral("洗衣服务")));
    closing.add(closeWindow());
    closing.add(closeWindow());
    closing.add(closeWindow());
    closing.start();
    s.runPickerChain();
    QVERIFY(closing.done());
    QCOMPARE(s.Edit16->text(), QStringLiteral("洗衣服务"));
    QVERIFY(s.Edit10->text().isEmpty());
    QVERIFY(s.Edit11->text().isEmpty());
}

// Runs the chain with its popups left on, seven pickers in a row, and finishes them in different
// ways: a click, the Enter keys and the OK button.
void IntakeEntryTest::everyPickerOfTheChain()
{
    testing::TestShop shop;
    Counter c(shop);
    Tshouyi& s = c.screen;
    // Reserves A1 before the tag picker loads its list, so the first free tag is A2.
    shop.db().exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1 WHERE 鞋牌 = 'A1'"));
    ModalScript script;
    script.add(clickName(QStringLiteral("皮具洗护")));
    script.add(clickName(QStringLiteral("中包洗护")));
    script.add([](QWidget* w) {
        // Enter in the colour list only hands the choice back.
        IntakePicker* p = asPicker(w);
        p->ListView1->setCurrentRow(1);
        QTest::keyClick(p->ListView1, Qt::Key_Return);
    });
    script.add(clickName(QStringLiteral("七匹狼")));
    // OK without a tick is a valid answer. It leaves the defects box empty and the chain moves on.
    script.add([](QWidget* w) { asPicker(w)->okButton->click(); });  // no defect ticked
    script.add([](QWidget* w) {
        IntakePicker* p = asPicker(w);
        p->clickEntry(0);
        // In a picker with several choices, Enter in the list does the work of the OK button, once
        // the click has ticked the entry.
        QTest::keyClick(p->ListView1, Qt::Key_Enter);
    });
    script.add([](QWidget* w) {
        IntakePicker* p = asPicker(w);
        QCOMPARE(p->nameAt(0), QStringLiteral("A2"));  // A1 is reserved by another line
        p->clickEntry(0);
    });
    // The brand has to be in the table before the chain starts, or the brand step would find no
    // such entry to click.
    shop.db().exec(QStringLiteral("INSERT INTO 品牌 (品牌, 拼音) VALUES ('七匹狼', 'QPL')"));
    script.start();
    s.runPickerChain();
    QVERIFY(script.done());
    QCOMPARE(script.seen, (QStringList{"选择服务项目", "选择物品名称", "选择颜色", "选择品牌", "选择备注(瑕疵)", "选择附件",
                                       "选择牌号"}));
    QCOMPARE(s.Edit16->text(), QStringLiteral("皮具洗护"));
    QCOMPARE(s.Edit10->text(), QStringLiteral("中包洗护"));
    QCOMPARE(s.Edit12->text(), QStringLiteral("200"));
    QCOMPARE(s.Edit11->text(), QStringLiteral("格子"));
    QCOMPARE(s.Edit15->text(), QStringLiteral("七匹狼"));
    QVERIFY(s.Edit13->text().isEmpty());
    QCOMPARE(s.Edit21->text(), QStringLiteral("帽子"));
    QCOMPARE(s.Edit14->text(), QStringLiteral("A2"));
    // An editable combo box may report the focus on itself or on its inner line edit, so both are
    // accepted.
    QVERIFY(s.focusWidget() == s.ComboBox3 || s.focusWidget() == s.ComboBox3->lineEdit());
    s.BitBtn2->click();
    QCOMPARE(c.line(0).tag, QStringLiteral("A2"));
    QCOMPARE(c.line(0).total, QStringLiteral("160"));
    // The tag was reserved when BitBtn2 stored the line. The amount is 200 * 8 / 10 = 160.
    QCOMPARE(reserved(shop.db(), "A2"), 1);
}

// Going back from the colour picker reopens the item choice on top of it. A new item must bring
// its own price, here 50 in place of 15, and then the same colour picker continues.
void IntakeEntryTest::previousStepFromColourChangesItemAndPrice()
{
    testing::TestShop shop;
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.Edit16->setText(QStringLiteral("洗衣服务"));
    s.Edit10->setText(QStringLiteral("衬衫"));
    s.Edit12->setText(QStringLiteral("15"));
    QPointer<IntakePicker> colour;
    ModalScript script;
    script.add([&colour](QWidget* w) {
        colour = asPicker(w);
        // The click is put off to the event loop so that this step can return before the item
        // picker opens. Clicking directly would hold the step inside the nested modal window. The
        // picker is also the timer's context, so nothing fires if it is destroyed first.
        QTimer::singleShot(0, colour, [p = colour] { p->previousButton->click(); });
    });
    script.add(clickName(QStringLiteral("羽绒服")));
    script.add([&colour](QWidget* w) {
        // Back in the colour picker, which is still open.
        QCOMPARE(w, static_cast<QWidget*>(colour.data()));
        colour->clickEntry(0);
    });
    script.start();
    s.pickerStep(PickerKind::Colour);
    QVERIFY(script.done());
    QCOMPARE(s.Edit10->text(), QStringLiteral("羽绒服"));
    QCOMPARE(s.Edit12->text(), QStringLiteral("50"));
    QCOMPARE(s.Edit11->text(), QStringLiteral("黑白"));
}

// Works on pickers without the intake screen, and shows them without a modal loop so that each
// filter step can be checked directly.
void IntakeEntryTest::pickerFilterAndNumbering()
{
    testing::TestShop shop;
    IntakePicker colour(PickerKind::Colour);
    colour.show();
    QCOMPARE(colour.ListView1->item(0)->text(), QStringLiteral("1-黑白"));
    QCOMPARE(colour.nameAt(1), QStringLiteral("格子"));
    const int all = colour.ListView1->count();
    testing::keepGrab(&colour, QStringLiteral("colour"));
    colour.Edit1->setText(QStringLiteral("HS"));
    QVERIFY(colour.ListView1->count() < all);
    // HS also finds 粉红色, so the pattern matches inside the code and not only at its start. The
    // numbering restarts at 1 for the filtered list.
    QCOMPARE(colour.ListView1->item(0)->text(), QStringLiteral("1-粉红色"));
    // A blank typed here is part of the pattern.
    colour.Edit1->setText(QStringLiteral("HS "));
    QCOMPARE(colour.ListView1->count(), 0);
    colour.showAllButton->click();
    QCOMPARE(colour.ListView1->count(), all);
    colour.hide();

    // The item name picker lists the service's items; blanks are ignored.
    IntakePicker items(PickerKind::ItemName);
    // The service is set before the picker is shown, because it decides which items are listed.
    items.ServiceFilter = QStringLiteral("皮具洗护");
    items.show();
    QCOMPARE(items.ListView1->item(0)->text(), QStringLiteral("1-小包洗护"));
    items.Edit1->setText(QStringLiteral(" ZB "));
    // The blanks are removed from the box itself and not just ignored in the search, unlike in the
    // colour picker above.
    QCOMPARE(items.Edit1->text(), QStringLiteral("ZB"));
    QCOMPARE(items.ListView1->count(), 1);
    QCOMPARE(items.nameAt(0), QStringLiteral("中包洗护"));
    items.hide();

    // Closing without a choice leaves SelectedText empty; a pair without a
    // price-list row empties the price box.
    QLineEdit service, item, price;
    PickerTargets t;
    t.service = &service;
    t.itemName = &item;
    t.price = &price;
    // The targets are shared by all pickers and here point at local line edits. The old ones are
    // kept so they can be restored before those edits go out of scope.
    const PickerTargets old = intakePickerTargets();
    setIntakePickerTargets(t);
    // The service box deliberately disagrees with the picker's service. 小包洗护 is listed under 皮具洗护
    // and has no price under 洗衣服务, so the old 99 must be cleared and not kept for the wrong item.
    service.setText(QStringLiteral("洗衣服务"));
    price.setText(QStringLiteral("99"));
    items.show();
    // Entry 0 is 小包洗护 again, which shows that the ZB filter from before is gone once the picker is
    // shown anew.
    items.clickEntry(0);
    QCOMPARE(items.SelectedText, QStringLiteral("小包洗护"));
    QCOMPARE(item.text(), QStringLiteral("小包洗护"));
    QVERIFY(price.text().isEmpty());
    setIntakePickerTargets(old);
    items.show();
    // Showing the picker clears the previous choice, so closing it cannot hand back the old 小包洗护.
    QVERIFY(items.SelectedText.isEmpty());
}

// The joined text depends on the list and not on the clicks, so the same defects give the same
// text in whatever order they are ticked.
void IntakeEntryTest::multiSelectJoinsInListOrder()
{
    testing::TestShop shop;
    QLineEdit defects;
    PickerTargets t;
    t.defects = &defects;
    const PickerTargets old = intakePickerTargets();
    setIntakePickerTargets(t);
    IntakePicker picker(PickerKind::Defect);
    picker.show();
    QVERIFY(picker.ListView1->count() >= 3);
    const QString first = picker.nameAt(0), third = picker.nameAt(2);
    // Clicked in reverse, third before first, so the result first/third can come only from list
    // order.
    picker.clickEntry(2);
    picker.clickEntry(0);
    QVERIFY(picker.tickedAt(0));
    testing::keepGrab(&picker, QStringLiteral("defects"));
    picker.confirm();
    QCOMPARE(picker.SelectedText, first + QStringLiteral("/") + third);
    QCOMPARE(defects.text(), picker.SelectedText);

    // Ticks are lost when the filter changes or the picker is shown again.
    picker.show();
    QVERIFY(!picker.tickedAt(0));
    picker.clickEntry(0);
    picker.clickEntry(1);
    picker.clickEntry(1);  // a second click takes the tick away
    QVERIFY(!picker.tickedAt(1));
    // Filtering and then clearing the filter brings the whole list back, but without the tick on
    // entry 0.
    picker.Edit1->setText(QStringLiteral("x"));
    picker.Edit1->clear();
    QVERIFY(!picker.tickedAt(0));
    // Confirming with no tick also overwrites the target, so the text from the first round is
    // removed.
    picker.confirm();
    QVERIFY(picker.SelectedText.isEmpty());
    QVERIFY(defects.text().isEmpty());
    setIntakePickerTargets(old);
}

// A tag is left out when 状态1 is set, whether 状态2 is set or not. A1 and A2 cover the two cases.
void IntakeEntryTest::tagPickerListsFreeTagsOnly()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1 WHERE 鞋牌 = 'A1'"));
    shop.db().exec(QStringLiteral("UPDATE 鞋牌 SET 状态1 = 1, 状态2 = 1 WHERE 鞋牌 = 'A2'"));
    IntakePicker picker(PickerKind::Tag);
    picker.show();
    // Tags are listed without a number in front, unlike colours and item names.
    QCOMPARE(picker.ListView1->item(0)->text(), QStringLiteral("A3"));
    picker.Edit1->setText(QStringLiteral(" A2 "));
    QCOMPARE(picker.Edit1->text(), QStringLiteral("A2"));
    // The filter A2 can still match longer tags such as A20, so the entries are checked one by one
    // and the list is not expected to be empty.
    for (int r = 0; r < picker.ListView1->count(); ++r)
        QVERIFY(picker.nameAt(r) != QStringLiteral("A2"));
    picker.hide();

    // The plain entry other screens use.
    ModalScript script;
    script.add(clickName(QStringLiteral("A20")));
    script.start();
    QCOMPARE(pickTag(nullptr), QStringLiteral("A20"));
}

// A step with nothing to offer shows a prompt and opens no window, so this test needs no
// ModalScript.
void IntakeEntryTest::emptyPickListShowsItsMessage()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("DELETE FROM 服装颜色"));
    shop.db().exec(QStringLiteral("DELETE FROM 鞋牌"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    shop.prompts().clear();
    s.pickerStep(PickerKind::Colour);
    s.pickerStep(PickerKind::Tag);
    QCOMPARE(shop.prompts().texts(),
             (QStringList{"您还没有设置“颜色”，请点“系统设置”→“基本设置”来设置颜色！",
                          "您还没有设置“牌号”，请点“系统设置”→“牌号管理”来设置牌号！"}));
    // A service without items gives the same result as an empty table, with a message that also
    // covers a wrongly chosen service.
    s.Edit16->setText(QStringLiteral("没有的服务"));
    s.pickerStep(PickerKind::ItemName);
    QCOMPARE(shop.prompts().texts().last(),
             QStringLiteral("您没有选择任何服务项目或者没有设置选中的服务项目下的\"物品名称\"，请正确选择服务项目或者点"
                            "\"基本设置\"→\"服务项目/物品名称/价格设置\"来设置！"));
}

// A code fills service, item and price together. The screen remembers that the line began there,
// so adding it returns the focus to the code box and not to the service box.
void IntakeEntryTest::quickCode()
{
    testing::TestShop shop;
    allPopupsOff(shop);
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.Edit25->setFocus();
    s.Edit25->setText(QStringLiteral("1"));
    s.enterQuickCode();
    QCOMPARE(s.Edit10->text(), QStringLiteral("衬衫"));
    QCOMPARE(s.Edit16->text(), QStringLiteral("洗衣服务"));
    QCOMPARE(s.Edit12->text(), QStringLiteral("15"));
    QVERIFY(s.lineBeganInQuickCode());
    s.BitBtn2->click();
    QCOMPARE(c.line(0).itemName, QStringLiteral("衬衫"));
    // The price 15 at discount 8 gives 12.
    QCOMPARE(c.line(0).total, QStringLiteral("12"));
    QCOMPARE(s.focusWidget(), s.Edit25);
    QVERIFY(s.Edit25->text().isEmpty());

    // With the colour switch on, the colour picker follows the code.
    shop.setSetting(QStringLiteral("弹出颜色"), QStringLiteral("是"));
    ModalScript script;
    script.add(clickName(QStringLiteral("白色")));
    script.start();
    s.Edit25->setText(QStringLiteral("2"));
    s.enterQuickCode();
    QVERIFY(script.done());
    QCOMPARE(script.seen, QStringList{"选择颜色"});
    QCOMPARE(s.Edit11->text(), QStringLiteral("白色"));
    s.AdvSpinEdit1->setValue(2);
    s.BitBtn2->click();
    // Two pieces at 40 each, which is 50 at discount 8.
    QCOMPARE(c.line(1).total, QStringLiteral("80"));
    QCOMPARE(c.line(1).colour, QStringLiteral("白色"));
}

// Blanks count as no code at all, and an unknown code is wiped from the box. With either one no
// line is started.
void IntakeEntryTest::quickCodeUnknownOrEmpty()
{
    testing::TestShop shop;
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.Edit25->setText(QStringLiteral("   "));
    s.enterQuickCode();
    s.Edit25->setText(QStringLiteral("999"));
    s.enterQuickCode();
    QCOMPARE(shop.prompts().texts(), (QStringList{"请输入快捷编号后回车！", "该快捷编号不存在！"}));
    QVERIFY(s.Edit25->text().isEmpty());
    QCOMPARE(s.lines().usedCount(), 0);
}

// Quick buttons and the direct amount add a line at once, without the line boxes. Discount 10
// keeps the amounts equal to the prices.
void IntakeEntryTest::quickButtonsAndDirectAmount()
{
    testing::TestShop shop;
    // The settings count from 1 and the button list from 0, so number 4 is quickButtons.at(3).
    shop.setSetting(QStringLiteral("常用物品名称4"), QStringLiteral("羽绒服"));
    shop.setSetting(QStringLiteral("常用价格4"), QStringLiteral("60"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    s.ComboBox2->setEditText(QStringLiteral("10"));
    s.RzRadioGroup2->setItemIndex(1);
    QCOMPARE(s.quickButtons.at(3)->text(), QStringLiteral("60元"));
    // This text must not reach the quick line, whose colour is checked to be empty.
    s.Edit11->setText(QStringLiteral("红色"));
    s.quickButtons.at(2)->click();
    QCOMPARE(c.line(0).service, QStringLiteral("无"));
    QCOMPARE(c.line(0).itemName, QStringLiteral("无"));
    QCOMPARE(c.line(0).total, QStringLiteral("3"));
    QVERIFY(c.line(0).colour.isEmpty());
    // The click also switches the ticket's pickup choice to index 1 and puts RzRadioGroup2, set to
    // 1 above, back to 0.
    QCOMPARE(s.RadioGroup1->itemIndex(), 1);
    QCOMPARE(s.RzRadioGroup2->itemIndex(), 0);

    s.quickButtons.at(3)->click();
    QCOMPARE(c.line(1).service, QStringLiteral("无"));
    QCOMPARE(c.line(1).itemName, QStringLiteral("羽绒服"));
    QCOMPARE(c.line(1).total, QStringLiteral("60"));

    s.Edit31->setText(QStringLiteral(" 12.5 "));
    s.BitBtn4->click();
    QCOMPARE(c.line(2).total, QStringLiteral("12.5"));
    QCOMPARE(c.line(2).itemName, QStringLiteral("无"));
    QVERIFY(s.Edit31->text().isEmpty());
    QCOMPARE(s.focusWidget(), s.Edit31);
    // Blanks alone add no line, so the count stays at 3 and the amount at 3 + 60 + 12.5 = 75.5.
    s.Edit31->setText(QStringLiteral("   "));
    s.enterDirectAmount();
    QCOMPARE(s.lines().usedCount(), 3);
    QCOMPARE(s.Edit4->text(), QStringLiteral("75.5"));

    // With 正常即时 = 正常 the ticket stays on 正常取件.
    shop.setSetting(QStringLiteral("正常即时"), QStringLiteral("正常"));
    // The screen is already open, so the presets are read again for the changed setting to take
    // effect.
    s.readQuickPresets();
    s.quickButtons.at(0)->click();
    QCOMPARE(s.RadioGroup1->itemIndex(), 0);
}

// The chooser lists the card's past items with the newest first. The chosen one supplies the
// details and the list price, while discount and tag come from the current screen.
void IntakeEntryTest::copyPastItem()
{
    testing::TestShop shop;
    addPastItem(shop.db(), QStringLiteral("8001"), QStringLiteral("张三"), QString(), QStringLiteral("2026-10-01"), "毛衣");
    addPastItem(shop.db(), QStringLiteral("8001"), QStringLiteral("张三"), QString(), QStringLiteral("2026-12-01"), "裤子");
    // This is the newest of the three items but carries 是 in the last argument, which keeps it out
    // of the list.
    addPastItem(shop.db(), QStringLiteral("8001"), QStringLiteral("张三"), QString(), QStringLiteral("2026-12-05"), "衬衫",
                QStringLiteral("是"));
    Counter c(shop);
    Tshouyi& s = c.screen;
    QStringList listed;
    ModalScript script;
    script.add([&listed](QWidget* w) {
        auto* chooser = qobject_cast<Txuanzeshoujian*>(w);
        // A failed check returns from this lambda only, not from the test, but it does keep the
        // null pointer from being used.
        QVERIFY(chooser);
        for (int r = 0; r < chooser->DBGridEh1->rowCount(); ++r)
            listed << chooser->DBGridEh1->textAt(r, QStringLiteral("服装类型"));
        chooser->chooseRow(0);
    });
    script.start();
    s.Edit14->setText(QStringLiteral("A8"));
    s.copyButton->click();
    QVERIFY(script.done());
    QCOMPARE(listed, (QStringList{"裤子", "毛衣"}));
    QCOMPARE(c.line(0).itemName, QStringLiteral("裤子"));
    QCOMPARE(c.line(0).colour, QStringLiteral("黑色"));
    QCOMPARE(c.line(0).brand, QStringLiteral("七匹狼"));
    QCOMPARE(c.line(0).defects, QStringLiteral("衬破"));
    QCOMPARE(c.line(0).accessories, QStringLiteral("腰带"));
    QCOMPARE(c.line(0).salesperson, QStringLiteral("小李"));
    QCOMPARE(c.line(0).listPrice, QStringLiteral("30"));
    // The past list price 30 is charged at today's discount 8, which gives 24.
    QCOMPARE(c.line(0).total, QStringLiteral("24"));
    QCOMPARE(c.line(0).tag, QStringLiteral("A8"));

    // Closing the list adds nothing.
    ModalScript closing;
    closing.add(closeWindow());
    closing.start();
    s.copyButton->click();
    QVERIFY(closing.done());
    QCOMPARE(s.lines().usedCount(), 1);

    // No card: the member message.
    s.Edit1->clear();
    shop.prompts().clear();
    s.copyPastItem();
    QCOMPARE(shop.prompts().texts(),
             QStringList{"请您刷卡或输入正确的卡号后回车！注意；输入卡号后必须敲一下键盘上的回车键！"});
}

// For a walk-in customer, past items are looked up by what was typed. An empty box must not take
// part, or it would match records where that field is empty too.
void IntakeEntryTest::copyForWalkInLeavesOutEmptyCriteria()
{
    testing::TestShop shop;
    addPastItem(shop.db(), QString(), QStringLiteral("赵六"), QStringLiteral("111"), QStringLiteral("2026-11-01"), "衬衫");
    addPastItem(shop.db(), QString(), QStringLiteral("别人"), QStringLiteral("222"), QStringLiteral("2026-11-02"), "毛衣");
    // This record has no name. If the empty name box were used as an alternative to the phone, 裤子
    // would be listed next to 衬衫.
    addPastItem(shop.db(), QString(), QString(), QStringLiteral("333"), QStringLiteral("2026-11-03"), "裤子");
    Counter c(shop, false);
    Tshouyi& s = c.screen;
    s.setCustomerType(1);
    // Only a phone: the items without a name do not all come along.
    s.Edit9->setText(QStringLiteral("111"));
    QStringList listed;
    ModalScript script;
    script.add([&listed](QWidget* w) {
        auto* chooser = qobject_cast<Txuanzeshoujian*>(w);
        for (int r = 0; r < chooser->DBGridEh1->rowCount(); ++r)
            listed << chooser->DBGridEh1->textAt(r, QStringLiteral("服装类型"));
        // The listed rows are all that is needed, so the chooser is closed without a choice.
        chooser->reject();
    });
    script.start();
    s.copyPastItem();
    QVERIFY(script.done());
    QCOMPARE(listed, QStringList{"衬衫"});
    // Nothing typed: no past items at all.
    s.Edit9->clear();
    shop.prompts().clear();
    s.copyPastItem();
    // With no criterion left the search must not fall back to all customers. The prompt appears
    // and no chooser opens.
    QCOMPARE(shop.prompts().texts(), QStringList{"该客户没有收件记录！"});
}

// The tests use widgets, so the generated main creates a QApplication. The moc output is included
// below it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(IntakeEntryTest)
#include "tst_intakeentry.moc"
