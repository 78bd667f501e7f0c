// The goods sale: the screen's lines, totals and checks, the save through the
// ledgers in one transaction, the receipt at every width, and taking a sale
// back line by line until stock, card, points and money agree again.

#include "common/keyfilters.h"
#include "common/reportgrid.h"
#include "common/session.h"
#include "enterprompts.h"
#include "members/memberquicksearch.h"
#include "paymentscript.h"
#include "keepshots.h"
#include "printrecorder.h"
#include "retail/goods.h"
#include "retail/goodsrecords.h"
#include "retail/goodssale.h"
#include "retail/peijianxiaoshouchaxunfrm.h"
#include "retail/peijianxiaoshoufrm.h"
#include "retail/salegrid.h"
#include "shoprows.h"
#include "testshop.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using retail::Tpeijianxiaoshou;

namespace {

// Goes through the same call as the goods screens' own bookings, with prices and quantity passed
// as text. Unit and day are fixed because no test here depends on them.
void addProduct(platform::Database& db, const QString& code, const QString& name, const QString& purchase,
                const QString& sale, const QString& quantity)
{
    retail::AddNewProduct(db, retail::StockIn{code, name, QStringLiteral("个"), purchase, sale, quantity,
                                              QDate(2026, 12, 1), QString()});
}

// Every member made here has the same name, phone and password. memberScreen relies on the
// password Pw1, and the list test relies on the shared phone to find K1 and K2 with one search.
// The qualified call below picks the helper of the testing namespace rather than this function.
void addMember(platform::Database& db, const QString& card, double balance, double points = 0)
{
    testing::addMember(db, {.card = card, .name = QStringLiteral("王芳"), .phone = QStringLiteral("13900000000"),
                            .type = QStringLiteral("金卡"), .balance = balance, .points = points,
                            .password = QStringLiteral("Pw1")});
}

// Types a code into column 1 of a row and presses Enter, as a scanner does.
void scan(Tpeijianxiaoshou& screen, int row, const QString& code)
{
    // The current cell is placed first, so a test can afterwards read from the current column
    // where Enter has moved it.
    screen.AdvStringGrid1->setCurrentCell(row, Tpeijianxiaoshou::ColCode);
    screen.setCell(row, Tpeijianxiaoshou::ColCode, code);
    screen.gridEnter(row, Tpeijianxiaoshou::ColCode);
}

// The code goes in before the quantity because the amount is price times quantity and the scan
// brings the price: 12.5 from the scan and then quantity 2 give 25.
void addLine(Tpeijianxiaoshou& screen, int row, const QString& code, const QString& quantity)
{
    scan(screen, row, code);
    screen.setCell(row, Tpeijianxiaoshou::ColQuantity, quantity);
}

void memberScreen(testing::TestShop& shop, Tpeijianxiaoshou& screen, const QString& card)
{
    // The password is only queued here. Looking up a card does not ask for it; the first save that
    // reaches the password step uses it up. A test that wants another password has to empty the
    // queue after calling this.
    shop.payments().typePassword(QStringLiteral("Pw1"));
    screen.Edit3->setText(card);
    QVERIFY(screen.lookUpCard());
}

// What a sale may change and its deletion has to give back: the balance and points of card K1, the
// stock of goods A, B and C, and the sum of the money book. Tests that use it have to keep to
// these codes.
struct Snapshot {
    double balance = 0;
    double points = 0;
    double stockA = 0;
    double stockB = 0;
    double stockC = 0;
    double money = 0;
};

Snapshot snapshot(platform::Database& db)
{
    // The values are placed by position and all are doubles, so a changed order compiles without
    // complaint. They have to follow the order of the fields. The ifnull on the last one is there
    // because sum over an empty table gives NULL.
    return Snapshot{testing::numberOf(db, QStringLiteral("SELECT 卡内金额 FROM 会员信息 WHERE 会员卡号 = 'K1'")),
                    testing::numberOf(db, QStringLiteral("SELECT 积分 FROM 会员信息 WHERE 会员卡号 = 'K1'")),
                    testing::stockOf(db, QStringLiteral("A")), testing::stockOf(db, QStringLiteral("B")),
                    testing::stockOf(db, QStringLiteral("C")),
                    testing::numberOf(db, QStringLiteral("SELECT ifnull(sum(金额), 0) FROM 收款记录"))};
}

}  // namespace

// Each test and each data row starts from a new TestShop, so sale numbers begin at 0000000001
// again and no rows are left from the test before. The shop is declared ahead of the screens,
// which read from it and are destroyed before it.
class GoodsSaleTest : public QObject {
    Q_OBJECT
private slots:
    // Two tests switch to operator 0002; running before each test, this gives the next one 0001
    // again, who may pick the sale day and delete records.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x")); }

    void screenOpensEmpty();
    void scannedCodeFillsLine();
    void memberSaleSpreadsPointsAndComesBackLineByLine();
    void walkInCashSaleAndDeletion();
    void fractionalSaleComesBackToTheFenThroughTheWindows();
    void totalBeyondTheFenRefusedBeforePayment();
    void twoIdenticalLinesOneDeleted();
    void quantityTypedAndSavedWithoutLeavingCell();
    void typedAmountIsRecomputed();
    void discountChecked_data();
    void discountChecked();
    void lineChecks_data();
    void lineChecks();
    void wrongPasswordWritesNothing();
    void shortfallTakesCashTopUpFirst();
    void failureMidSaveWritesNothing();
    void saleNumbers();
    void deletionRefusedToOperator();
    void deletionOfVanishedCardSaysSo();
    void receiptAtEveryWidth_data();
    void receiptAtEveryWidth();
    void screenFitsAndLooksRight();
    void closingWithLinesAsksFirst_data();
    void closingWithLinesAsksFirst();
    void walkInSaleFromTheKeyboard();
    void listsFinishedFromTheKeyboard();
    void searchBoxesStartAfreshWhenEntered();
};

void GoodsSaleTest::screenOpensEmpty()
{
    testing::TestShop shop;
    Tpeijianxiaoshou screen;
    QCOMPARE(screen.Edit8->text(), QStringLiteral("0"));
    QCOMPARE(screen.Edit14->text(), QStringLiteral("0"));
    // The discount is counted in tenths, so 10 is the full price and 9 takes a tenth off.
    QCOMPARE(screen.ComboBox2->currentText(), QStringLiteral("10"));
    QVERIFY(screen.memberType->isChecked());
    QCOMPARE(screen.AdvStringGrid1->currentRow(), 0);
    QCOMPARE(screen.AdvStringGrid1->currentColumn(), int(Tpeijianxiaoshou::ColCode));
    // The rows are numbered in advance, down to 200 at index 199, so the numbers do not show how
    // many lines are filled.
    QCOMPARE(screen.cell(199, Tpeijianxiaoshou::ColNumber), QStringLiteral("200"));
    QVERIFY(screen.DateTimePicker1->isEnabled());
    // The operator is switched before a second screen is built, and the check is made on that one:
    // 0001 may change the day of a sale, 0002 may not.
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    Tpeijianxiaoshou other;
    QVERIFY(!other.DateTimePicker1->isEnabled());
}

void GoodsSaleTest::scannedCodeFillsLine()
{
    testing::TestShop shop;
    addProduct(shop.db(), QStringLiteral("6901"), QStringLiteral("鞋油"), "3", "12.5", "7");
    Tpeijianxiaoshou screen;
    // The spaces around the code are part of the test: the lookup has to find 6901 in spite of
    // them.
    scan(screen, 0, QStringLiteral(" 6901 "));
    QCOMPARE(screen.cell(0, Tpeijianxiaoshou::ColName), QStringLiteral("鞋油"));
    QCOMPARE(screen.cell(0, Tpeijianxiaoshou::ColStock), QStringLiteral("7"));
    QCOMPARE(screen.cell(0, Tpeijianxiaoshou::ColPrice), QStringLiteral("12.5"));
    QCOMPARE(screen.AdvStringGrid1->currentColumn(), int(Tpeijianxiaoshou::ColQuantity));
    screen.setCell(0, Tpeijianxiaoshou::ColQuantity, QStringLiteral("2"));
    // 2 × 12.5 = 25, worked out as soon as the quantity is set. With a single line and no
    // discount, the two totals below show the same figure.
    QCOMPARE(screen.cell(0, Tpeijianxiaoshou::ColAmount), QStringLiteral("25"));
    QCOMPARE(screen.Edit1->text(), QStringLiteral("25"));
    QCOMPARE(screen.Edit14->text(), QStringLiteral("25"));

    // An unknown code is reported and its cell emptied, so a wrong scan does not stay behind as a
    // half-filled line that would block the save.
    scan(screen, 1, QStringLiteral("nope"));
    QVERIFY(shop.prompts().sawText(QStringLiteral("库存中无此商品编号(条形码)！")));
    QCOMPARE(screen.cell(1, Tpeijianxiaoshou::ColCode), QString());

    // The picker finds goods by part of the name.
    screen.openPicker(1);
    screen.Edit11->setText(QStringLiteral("油"));
    QCOMPARE(screen.pickerGrid->rowCount(), 1);
    // The argument is a row of the picker list. The product goes to grid row 1, the row openPicker
    // was given.
    screen.pickProduct(0);
    QCOMPARE(screen.cell(1, Tpeijianxiaoshou::ColCode), QStringLiteral("6901"));
    QVERIFY(screen.goodsPicker->isHidden());
}

void GoodsSaleTest::memberSaleSpreadsPointsAndComesBackLineByLine()
{
    testing::TestShop shop;
    auto& db = shop.db();
    // One point for every 10 spent. The test needs a ratio at which rounding each line alone gives
    // a different total from rounding the sale.
    db.exec(QStringLiteral("UPDATE 会员参数 SET 积分比例 = 10, 方式 = 1"));
    addMember(db, QStringLiteral("K1"), 500, 7);
    addProduct(db, QStringLiteral("A"), QStringLiteral("鞋油"), "2", "15", "10");
    addProduct(db, QStringLiteral("B"), QStringLiteral("鞋刷"), "4", "15", "10");
    addProduct(db, QStringLiteral("C"), QStringLiteral("衣架"), "1", "15", "10");
    // Taken after the member and goods are set up and before the sale, so it is the state that the
    // deletions further down have to bring back.
    const Snapshot before = snapshot(db);

    Tpeijianxiaoshou screen;
    memberScreen(shop, screen, QStringLiteral("K1"));
    addLine(screen, 0, QStringLiteral("A"), QStringLiteral("1"));
    addLine(screen, 1, QStringLiteral("B"), QStringLiteral("1"));
    addLine(screen, 2, QStringLiteral("C"), QStringLiteral("1"));
    // Three goods at 15 make 45, and at 9 tenths that is 40.5.
    screen.ComboBox2->setEditText(QStringLiteral("9"));
    QCOMPARE(screen.Edit8->text(), QStringLiteral("40.5"));
    shop.prompts().answers << seams::Answer::No;  // no receipt
    QVERIFY(screen.save());
    QCOMPARE(screen.SaleNumber, QStringLiteral("0000000001"));
    QCOMPARE(screen.cell(0, Tpeijianxiaoshou::ColCode), QString());  // cleared for the next sale

    // Each line alone earns 13.5 / 10 → 1 point, the sale 40.5 / 10 → 4: the lines add up to 4.
    const platform::Rows lines = db.select(QStringLiteral("SELECT rowid AS id, * FROM 商品销售记录 ORDER BY rowid"));
    QCOMPARE(lines.size(), 3);
    double linePoints = 0;
    for (const platform::Row& l : lines) {
        // The points of a line are kept as text in 备注1. Deleting a line can only take back what is
        // stored there, so the sum over the lines has to equal the 4 points given to the card, or
        // points would be left over.
        linePoints += l.text(QStringLiteral("备注1")).toDouble();
        QCOMPARE(l.number(QStringLiteral("折后金额")), 13.5);
        QCOMPARE(l.text(QStringLiteral("付款方式")), QStringLiteral("会员"));
    }
    QCOMPARE(linePoints, 4.0);
    QCOMPARE(lines.at(1).number(QStringLiteral("总进价")), 4.0);
    // 7 points held plus 4 earned. The balance below is 500 − 40.5 = 459.5.
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 积分 FROM 会员信息")), 11.0);
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 卡内金额 FROM 会员信息")), 459.5);
    QCOMPARE(db.scalar(QStringLiteral("SELECT 说明 FROM 会员刷卡记录")).toString(), QStringLiteral("刷卡销售商品:3种。"));
    QCOMPARE(testing::stockOf(db, QStringLiteral("B")), 9.0);

    // Taken back line by line: every figure returns to where it was.
    for (const platform::Row& l : lines) {
        // The id is the rowid, which the query has to name itself because SELECT * leaves it out.
        // It picks exactly one line, even among lines that are otherwise the same.
        const retail::Reversal done = retail::DeleteSaleLine(db, l.integer(QStringLiteral("id")));
        // The three flags are separate because a deletion can succeed while the card or the
        // product is gone, as deletionOfVanishedCardSaysSo shows.
        QVERIFY(done.deleted && done.stockRestored && done.cardRestored);
    }
    const Snapshot after = snapshot(db);
    QCOMPARE(after.balance, before.balance);
    QCOMPARE(after.points, before.points);
    QCOMPARE(after.stockA, before.stockA);
    QCOMPARE(after.stockB, before.stockB);
    QCOMPARE(after.stockC, before.stockC);
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT sum(增减积分) FROM 流水记录")), 0.0);
    // The original 40.5 stays in the card book and three entries of −13.5 are set against it. Rows
    // are not removed, so the sum, and not the row count, shows that the card is settled.
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT sum(总金额) FROM 会员刷卡记录")), 0.0);
    const platform::Row reversal = db.selectOne(
        QStringLiteral("SELECT * FROM 会员刷卡记录 WHERE 说明 = '商品销售删除操作' ORDER BY rowid LIMIT 1"));
    QCOMPARE(reversal.number(QStringLiteral("总金额")), -13.5);
    QCOMPARE(reversal.text(QStringLiteral("收衣日期")), QStringLiteral("2026-12-16"));
}

void GoodsSaleTest::fractionalSaleComesBackToTheFenThroughTheWindows()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("K1"), 100, 7);
    addProduct(db, QStringLiteral("A"), QStringLiteral("鞋油"), "0.1", "0.5", "10");
    const Snapshot before = snapshot(db);

    // Three goods of 0.5 at 9.5: 1.425 charged as 1.43.
    Tpeijianxiaoshou screen;
    memberScreen(shop, screen, QStringLiteral("K1"));
    for (int row = 0; row < 3; ++row)
        addLine(screen, row, QStringLiteral("A"), QStringLiteral("1"));
    // Each line is worth 0.475 after discount. Rounded one by one, three lines would be 3 × 0.48 =
    // 1.44, a fen more than the 1.43 taken from the card. The stored line amounts therefore have
    // to add up to the charged total, or the deletions would return too much.
    screen.ComboBox2->setEditText(QStringLiteral("9.5"));
    shop.prompts().answers << seams::Answer::No;
    QVERIFY(screen.save());
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 卡内金额 FROM 会员信息")), 98.57);
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT sum(折后金额) FROM 商品销售记录")), 1.43);

    // Deleted line by line in the records window: each box titled as the deletion asks.
    retail::Tpeijianxiaoshouchaxun records;
    for (int left = 3; left > 0; --left) {
        QCOMPARE(records.DBGridEh1->rowCount(), left);
        // Row 0 is chosen each time because the grid is loaded again after a deletion, so the next
        // line moves up and one row fewer is left.
        records.DBGridEh1->setCurrentRow(0);
        // Emptied in each round, so that the titles collected below belong to this deletion alone.
        // No answers are queued, and the deletion goes through on the prompts' own default.
        shop.prompts().clear();
        QVERIFY(records.deleteSelected());
        QStringList titles;
        for (const auto& shown : shop.prompts().shown)
            if (shown.kind == QStringLiteral("ask"))
                titles << shown.title;
        // Three questions, in this order, stand before each deletion. Other prompts are skipped by
        // the kind check above.
        QCOMPARE(titles, (QStringList{"提示", "再次核对", "第三次核对"}));
    }
    const Snapshot after = snapshot(db);
    QCOMPARE(after.balance, before.balance);
    QCOMPARE(after.points, before.points);
    QCOMPARE(after.stockA, before.stockA);
    // A card sale moves no cash, so neither the sale nor its deletions may leave anything in the
    // money book.
    QCOMPARE(after.money, before.money);
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT total(总金额) FROM 会员刷卡记录")), 0.0);
}

void GoodsSaleTest::totalBeyondTheFenRefusedBeforePayment()
{
    testing::TestShop shop;
    auto& db = shop.db();
    shop.setSetting(QStringLiteral("透支"), QStringLiteral("否"));
    addMember(db, QStringLiteral("K1"), 100);
    addProduct(db, QStringLiteral("A"), QStringLiteral("鞋油"), "1", "1000000000", "10");
    Tpeijianxiaoshou screen;
    memberScreen(shop, screen, QStringLiteral("K1"));
    // 1000000000 × 500000000 = 5E17. Near that size neighbouring doubles are 64 apart, so a total
    // can no longer be held to the fen and any rounding or splitting over lines would lose money.
    addLine(screen, 0, QStringLiteral("A"), QStringLiteral("500000000"));  // 5E17 in all
    QVERIFY(!screen.save());
    QVERIFY(shop.prompts().sawText(
        QStringLiteral("第1行的总售价5E17元超出了可以计算到分的范围，无法保存！请核对单价、数量和金额！")));
    // The card holds only 100, far below the total, yet neither a password nor a top-up is asked
    // for. The range check has to come before both, since a top-up books money even before the
    // sale is written.
    QCOMPARE(shop.payments().passwordPrompts, 0);
    QVERIFY(shop.payments().topUpMinimums.isEmpty());
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 卡内金额 FROM 会员信息")), 100.0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("商品销售记录")), 0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("会员刷卡记录")), 0);
    QCOMPARE(testing::stockOf(db, QStringLiteral("A")), 10.0);
}

void GoodsSaleTest::walkInCashSaleAndDeletion()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addProduct(db, QStringLiteral("A"), QStringLiteral("鞋油"), "2", "15", "10");
    Tpeijianxiaoshou screen;
    // Switching to a walk-in sale also disables the member group, so no card can be given; name
    // and phone come from Edit4 and Edit6.
    screen.setMemberSale(false);
    QVERIFY(!screen.memberGroup->isEnabled());
    screen.Edit4->setText(QStringLiteral("张三"));
    screen.Edit6->setText(QStringLiteral("13700000000"));
    addLine(screen, 0, QStringLiteral("A"), QStringLiteral("2"));
    shop.prompts().answers << seams::Answer::No;
    QVERIFY(screen.save());
    const platform::Row cash = db.selectOne(QStringLiteral("SELECT * FROM 收款记录"));
    QCOMPARE(cash.text(QStringLiteral("类别")), QStringLiteral("现金-商品销售"));
    // 2 × 15 = 30. A walk-in sale goes into the money book at once, while a card sale does not.
    QCOMPARE(cash.number(QStringLiteral("金额")), 30.0);
    const platform::Row line = db.selectOne(QStringLiteral("SELECT rowid AS id, * FROM 商品销售记录"));
    QCOMPARE(line.text(QStringLiteral("付款方式")), QStringLiteral("散客"));
    QCOMPARE(line.text(QStringLiteral("会员卡号")), QString());
    // The phone of a walk-in customer is stored in 备注2. The walk-in list searches this column, so
    // the sale just saved is what the searches below find.
    QCOMPARE(line.text(QStringLiteral("备注2")), QStringLiteral("13700000000"));
    // Without a card there is nothing to book in the points and card books, and both stay empty.
    QCOMPARE(testing::rowsIn(db, QStringLiteral("流水记录")), 0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("会员刷卡记录")), 0);

    // The walk-in list offers the customer again, found by any part of the
    // phone or the name.
    for (const char* part : {"三", "00000"}) {
        screen.Edit19->setText(QString::fromUtf8(part));
        QCOMPARE(screen.DBGridEh3->rowCount(), 1);
    }
    screen.Edit19->setText(QStringLiteral("1370"));
    QCOMPARE(screen.DBGridEh3->rowCount(), 1);
    screen.pickWalkIn(0);
    QCOMPARE(screen.Edit4->text(), QStringLiteral("张三"));
    QVERIFY(screen.walkInType->isChecked());

    retail::DeleteSaleLine(db, line.integer(QStringLiteral("id")));
    // The takings are not erased: a second entry of −30 in its own category balances the first,
    // and the sum returns to 0.
    const platform::Row back = db.selectOne(QStringLiteral("SELECT * FROM 收款记录 WHERE 类别 = '散客退货'"));
    QCOMPARE(back.number(QStringLiteral("金额")), -30.0);
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT sum(金额) FROM 收款记录")), 0.0);
    QCOMPARE(testing::stockOf(db, QStringLiteral("A")), 10.0);
}

void GoodsSaleTest::twoIdenticalLinesOneDeleted()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addProduct(db, QStringLiteral("A"), QStringLiteral("鞋油"), "2", "15", "10");
    Tpeijianxiaoshou screen;
    screen.setMemberSale(false);
    addLine(screen, 0, QStringLiteral("A"), QStringLiteral("1"));
    addLine(screen, 1, QStringLiteral("A"), QStringLiteral("1"));
    shop.prompts().answers << seams::Answer::No;
    QVERIFY(screen.save());
    QCOMPARE(testing::stockOf(db, QStringLiteral("A")), 8.0);

    retail::Tpeijianxiaoshouchaxun records;
    QCOMPARE(records.DBGridEh1->rowCount(), 2);
    // Both lines agree in code, price, quantity and sale number. Deleting by those values would
    // take both, so the grid has to hand over the row's own id.
    records.DBGridEh1->setCurrentRow(1);
    shop.prompts().clear();
    QVERIFY(records.deleteSelected());
    QCOMPARE(testing::rowsIn(db, QStringLiteral("商品销售记录")), 1);
    // One of the two pieces sold comes back, 8 + 1 = 9, and of the 30 taken in 15 remain.
    QCOMPARE(testing::stockOf(db, QStringLiteral("A")), 9.0);
    QCOMPARE(records.DBGridEh1->rowCount(), 1);
    QVERIFY(shop.prompts().sawText(
        QStringLiteral("商品销售记录删除成功！会员的钱已经回到会员卡里，散客的钱已经从收款记录里扣除！")));
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT sum(金额) FROM 收款记录")), 15.0);
}

void GoodsSaleTest::quantityTypedAndSavedWithoutLeavingCell()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addProduct(db, QStringLiteral("A"), QStringLiteral("鞋油"), "2", "15", "10");
    Tpeijianxiaoshou screen;
    // The screen is shown because this test types into a real cell editor, unlike the others,
    // which write the cell directly.
    screen.show();
    screen.setMemberSale(false);
    addLine(screen, 0, QStringLiteral("A"), QStringLiteral("1"));
    screen.AdvStringGrid1->setCurrentCell(0, Tpeijianxiaoshou::ColQuantity);
    screen.AdvStringGrid1->editItem(screen.AdvStringGrid1->item(0, Tpeijianxiaoshou::ColQuantity));
    // The editor is a child of the grid's viewport and exists only while the cell is being edited.
    // The 3 typed into it has not reached the cell yet, which still holds 1.
    auto* editor = screen.AdvStringGrid1->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("3"));
    shop.prompts().answers << seams::Answer::No;
    // The save has to close the open editor and take over its text before it reads the lines.
    // Otherwise it would book quantity 1 and 15 in money, not 3 and 45.
    QVERIFY(screen.save());
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 数量 FROM 商品销售记录")), 3.0);
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 金额 FROM 收款记录")), 45.0);
    QCOMPARE(testing::stockOf(db, QStringLiteral("A")), 7.0);
}

void GoodsSaleTest::typedAmountIsRecomputed()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addProduct(db, QStringLiteral("A"), QStringLiteral("鞋油"), "2", "15", "10");
    Tpeijianxiaoshou screen;
    screen.setMemberSale(false);
    addLine(screen, 0, QStringLiteral("A"), QStringLiteral("2"));
    screen.setCell(0, Tpeijianxiaoshou::ColAmount, QStringLiteral("1"));
    // The total on the screen follows the typed amount, so the screen shows 1 until the sale is
    // saved.
    QCOMPARE(screen.Edit8->text(), QStringLiteral("1"));
    shop.prompts().answers << seams::Answer::No;
    QVERIFY(screen.save());
    // The save works the amount out again from price and quantity, 2 × 15 = 30. A typed amount
    // therefore changes neither the record nor the money taken.
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 总售价 FROM 商品销售记录")), 30.0);
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 金额 FROM 收款记录")), 30.0);
}

void GoodsSaleTest::discountChecked_data()
{
    QTest::addColumn<QString>("discount");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<double>("charged");
    QTest::newRow("0") << "0" << false << 0.0;
    // Two goods at 100 make 200, and 8.5 tenths of that is 170. The refused rows cover the lower
    // limit, which is itself excluded, a percentage typed by habit, and text that is no number.
    QTest::newRow("8.5") << "8.5" << true << 170.0;
    QTest::newRow("85") << "85" << false << 0.0;
    QTest::newRow("abc") << "abc" << false << 0.0;
}

void GoodsSaleTest::discountChecked()
{
    QFETCH(QString, discount);
    QFETCH(bool, saved);
    QFETCH(double, charged);
    testing::TestShop shop;
    auto& db = shop.db();
    // With passwords switched off, the one queued by memberScreen stays unused and the discount
    // alone decides the outcome.
    shop.setSetting(QStringLiteral("需要密码"), QStringLiteral("否"));
    addMember(db, QStringLiteral("K1"), 500);
    addProduct(db, QStringLiteral("A"), QStringLiteral("鞋油"), "2", "100", "10");
    Tpeijianxiaoshou screen;
    memberScreen(shop, screen, QStringLiteral("K1"));
    addLine(screen, 0, QStringLiteral("A"), QStringLiteral("2"));
    screen.ComboBox2->setEditText(discount);
    // Meant for the receipt question, which comes up only after a sale is saved; a refused
    // discount leaves it in the queue.
    shop.prompts().answers << seams::Answer::No;
    QCOMPARE(screen.save(), saved);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("商品销售记录")), saved ? 1 : 0);
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 卡内金额 FROM 会员信息")), 500 - charged);
    if (saved) {
        QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 折后金额 FROM 商品销售记录")), 170.0);
    } else {
        QVERIFY(shop.prompts().sawText(QStringLiteral("折扣必须大于0或者小于等于10！")));
        QCOMPARE(screen.cell(0, Tpeijianxiaoshou::ColCode), QStringLiteral("A"));  // the lines stay
    }
}

void GoodsSaleTest::lineChecks_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    // The amount is given although the quantity is empty, so the row lacks nothing but its
    // quantity and the message can only be about that.
    QTest::newRow("no quantity") << 0 << "15" << "" << "30" << "请将表格填写完整！";
    QTest::newRow("quantity not a number") << 0 << "15" << "2x" << "30" << "第1行的售价或销售数量不是数字，请改正后再保存！";
    QTest::newRow("price not a number") << 0 << "1..5" << "2" << "30" << "第1行的售价或销售数量不是数字，请改正后再保存！";
    // Row 12 counts from 0, so it is the thirteenth row. A line there with nothing in the rows
    // above counts as an empty sheet.
    QTest::newRow("only below row 12") << 12 << "15" << "2" << "" << "对不起！空表不能保存！";
}

void GoodsSaleTest::lineChecks()
{
    QFETCH(int, row);
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    testing::TestShop shop;
    addProduct(shop.db(), QStringLiteral("A"), QStringLiteral("鞋油"), "2", "15", "10");
    Tpeijianxiaoshou screen;
    screen.setMemberSale(false);
    scan(screen, row, QStringLiteral("A"));
    screen.setCell(row, Tpeijianxiaoshou::ColPrice, price);
    screen.setCell(row, Tpeijianxiaoshou::ColQuantity, quantity);
    // The amount comes last because setting a quantity works it out again and would overwrite it.
    // An empty value here means that the worked-out amount is kept.
    if (!amount.isEmpty())
        screen.setCell(row, Tpeijianxiaoshou::ColAmount, amount);
    QVERIFY(!screen.save());
    QCOMPARE(shop.prompts().shown.last().text, message);
    QCOMPARE(testing::rowsIn(shop.db(), QStringLiteral("商品销售记录")), 0);
    QCOMPARE(testing::stockOf(shop.db(), QStringLiteral("A")), 10.0);
}

void GoodsSaleTest::wrongPasswordWritesNothing()
{
    testing::TestShop shop;
    auto& db = shop.db();
    addMember(db, QStringLiteral("K1"), 500);
    addProduct(db, QStringLiteral("A"), QStringLiteral("鞋油"), "2", "15", "10");
    Tpeijianxiaoshou screen;
    memberScreen(shop, screen, QStringLiteral("K1"));
    // memberScreen has queued the right password. Unless it is removed, the save would use that
    // one first and go through.
    shop.payments().passwords.clear();
    shop.payments().typePassword(QStringLiteral("pw1"));  // letter case differs
    addLine(screen, 0, QStringLiteral("A"), QStringLiteral("1"));
    QVERIFY(!screen.save());
    QVERIFY(shop.prompts().sawText(QStringLiteral("密码不正确，无法使用！请重新点“保存”，输入正确的密码！")));
    // Leaving the prompt is a case of its own with its own message. The line entered above is
    // still there after the first refusal, so the second save gets as far as the password again.
    shop.payments().leavePasswordPrompt();
    QVERIFY(!screen.save());
    QVERIFY(shop.prompts().texts().last().startsWith(QStringLiteral("对不起！输入密码界面您直接点了“退出”")));
    QCOMPARE(testing::rowsIn(db, QStringLiteral("商品销售记录")), 0);
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 卡内金额 FROM 会员信息")), 500.0);
}

void GoodsSaleTest::shortfallTakesCashTopUpFirst()
{
    testing::TestShop shop;
    auto& db = shop.db();
    shop.setSetting(QStringLiteral("需要密码"), QStringLiteral("否"));
    addMember(db, QStringLiteral("K1"), 30);
    addProduct(db, QStringLiteral("A"), QStringLiteral("鞋油"), "2", "50", "10");
    Tpeijianxiaoshou screen;
    memberScreen(shop, screen, QStringLiteral("K1"));
    addLine(screen, 0, QStringLiteral("A"), QStringLiteral("1"));
    shop.payments().topUps << QStringLiteral("25");
    shop.prompts().answers << seams::Answer::No;
    QVERIFY(screen.save());
    // The dialog is told the least that will do: 50 − 30 = 20. The 25 paid in is more than that,
    // and 30 + 25 − 50 = 5 remain on the card.
    QCOMPARE(shop.payments().topUpMinimums, QStringList{QStringLiteral("20")});
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 卡内金额 FROM 会员信息")), 5.0);
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 充值金额 FROM 充值记录")), 25.0);
    // The first money entry is the top-up. The goods are then paid from the card and bring no cash
    // of their own.
    QCOMPARE(db.scalar(QStringLiteral("SELECT 类别 FROM 收款记录")).toString(), QStringLiteral("充值"));

    // Declining the top-up stops the sale.
    addLine(screen, 0, QStringLiteral("A"), QStringLiteral("1"));
    screen.Edit3->setText(QStringLiteral("K1"));
    // The one queued top-up is used up and the card holds 5 against 50, so the sale cannot go on.
    // The row count below stays at the one line of the first sale.
    QVERIFY(!screen.save());  // the top-up dialog is left
    QCOMPARE(testing::rowsIn(db, QStringLiteral("商品销售记录")), 1);
}

void GoodsSaleTest::failureMidSaveWritesNothing()
{
    testing::TestShop shop;
    auto& db = shop.db();
    shop.setSetting(QStringLiteral("需要密码"), QStringLiteral("否"));
    addMember(db, QStringLiteral("K1"), 500, 3);
    addProduct(db, QStringLiteral("A"), QStringLiteral("鞋油"), "2", "15", "10");
    addProduct(db, QStringLiteral("B"), QStringLiteral("鞋刷"), "2", "15", "10");
    // The trigger lets product A through and fails on B, so the error strikes in the middle of the
    // lines. The empty tables below then prove a rollback, not just a check made before writing.
    db.exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON 商品销售记录 WHEN NEW.商品编号 = 'B' "
                           "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    Tpeijianxiaoshou screen;
    memberScreen(shop, screen, QStringLiteral("K1"));
    addLine(screen, 0, QStringLiteral("A"), QStringLiteral("1"));
    addLine(screen, 1, QStringLiteral("B"), QStringLiteral("1"));
    QVERIFY(!screen.save());
    // The database's own error text has to reach the operator; the save returns false and does not
    // throw.
    QVERIFY(shop.prompts().texts().join(QString()).contains(QStringLiteral("boom")));
    QCOMPARE(testing::rowsIn(db, QStringLiteral("商品销售记录")), 0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("流水记录")), 0);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("会员刷卡记录")), 0);
    QCOMPARE(testing::stockOf(db, QStringLiteral("A")), 10.0);
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 卡内金额 FROM 会员信息")), 500.0);
    QCOMPARE(testing::numberOf(db, QStringLiteral("SELECT 积分 FROM 会员信息")), 3.0);
    QCOMPARE(screen.cell(1, Tpeijianxiaoshou::ColCode), QStringLiteral("B"));  // the screen keeps the sale
}

void GoodsSaleTest::saleNumbers()
{
    testing::TestShop shop;
    QCOMPARE(retail::NextSaleNumber(shop.db()), QStringLiteral("0000000001"));
    shop.db().exec(QStringLiteral("INSERT INTO 商品销售记录 (编号) VALUES ('0000000099')"));
    // The highest number is raised as a number and padded to ten digits again: 99 becomes 100, not
    // a longer string.
    QCOMPARE(retail::NextSaleNumber(shop.db()), QStringLiteral("0000000100"));
}

void GoodsSaleTest::deletionRefusedToOperator()
{
    testing::TestShop shop;
    auto& db = shop.db();
    db.exec(QStringLiteral("INSERT INTO 商品销售记录 (编号, 商品编号, 数量, 折后金额, 付款方式) VALUES ('0000000001', 'A', 1, 5, '散客')"));
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    retail::Tpeijianxiaoshouchaxun records;
    // The refusal happens before anything is touched: the line stays, and no return is entered in
    // the money book.
    QVERIFY(!records.deleteSelected());
    QCOMPARE(shop.prompts().shown.last().text,
             QStringLiteral("只有系统管理员有删除权限！请用系统管理员身份登陆后进行删除操作！"));
    QCOMPARE(testing::rowsIn(db, QStringLiteral("商品销售记录")), 1);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("收款记录")), 0);
}

void GoodsSaleTest::deletionOfVanishedCardSaysSo()
{
    testing::TestShop shop;
    auto& db = shop.db();
    // Neither the product nor the card exists. The line still has to go, while both restore flags
    // stay false.
    db.exec(QStringLiteral("INSERT INTO 商品销售记录 (编号, 商品编号, 数量, 折后金额, 付款方式, 会员卡号, 备注1) "
                           "VALUES ('0000000001', 'GONE', 1, 5, '会员', 'NOCARD', '1')"));
    const retail::Reversal done = retail::DeleteSaleLine(db, 1);
    QVERIFY(done.deleted);
    QVERIFY(!done.cardRestored);
    QVERIFY(!done.stockRestored);
    const QString text = retail::saleLineDeletedText(done);
    // One text carries both notices, because each loss has to be put right by hand in a different
    // place.
    QVERIFY(text.contains(QStringLiteral("会员卡号已经不存在")));
    QVERIFY(text.contains(QStringLiteral("库存数量没有改动")));
    QCOMPARE(testing::rowsIn(db, QStringLiteral("商品销售记录")), 0);
    // The same id a second time is no error. It reports deleted as false and so cannot give
    // anything back twice.
    QVERIFY(!retail::DeleteSaleLine(db, 1).deleted);
}

// The first two columns are the settings as they are stored, in text; the third is the paper width
// in millimetres that the print job has to ask for.
void GoodsSaleTest::receiptAtEveryWidth_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<int>("paper");
    QTest::newRow("58, 4 mm") << "58" << "4" << 58;
    QTest::newRow("58, 2 mm") << "58" << "2" << 58;
    QTest::newRow("76, 4 mm") << "76" << "4" << 76;
    QTest::newRow("80 as 76, 2 mm") << "80" << "2" << 80;
    QTest::newRow("120, 4 mm") << "120" << "4" << 120;
    QTest::newRow("120, 2 mm") << "120" << "2" << 120;
}

void GoodsSaleTest::receiptAtEveryWidth()
{
    QFETCH(QString, width);
    QFETCH(QString, margin);
    QFETCH(int, paper);
    testing::TestShop shop;
    auto& db = shop.db();
    shop.setSetting(QStringLiteral("宽度"), width);
    shop.setSetting(QStringLiteral("左边距"), margin);
    shop.setSetting(QStringLiteral("需要密码"), QStringLiteral("否"));
    db.exec(QStringLiteral("UPDATE 小票 SET 店铺 = '洁净洗衣', 票尾 = '谢谢惠顾'"));
    addMember(db, QStringLiteral("K1"), 500, 7);
    addProduct(db, QStringLiteral("A"), QStringLiteral("鞋油"), "2", "15", "10");
    testing::PrintRecorder printer;
    // Has to be set before the save, since the checks of margins, text and kept file below all
    // read the PDF of the copy.
    printer->renderPdf = true;
    Tpeijianxiaoshou screen;
    memberScreen(shop, screen, QStringLiteral("K1"));
    addLine(screen, 0, QStringLiteral("A"), QStringLiteral("2"));
    // Answers the receipt question with yes; the other sales in this file that queue an answer
    // decline it.
    shop.prompts().answers << seams::Answer::Yes;
    QVERIFY(screen.save());
    QCOMPARE(printer->copies.size(), 1);
    const testing::PrintedCopy& copy = printer->copies.first();
    QCOMPARE(copy.paper.paperWidthMm, paper);
    // The receipt's own margins: 5 mm at the top, 5.5 mm at the right and
    // 15 mm at the bottom; 5 and 10 mm on 120 mm.
    const qreal left = margin == QStringLiteral("4") ? 4 : 2;
    const bool wide = paper == 120;
    QCOMPARE(copy.paper.leftMarginMm, left);
    // QMarginsF takes left, top, right and bottom. The result is a text naming the difference,
    // empty when all four agree, so a failure prints which side is off.
    const QString differ = testing::receiptMarginsDiffer(copy, QMarginsF(left, 5, wide ? 5 : 5.5, wide ? 10 : 15));
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
    testing::keepPdf(copy.pdf, QStringLiteral("goodssale-%1-%2").arg(width, margin));
    // Text taken out of a PDF can have breaks and spaces inside a word or number. They are removed
    // first, so the expected pieces have to be written without spaces.
    const QString text = testing::pdfText(copy.pdf).simplified().remove(QLatin1Char(' '));
    // The card had 500 and pays 2 × 15 = 30, which leaves 470. The points come to 7 + 30 = 37.
    for (const char* expected : {"洁净洗衣商品销售单", "0000000001", "王芳", "鞋油", "30", "实收", "470", "本单增加积分", "37",
                                 "谢谢惠顾"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
}

void GoodsSaleTest::screenFitsAndLooksRight()
{
    testing::TestShop shop;
    Tpeijianxiaoshou screen;
    screen.show();
    // The frame is measured and not just the content, because the title bar and borders take up
    // room on the screen too.
    QVERIFY(screen.frameGeometry().width() <= 1366);
    QVERIFY(screen.frameGeometry().height() <= 768);
    // Pictures are made only when a folder for them is set; the size checks above run either way.
    if (!testing::shotsFolder().isEmpty()) {
        testing::keepGrab(&screen, QStringLiteral("peijianxiaoshou"));
        screen.openPicker(0);
        testing::keepGrab(&screen, QStringLiteral("peijianxiaoshou-picker"));
        retail::Tpeijianxiaoshouchaxun records;
        records.show();
        testing::keepGrab(&records, QStringLiteral("peijianxiaoshouchaxun"));
    }
}

void GoodsSaleTest::closingWithLinesAsksFirst_data()
{
    QTest::addColumn<bool>("withLine");
    QTest::addColumn<bool>("byEsc");    // else 退出
    QTest::addColumn<bool>("hurried");  // Enter at the question, else 确定
    QTest::addColumn<bool>("closed");
    // With no line entered there is nothing to lose, so the screen closes at once and no question
    // may appear.
    QTest::newRow("empty screen, Esc") << false << true << true << true;
    // Enter pressed without reading has to leave the screen open, so the question's default button
    // must be the one that does not close. Only choosing 确定 closes it.
    QTest::newRow("line, Esc, Enter") << true << true << true << false;
    QTest::newRow("line, 退出, Enter") << true << false << true << false;
    QTest::newRow("line, Esc, 确定") << true << true << false << true;
}

void GoodsSaleTest::closingWithLinesAsksFirst()
{
    QFETCH(bool, withLine);
    QFETCH(bool, byEsc);
    QFETCH(bool, hurried);
    QFETCH(bool, closed);
    testing::TestShop shop;
    addProduct(shop.db(), QStringLiteral("6901"), QStringLiteral("鞋油"), "3", "12.5", "7");
    Tpeijianxiaoshou screen;
    screen.show();
    if (withLine)
        addLine(screen, 0, QStringLiteral("6901"), QStringLiteral("2"));
    const QString question = QStringLiteral("已录入的商品尚未保存，确定要关闭吗？");
    // Built only for the rows that need it, and kept to the end of the test because it records the
    // questions. In the other rows the shop's prompts receive the question and agree to it.
    std::optional<testing::HurriedOperator> operatorAtTheCounter;
    if (hurried)
        operatorAtTheCounter.emplace();
    if (byEsc)
        QTest::keyClick(screen.Edit3, Qt::Key_Escape);
    else
        screen.BitBtn2->click();
    QCOMPARE(screen.isVisible(), !closed);
    const QStringList asked = hurried ? operatorAtTheCounter->prompts().questions : shop.prompts().texts();
    // The whole list is compared, so a second question fails the test, and so does any question on
    // an empty screen.
    QCOMPARE(asked, withLine ? QStringList{question} : QStringList{});
    // The line is still in the grid in the row that closes too: closing hides the screen and does
    // not clear it.
    QCOMPARE(screen.cell(0, Tpeijianxiaoshou::ColName), withLine ? QStringLiteral("鞋油") : QString());
}

void GoodsSaleTest::walkInSaleFromTheKeyboard()
{
    // Name, Enter, phone, Enter: the focus is on 保存; one more Enter saves.
    testing::TestShop shop;
    auto& db = shop.db();
    addProduct(db, QStringLiteral("6901"), QStringLiteral("鞋油"), "3", "12.5", "7");
    // This makes Enter move the focus from field to field. Without it the two focus checks below
    // would fail.
    common::installCounterKeys(qApp);
    Tpeijianxiaoshou screen;
    screen.show();
    // A widget gets the keyboard focus only in an active window, so the test waits for that before
    // it relies on hasFocus.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    screen.setMemberSale(false);
    addLine(screen, 0, QStringLiteral("6901"), QStringLiteral("2"));
    screen.Edit4->setFocus();
    screen.Edit4->setText(QStringLiteral("赵六"));
    QTest::keyClick(screen.Edit4, Qt::Key_Return);
    QVERIFY(screen.Edit6->hasFocus());
    QTest::keyClicks(screen.Edit6, QStringLiteral("13700001111"));
    QTest::keyClick(screen.Edit6, Qt::Key_Return);
    QVERIFY(screen.BitBtn1->hasFocus());
    // Enter in the phone box may only move on to the button. Nothing is written and nothing asked
    // until the button itself gets the key.
    QCOMPARE(testing::rowsIn(db, QStringLiteral("商品销售记录")), 0);
    QVERIFY(shop.prompts().shown.isEmpty());
    QTest::keyClick(screen.BitBtn1, Qt::Key_Return);
    QCOMPARE(testing::rowsIn(db, QStringLiteral("商品销售记录")), 1);
    // 7 in stock less the 2 sold.
    QCOMPARE(testing::stockOf(db, QStringLiteral("6901")), 5.0);
}

void GoodsSaleTest::listsFinishedFromTheKeyboard()
{
    // Each list over the grid: type in its filter, Enter or Down into the
    // list, Down to the second row, Enter chooses it.
    testing::TestShop shop;
    auto& db = shop.db();
    addProduct(db, QStringLiteral("6901"), QStringLiteral("黑鞋油"), "3", "12.5", "7");
    addProduct(db, QStringLiteral("6902"), QStringLiteral("棕鞋油"), "3", "13", "4");
    addProduct(db, QStringLiteral("6903"), QStringLiteral("鞋刷"), "3", "9", "4");
    addMember(db, QStringLiteral("K1"), 50);
    addMember(db, QStringLiteral("K2"), 80);
    // Earlier walk-in customers are read from the sale records, so two rows with just a name and a
    // phone are enough to fill the list.
    db.exec(QStringLiteral("INSERT INTO 商品销售记录 (会员姓名, 备注2) VALUES ('赵六', '13700001111'), ('赵七', '13700002222')"));
    Tpeijianxiaoshou screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));

    // Goods by part of the name.
    screen.openPicker(0);
    screen.Edit11->setFocus();
    screen.Edit11->setText(QStringLiteral("鞋油"));
    QCOMPARE(screen.pickerGrid->rowCount(), 2);
    QTest::keyClick(screen.Edit11, Qt::Key_Return);
    QVERIFY(screen.pickerGrid->view()->hasFocus());
    // Moving into the list selects its first row, so a single Down reaches the second. The filter
    // leaves out 鞋刷, and the second row is 6902.
    QCOMPARE(screen.pickerGrid->currentRow(), 0);
    QTest::keyClick(screen.pickerGrid->view(), Qt::Key_Down);
    QTest::keyClick(screen.pickerGrid->view(), Qt::Key_Return);
    QCOMPARE(screen.cell(0, Tpeijianxiaoshou::ColCode), QStringLiteral("6902"));
    QCOMPARE(screen.AdvStringGrid1->currentColumn(), int(Tpeijianxiaoshou::ColQuantity));
    QVERIFY(!screen.goodsPicker->isVisible());

    // A member by card, name or phone.
    screen.Edit16->setFocus();
    // Part of the phone number that both members share, so the list holds two rows and Down has
    // somewhere to go.
    QTest::keyClicks(screen.Edit16, QStringLiteral("1390"));
    QTest::keyClick(screen.Edit16, Qt::Key_Down);
    QVERIFY(screen.memberList->grid()->view()->hasFocus());
    QTest::keyClick(screen.memberList->grid()->view(), Qt::Key_Down);
    QTest::keyClick(screen.memberList->grid()->view(), Qt::Key_Return);
    QCOMPARE(screen.Edit3->text(), QStringLiteral("K2"));
    // The balance of K2 is shown at once: choosing from the list looks the card up as well as
    // filling in its number.
    QCOMPARE(screen.Edit5->text(), QStringLiteral("80"));

    // An earlier walk-in customer.
    screen.setMemberSale(false);
    screen.Edit19->setFocus();
    screen.Edit19->setText(QStringLiteral("赵"));
    QTest::keyClick(screen.Edit19, Qt::Key_Down);
    QVERIFY(screen.DBGridEh3->view()->hasFocus());
    QCOMPARE(screen.DBGridEh3->rowCount(), 2);
    // Read from the list before choosing, so the test does not depend on the order in which the
    // customers are listed.
    const QString name = screen.DBGridEh3->textAt(1, QStringLiteral("会员姓名"));
    const QString phone = screen.DBGridEh3->textAt(1, QStringLiteral("备注2"));
    QTest::keyClick(screen.DBGridEh3->view(), Qt::Key_Down);
    QTest::keyClick(screen.DBGridEh3->view(), Qt::Key_Return);
    // Guards the comparisons that follow: two empty texts would be equal as well.
    QVERIFY(!name.isEmpty());
    QCOMPARE(screen.Edit4->text(), name);
    QCOMPARE(screen.Edit6->text(), phone);
    QVERIFY(!screen.walkInList->isVisible());
    // Choosing a member, switching to a walk-in sale and choosing a customer all leave the goods
    // already entered alone.
    QCOMPARE(screen.cell(0, Tpeijianxiaoshou::ColCode), QStringLiteral("6902"));
}

void GoodsSaleTest::searchBoxesStartAfreshWhenEntered()
{
    // Going back into a search box empties it: the next search is what is
    // typed then, not the last one with it added.
    testing::TestShop shop;
    auto& db = shop.db();
    // The numbers are chosen so that 800 is found in both members and 1800 in one of them. The two
    // walk-in phones below follow the same pattern.
    testing::addMember(db, {.card = QStringLiteral("8001"), .name = QStringLiteral("张三"), .phone = QStringLiteral("13918001800")});
    testing::addMember(db, {.card = QStringLiteral("8002"), .name = QStringLiteral("李四"), .phone = QStringLiteral("13900008000")});
    db.exec(QStringLiteral("INSERT INTO 商品销售记录 (会员姓名, 备注2) VALUES ('赵六', '13700001800'), ('赵七', '13700008000')"));
    Tpeijianxiaoshou screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    for (const bool member : {true, false}) {
        screen.setMemberSale(member);
        QLineEdit* box = member ? screen.Edit16 : screen.Edit19;
        common::ReportGrid* list = member ? screen.memberList->grid() : screen.DBGridEh3;
        // A mouse click is used because entering the box is what empties it; setting the text
        // directly would skip that step.
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, QStringLiteral("800"));
        QCOMPARE(list->rowCount(), 2);
        screen.AdvStringGrid1->setFocus();
        // Leaving the box keeps the text, so the operator can still see what was searched. Only
        // coming back clears it.
        QCOMPARE(box->text(), QStringLiteral("800"));
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->text().isEmpty());
        QTest::keyClicks(box, QStringLiteral("1800"));
        // The text is checked as well as the count. With the old search still in front it would
        // read 8001800, which the first member's phone also contains, so one row would be found
        // either way.
        QCOMPARE(box->text(), QStringLiteral("1800"));
        QCOMPARE(list->rowCount(), 1);
    }
}

// The main made here provides the qApp that the keyboard test installs its key handling on.
QTEST_MAIN(GoodsSaleTest)
#include "tst_goodssale.moc"
