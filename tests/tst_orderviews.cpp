// The order views: the business overview's five lists and the correction of a
// line still in the shop, the cancelled orders and the order history with
// their filters, live searches, footers, red unpaid rows, photos and exports.

#include "common/reportgrid.h"
#include "common/session.h"
#include "platform/database/database.h"
#include "reports/orderviews/chedanlishifrm.h"
#include "reports/orderviews/danlishifrm.h"
#include "reports/orderviews/orderviewparts.h"
#include "reports/orderviews/orderviews.h"
#include "reports/orderviews/wanshanfrm.h"
#include "reports/orderviews/yewuyilanfrm.h"
#include "testshop.h"
#include "typing.h"
#include "waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// The two days that every fixture row uses. The first six digits of each running number repeat the
// line's intake day (261216 or 261210), so a contains-search for "261216" finds exactly the lines
// taken in on kToday.
const QDate kEarlier(2026, 12, 10);
const QDate kToday(2026, 12, 16);  // the test clock's day

// One row of the test order table, in C++ terms. Whether a line has been handed over is not a
// field of its own: fillLines derives both the flag 取走 and the date 取衣日期 from pickup, so a row
// can't claim one without the other. Being cancelled is independent of that.
struct Line {
    int id;
    int ticket;
    QString running;
    QString card;       ///< 会员卡号 ("" for a walk-in)
    QString name;
    QString phone;
    QString service;
    QString item;
    double quantity;
    double total;
    bool paid;
    QString payer;      ///< 付款卡号
    QDate intake;
    QDate pickup;       ///< invalid while in the shop
    bool cancelled;
    QString photo;
};

// Lines in every state: in the shop, handed over, cancelled; paid by cash or
// card, unpaid; member and walk-in; two services, two dates. Names 9 and 10
// carry "%" and "_" for the contains-searches.
const QList<Line>& lines()
{
    // The expected numbers in the tests are worked out by hand from these rows, so changing one
    // row moves many of them. In the shop are 1, 2 and 8 (20 + 30 + 33.3 = 83.3, quantity 6),
    // handed over are 3, 4, 5, 9 and 10 (70.75), together 154.05. Cancelled are 6, 7 and 11 (50 +
    // 8 + 4 = 62). Ids 2 and 3 share ticket 12 on purpose.
    static const QList<Line> list = {
        {1, 11, "261216001", "K1", "会员甲", "13900000001", "干洗", "衬衫", 1, 20, true, "现金", kToday, {}, false, "p1"},
        {2, 12, "261210001", "", "张三", "13900000002", "水洗", "裤子", 2, 30, false, "", kEarlier, {}, false, ""},
        {3, 12, "261210002", "K1", "会员甲", "13900000001", "干洗", "衬衫", 1, 15, true, "K1", kEarlier, kToday, false, ""},
        {4, 13, "261216002", "", "李四", "13900000004", "水洗", "外套", 1, 40.5, false, "", kToday, kToday, false, ""},
        {5, 14, "261210003", "", "王五", "13900000005", "干洗", "裤子", 1, 12.25, true, "现金", kEarlier, kEarlier, false, ""},
        {6, 15, "261216003", "K2", "会员乙", "13900000006", "干洗", "衬衫", 1, 50, false, "", kToday, {}, true, ""},
        {7, 16, "261210004", "", "赵六", "13900000007", "水洗", "裤子", 1, 8, true, "现金", kEarlier, {}, true, ""},
        {8, 17, "261210005", "K2", "会员乙", "13900000006", "干洗", "外套", 3, 33.3, true, "K2", kEarlier, {}, false, ""},
        {9, 18, "261210006", "", "百分%之", "13900000009", "水洗", "衬衫", 1, 1, true, "现金", kEarlier, kEarlier, false, ""},
        {10, 19, "261210007", "", "下划_线", "13900000010", "水洗", "衬衫", 1, 2, true, "现金", kEarlier, kEarlier, false, ""},
        {11, 20, "261210008", "", "百分比之", "13900000011", "水洗", "衬衫", 1, 4, true, "现金", kEarlier, kEarlier, true, ""},
    };
    return list;
}

// Writes lines() into the order table. A window must be constructed after this call if its opening
// lists are to show the rows, because the windows query while they are being built.
void fillLines(platform::Database& db)
{
    for (const Line& l : lines()) {
        // The twenty placeholders are bound in the order of the column list; the last four columns
        // are the same literals for every row. The defects text keeps its surrounding blanks so
        // that the correction dialog can be seen to trim it. The unit price is total / quantity,
        // for example 33.3 / 3 = 11.1, so a fixture row may not have quantity 0. Missing pickup
        // dates and cancel notes are bound as empty variants, not as empty strings.
        db.exec(QStringLiteral("INSERT INTO 收衣明细 (id, 收衣单号, 流水号, 会员卡号, 顾客姓名, 联系电话, 顾客类型, 服务项目, 服装类型, 数量, "
                               "总价格, 价格, 付款情况, 付款卡号, 取走, 取衣日期, 收衣日期, 撤单标志, 撤单说明, 照片, 服装颜色, 品牌, 附件, 备注) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'红','七匹狼','腰带','  破洞 ')"),
                {l.id, l.ticket, l.running, l.card, l.name, l.phone, l.card.isEmpty() ? QStringLiteral("散客") : QStringLiteral("会员"),
                 l.service, l.item, l.quantity, l.total, l.total / l.quantity, l.paid ? QStringLiteral("已付款") : QStringLiteral("未付款"),
                 l.payer, l.pickup.isValid() ? 1 : 0, l.pickup.isValid() ? QVariant(l.pickup) : QVariant(), l.intake,
                 l.cancelled ? QStringLiteral("是") : QStringLiteral("否"),
                 l.cancelled ? QVariant(QStringLiteral("2026-12-16 9:00:00撤单！")) : QVariant(), l.photo});
    }
}

// Gives the overview its recharge and sales lists. Over both days there are two new-card recharges
// (K1, K3), two old-card ones (both K2, both on kToday) and two sales; on kToday alone the counts
// are 1, 2 and 1, on kEarlier 1, 0 and 1.
void fillRechargesAndSales(platform::Database& db)
{
    // The flag newCard decides which overview list a recharge lands in: grid 3 for new cards, grid
    // 5 for old ones.
    const auto recharge = [&](const char* card, QDate day, double amount, double cash, bool newCard) {
        db.exec(QStringLiteral("INSERT INTO 充值记录 (会员卡号, 姓名, 日期, 充值金额, 实收金额, 新卡) VALUES (?, '会员', ?, ?, ?, ?)"),
                {QString::fromUtf8(card), day, amount, cash, newCard ? 1 : 0});
    };
    recharge("K1", kToday, 500, 450, true);
    // Neither 100.1 nor 200.2 is exact as a binary double, so the footer's "300.3" also checks
    // that the sum is rounded for display.
    recharge("K2", kToday, 100.1, 100.1, false);
    recharge("K2", kToday, 200.2, 200.2, false);
    recharge("K3", kEarlier, 300, 300, true);
    // The takings fill both the full price and the discounted amount, so these sales carry no
    // discount.
    const auto sale = [&](const char* name, QDate day, double quantity, double takings) {
        db.exec(QStringLiteral("INSERT INTO 商品销售记录 (商品名称, 数量, 总售价, 折后金额, 日期) VALUES (?, ?, ?, ?, ?)"),
                {QString::fromUtf8(name), quantity, takings, takings, day});
    };
    sale("鞋油", kToday, 2, 24);
    sale("衣架", kEarlier, 1, 3.3);
}

/// The ids of the rows a grid shows, in its order.
QList<int> ids(const common::ReportGrid* grid)
{
    // The id is read by field name through the grid, so the result doesn't depend on column order.
    // An empty grid gives an empty list.
    QList<int> out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->valueAt(r, QStringLiteral("id")).toInt();
    return out;
}

// Takes the list by value, so the caller's list keeps its order. Used where a test cares about
// which rows appear but not about their sequence.
QList<int> sorted(QList<int> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

/// The ids of the rows sorted when the grid lists them by intake date (the
/// lines of one day come in the database's order); empty when it does not.
QList<int> byIntakeDate(const common::ReportGrid* grid)
{
    // Neighbouring rows are compared by the text of their intake date; equal dates pass, so the
    // order within one day stays free. On a row that is out of order the result is {-1}, an id no
    // fixture line has, so the comparison fails even in a test that expects no rows. Grids with
    // one row or none pass the check trivially.
    for (int r = 1; r < grid->rowCount(); ++r) {
        if (grid->textAt(r - 1, QStringLiteral("收衣日期")) > grid->textAt(r, QStringLiteral("收衣日期")))
            return {-1};
    }
    return sorted(ids(grid));
}

// A file that can't be opened reads as an empty string. A check that some text is absent would
// then succeed by itself, so the export tests first check for text that must be present.
QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

// Qt Test runs the private slots in turn and calls a slot once for each row its _data partner
// adds. Except for the live search test, which needs no database, each test builds its own
// TestShop and fills it, so what one test writes can't reach the next. The signed-in operator is
// the state that outlives a test, and init() sets it again.
class OrderViewsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row. The export tests sign in "0002", and
    // without this reset the tests after them would run as that operator, for whom the overview
    // export is refused.
    void init() { common::setCurrentOperator(QStringLiteral("0001"), QStringLiteral("x")); }

    void overviewListsOfAPeriod_data();
    void overviewListsOfAPeriod();
    void overviewOpensWithTodayAndShowsEverything();
    void overviewExportIsForTheAdministrator();
    void overviewTimesReadAsHhMmSs();
    void correctionWritesTheLineStillInTheShop();
    void correctionRefusedOnceTheLineLeftTheShop();
    void correctionCancelledWritesNothing();
    void cancelledOrders();
    void cancelledOrdersExportForEveryOperator();
    void historyFilters_data();
    void historyFilters();
    void historyOpensWithEveryLineNotCancelled();
    void historyPaymentMethodShowsPaid();
    void historyColumnsFollowThePickupState();
    void historyQuickSearches_data();
    void historyQuickSearches();
    void historyExport();
    void containsSearchMatchesPercentAndUnderscoreLiterally_data();
    void containsSearchMatchesPercentAndUnderscoreLiterally();
    void liveSearchRunsOnlyTheLastText();
    void unpaidRowsAreRed();
    void photoOfTheCurrentRow();
    void distinctValuesAscending();
};

void OrderViewsTest::overviewListsOfAPeriod_data()
{
    // The order and types of the columns must match the values streamed in below, and the names
    // must match the QFETCH calls in the test.
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("payment");  // 0 全部, 1 未付款, 2 已付款
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<int>>("inShop");
    QTest::addColumn<QList<int>>("handedOver");
    QTest::addColumn<QString>("inShopTotal");
    QTest::addColumn<int>("newCards");
    QTest::addColumn<int>("oldCards");
    QTest::addColumn<int>("sales");
    const QString all = QStringLiteral("全部物品名称");
    QTest::newRow("today") << kToday << kToday << 0 << all << QList<int>{1} << QList<int>{3, 4} << "20" << 1 << 2 << 1;
    QTest::newRow("both days") << kEarlier << kToday << 0 << all << QList<int>{1, 2, 8} << QList<int>{3, 4, 5, 9, 10} << "83.3" << 2 << 2 << 2;
    QTest::newRow("unpaid") << kEarlier << kToday << 1 << all << QList<int>{2} << QList<int>{4} << "30" << 2 << 2 << 2;
    QTest::newRow("paid") << kEarlier << kToday << 2 << all << QList<int>{1, 8} << QList<int>{3, 5, 9, 10} << "53.3" << 2 << 2 << 2;
    // Blanks around a typed item are ignored, and the next row shows the same for the entry that
    // stands for all items.
    QTest::newRow("item with blanks") << kEarlier << kToday << 0 << " 裤子 " << QList<int>{2} << QList<int>{5} << "30" << 2 << 2 << 2;
    QTest::newRow("all items with blanks") << kToday << kToday << 0 << "  全部物品名称 " << QList<int>{1} << QList<int>{3, 4} << "20" << 1 << 2 << 1;
    // An item nobody brought in gives empty lists, and the price footer then reads "0", not blank.
    QTest::newRow("unknown item") << kEarlier << kToday << 0 << "帽子" << QList<int>{} << QList<int>{} << "0" << 2 << 2 << 2;
    QTest::newRow("earlier day") << kEarlier << kEarlier << 0 << all << QList<int>{2, 8} << QList<int>{5, 9, 10} << "63.3" << 1 << 0 << 1;
}

// Sets the filters as an operator would, presses 查询 once and checks all five lists with their
// footers.
void OrderViewsTest::overviewListsOfAPeriod()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, payment);
    QFETCH(QString, item);
    QFETCH(QList<int>, inShop);
    QFETCH(QList<int>, handedOver);
    QFETCH(QString, inShopTotal);
    QFETCH(int, newCards);
    QFETCH(int, oldCards);
    QFETCH(int, sales);
    testing::TestShop shop;
    fillLines(shop.db());
    fillRechargesAndSales(shop.db());
    reports::Tyewuyilan window;
    window.DateTimePicker1->setDate(from);
    window.DateTimePicker2->setDate(to);
    (payment == 1 ? window.unpaid : payment == 2 ? window.paid : window.allPayments)->setChecked(true);
    // The item goes in as typed text, not as a chosen entry, so that padded and unknown names can
    // be tried too.
    window.ComboBox1->setEditText(item);
    window.BitBtn1->click();
    // The ids are sorted before comparing because this test checks the selection, not the order of
    // the rows.
    QCOMPARE(sorted(ids(window.DBGridEh1)), inShop);
    QCOMPARE(sorted(ids(window.DBGridEh2)), handedOver);
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总价格")), inShopTotal);
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("备注")), QStringLiteral("合计数量/价格"));
    // The unit price column has no footer, since a sum of unit prices would mean nothing.
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("价格")), QString());
    QCOMPARE(window.DBGridEh3->rowCount(), newCards);
    QCOMPARE(window.DBGridEh5->rowCount(), oldCards);
    QCOMPARE(window.DBGridEh4->rowCount(), sales);
    // The recharge footers count under 姓名 and sum both amounts, to the fen.
    QCOMPARE(window.DBGridEh5->footerText(QStringLiteral("姓名")), QString::number(oldCards));
    QCOMPARE(window.DBGridEh5->footerText(QStringLiteral("会员卡号")), QStringLiteral("合计次数"));
    // The sum is checked only where both old-card recharges are in the period: 100.1 + 200.2 shows
    // as "300.3".
    if (oldCards == 2)
        QCOMPARE(window.DBGridEh5->footerText(QStringLiteral("充值金额")), QStringLiteral("300.3"));
}

// The window opens filtered to the test clock's day. The button for everything then lists all rows
// without touching the filter controls, so 查询 can return to them afterwards.
void OrderViewsTest::overviewOpensWithTodayAndShowsEverything()
{
    testing::TestShop shop;
    fillLines(shop.db());
    fillRechargesAndSales(shop.db());
    reports::Tyewuyilan window;
    QCOMPARE(window.DateTimePicker1->date(), kToday);
    QCOMPARE(window.ComboBox1->itemText(0), QStringLiteral("全部物品名称"));
    // One entry for all items plus the three kinds of garment in the fixtures.
    QCOMPARE(window.ComboBox1->count(), 4);  // 衬衫, 裤子, 外套
    QVERIFY(window.allPayments->isChecked());
    QCOMPARE(ids(window.DBGridEh1), QList<int>{1});
    QCOMPARE(sorted(ids(window.DBGridEh2)), (QList<int>{3, 4}));

    // A filter and another tab are set first, so that the next click has something to ignore: the
    // full lists must still contain paid lines.
    window.unpaid->setChecked(true);
    window.PageControl1->setCurrentIndex(3);
    window.BitBtn2->click();
    // Every line in the shop and every one handed over, cancelled ones never.
    QCOMPARE(byIntakeDate(window.DBGridEh1), (QList<int>{1, 2, 8}));
    QCOMPARE(sorted(ids(window.DBGridEh2)), (QList<int>{3, 4, 5, 9, 10}));
    QCOMPARE(window.DBGridEh3->rowCount(), 2);
    QCOMPARE(window.DBGridEh4->rowCount(), 2);
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("数量")), QStringLiteral("6"));
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总价格")), QStringLiteral("83.3"));
    // The filters kept their values; 查询 applies them again.
    QVERIFY(window.unpaid->isChecked());
    window.BitBtn1->click();
    QCOMPARE(window.DBGridEh1->rowCount(), 0);
    QCOMPARE(ids(window.DBGridEh2), QList<int>{4});
}

// Times stored without a leading zero, such as '9:05:03', must be displayed as "09:05:03". One row
// is in the shop and one handed over, both dated kToday, so each becomes row 0 of its grid in the
// lists the window opens with.
void OrderViewsTest::overviewTimesReadAsHhMmSs()
{
    testing::TestShop shop;
    shop.db().exec(QStringLiteral("INSERT INTO 收衣明细 (id, 顾客姓名, 取走, 撤单标志, 付款情况, 收衣日期, 收衣时间, 取衣日期, 取衣时间) VALUES "
                                  "(1, '张三', 0, '否', '已付款', ?1, '9:05:03', NULL, NULL), (2, '李四', 1, '否', '已付款', ?1, '10:00:00', ?1, '9:59:59')"), {kToday});
    reports::Tyewuyilan window;
    // The cells are read straight from the view's model below, so both grids must have finished
    // reading first.
    QVERIFY(window.DBGridEh1->waitForRead() && window.DBGridEh2->waitForRead());
    // Takes the position of a field among the visible fields as its model column. A hidden field
    // gives position -1 and therefore an invalid index, whose data is empty, so the comparison
    // fails instead of reading a neighbouring cell.
    const auto shown = [](common::ReportGrid* g, const char* f) { return g->view()->model()->index(0, g->visibleFields().indexOf(QString::fromUtf8(f))).data(); };
    QCOMPARE(shown(window.DBGridEh1, "收衣时间").toString(), QStringLiteral("09:05:03"));
    QCOMPARE(shown(window.DBGridEh2, "取衣时间").toString(), QStringLiteral("09:59:59"));
}

// Exports each of the five lists as "0001" and checks the file name offered, then signs in another
// operator and checks that nothing more is asked for.
void OrderViewsTest::overviewExportIsForTheAdministrator()
{
    testing::TestShop shop;
    fillLines(shop.db());
    fillRechargesAndSales(shop.db());
    reports::Tyewuyilan window;
    window.BitBtn2->click();
    const QString path = shop.path(QStringLiteral("收件.csv"));
    // The answer to the file dialog has to be queued before the export asks for it. The number
    // goes with the kind of file: 2 with .csv here, 3 with .htm and 1 with .txt in the other
    // export tests.
    shop.files().choices.enqueue({path, 2});
    window.exportList(window.DBGridEh1);
    QCOMPARE(shop.files().askedDefaults.value(0), QStringLiteral("收件业务一览"));
    const QString text = fileText(path);
    QVERIFY(text.contains(QStringLiteral("备注(瑕疵)")));
    QVERIFY(text.contains(QStringLiteral("会员乙")));
    QVERIFY(!text.contains(QStringLiteral("赵六")));  // cancelled

    const QList<std::pair<common::ReportGrid*, QString>> names = {{window.DBGridEh2, QStringLiteral("付件业务一览")},
                                                                  {window.DBGridEh3, QStringLiteral("新卡充值业务一览")},
                                                                  {window.DBGridEh5, QStringLiteral("旧卡充值业务一览")},
                                                                  {window.DBGridEh4, QStringLiteral("商品销售业务一览")}};
    for (const auto& [grid, name] : names) {
        shop.files().choices.enqueue({shop.path(name + QStringLiteral(".csv")), 2});
        window.exportList(grid);
        QCOMPARE(shop.files().askedDefaults.last(), name);
    }
    QVERIFY(fileText(shop.path(QStringLiteral("商品销售业务一览.csv"))).contains(QStringLiteral("鞋油")));

    // Another operator is refused, by the menu and by a double-click alike.
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    // The number of file questions so far. It must stay the same through both attempts below,
    // which shows that the refusal comes before a file name is asked for.
    const int asked = shop.files().askedDefaults.size();
    window.exportList(window.DBGridEh2);
    // Emitting rowActivated stands in for the double-click, which leads to the same export as the
    // menu.
    emit window.DBGridEh4->rowActivated(0);
    QCOMPARE(shop.files().askedDefaults.size(), asked);
    QVERIFY(shop.prompts().sawText(QStringLiteral("只有系统管理员有此权限！请用系统管理员身份登陆后进行操作！")));
}

void OrderViewsTest::correctionWritesTheLineStillInTheShop()
{
    testing::TestShop shop;
    fillLines(shop.db());
    reports::Tyewuyilan window;
    window.BitBtn2->click();
    // Another tab is in front on purpose: correcting a line must bring the list of lines in the
    // shop, tab 0, forward again.
    window.PageControl1->setCurrentIndex(2);
    window.DBGridEh1->setCurrentRow(ids(window.DBGridEh1).indexOf(8));
    reports::Twanshan dialog;
    bool shownRight = false;
    bool movedOn = false;
    // correctLine() blocks while the dialog is open, so the typing is queued beforehand and runs
    // inside the dialog's own event loop. The results go into flags that are checked after the
    // call, because a QVERIFY in here would only leave the lambda and the dialog would stay open.
    QTimer::singleShot(0, &dialog, [&] {
        shownRight = dialog.Label7->text() == QStringLiteral("外套") && dialog.ComboBox2->currentText() == QStringLiteral("七匹狼") &&
                     dialog.Memo1->toPlainText() == QStringLiteral("破洞") && dialog.Edit1->text() == QStringLiteral("会员乙") &&
                     !dialog.ChangesConfirmed && dialog.ComboBox1->findText(QStringLiteral("红")) >= 0;
        // The blanks around the colour must not reach the database; the same holds for the phone
        // number below and the trailing blank of the defects.
        dialog.ComboBox1->setEditText(QStringLiteral(" 藏青 "));
        // Clearing a field is a valid correction: the brand has to be stored as empty and may not
        // keep its old value.
        dialog.ComboBox2->setEditText(QString());
        dialog.ComboBox3->setEditText(QStringLiteral("纽扣"));
        // The defects typed on two lines: Ctrl+Enter breaks the line, Enter moves on.
        dialog.Memo1->clear();
        dialog.Memo1->setFocus();
        testing::typeText(dialog.Memo1, QStringLiteral("袖口破"));
        // Ctrl+Enter puts a line break into the text, so the stored defects read "袖口破\n领口脏". Plain
        // Enter, pressed later, must move the focus to Edit1 and add no break.
        QTest::keyClick(dialog.Memo1, Qt::Key_Return, Qt::ControlModifier);
        testing::typeText(dialog.Memo1, QStringLiteral("领口脏 "));
        QTest::keyClick(dialog.Memo1, Qt::Key_Return);
        movedOn = dialog.focusWidget() == dialog.Edit1;
        dialog.Edit1->setText(QStringLiteral("会员丙"));
        dialog.Edit2->setText(QStringLiteral(" 13800000000"));
        dialog.BitBtn1->click();
    });
    window.correctLine(&dialog);
    QVERIFY(shownRight);
    QVERIFY(movedOn);
    QCOMPARE(window.PageControl1->currentIndex(), 0);
    // Read from the table itself, so the checks don't depend on what the grid still holds.
    const platform::Row line = shop.db().selectOne(QStringLiteral("SELECT * FROM 收衣明细 WHERE id = 8"));
    QCOMPARE(line.text(QStringLiteral("服装颜色")), QStringLiteral("藏青"));
    QCOMPARE(line.text(QStringLiteral("品牌")), QString());
    QCOMPARE(line.text(QStringLiteral("附件")), QStringLiteral("纽扣"));
    QCOMPARE(line.text(QStringLiteral("备注")), QStringLiteral("袖口破\n领口脏"));
    QCOMPARE(line.text(QStringLiteral("顾客姓名")), QStringLiteral("会员丙"));
    QCOMPARE(line.text(QStringLiteral("联系电话")), QStringLiteral("13800000000"));
    // The list shows it at once; the other line of the same customer is unchanged.
    QCOMPARE(window.DBGridEh1->textAt(window.DBGridEh1->currentRow(), QStringLiteral("顾客姓名")), QStringLiteral("会员丙"));
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 顾客姓名 FROM 收衣明细 WHERE id = 6")).toString(), QStringLiteral("会员乙"));
    // A successful correction shows no message.
    QVERIFY(shop.prompts().shown.isEmpty());
}

// The line is still in the shop when the operator picks it and has left by the time the dialog is
// confirmed. The write therefore has to test the state of the row in the database, not the one the
// grid shows.
void OrderViewsTest::correctionRefusedOnceTheLineLeftTheShop()
{
    // Both ways of leaving the shop, each tried in a fresh shop: handed over, and cancelled.
    for (const char* leave : {"UPDATE 收衣明细 SET 取走 = 1, 取衣日期 = '2026-12-16' WHERE id = 2",
                              "UPDATE 收衣明细 SET 撤单标志 = '是' WHERE id = 2"}) {
        testing::TestShop shop;
        fillLines(shop.db());
        reports::Tyewuyilan window;
        window.BitBtn2->click();
        window.DBGridEh1->setCurrentRow(ids(window.DBGridEh1).indexOf(2));
        // The pickup screen hands the line over (or cancels it) meanwhile.
        shop.db().exec(QString::fromUtf8(leave));
        reports::Twanshan dialog;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.Edit1->setText(QStringLiteral("别人"));
            dialog.BitBtn1->click();
        });
        window.correctLine(&dialog);
        QCOMPARE(shop.db().scalar(QStringLiteral("SELECT 顾客姓名 FROM 收衣明细 WHERE id = 2")).toString(), QStringLiteral("张三"));
        QVERIFY(shop.prompts().sawText(reports::kLineLeftShop));
    }
    // The function alone: a line handed over is refused, one in the shop written.
    testing::TestShop shop;
    fillLines(shop.db());
    // The fifth value is the customer's name. It is one that no fixture line carries, so the count
    // at the end tells how many lines were written.
    reports::LineCorrection c{QStringLiteral("白"), {}, {}, {}, QStringLiteral("某人"), {}};
    QVERIFY(!reports::correctInShopLine(shop.db(), 3, c));
    QVERIFY(!reports::correctInShopLine(shop.db(), 99, c));
    QVERIFY(reports::correctInShopLine(shop.db(), 1, c));
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE 顾客姓名 = '某人'")).toInt(), 1);
}

// Three ways for a correction to end without a write: the dialog is cancelled, the database
// refuses, or there is no line to correct.
void OrderViewsTest::correctionCancelledWritesNothing()
{
    testing::TestShop shop;
    fillLines(shop.db());
    // A failure of the write (a trigger refusing it) changes nothing and says so.
    shop.db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON 收衣明细 WHEN NEW.顾客姓名 = '失败' "
                                  "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
    reports::Tyewuyilan window;
    window.BitBtn2->click();
    reports::Twanshan dialog;
    // One timer for each opening of the dialog. The second is started only after the first
    // correctLine() has returned, otherwise both would fire in the same dialog.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.Edit1->setText(QStringLiteral("不存"));
        dialog.BitBtn3->click();
    });
    window.correctLine(&dialog);
    QTimer::singleShot(0, &dialog, [&] {
        dialog.Edit1->setText(QStringLiteral("失败"));
        dialog.BitBtn1->click();
    });
    window.correctLine(&dialog);
    // Neither the cancelled name nor the refused one may be found in any row.
    QCOMPARE(shop.db().scalar(QStringLiteral("SELECT count(*) FROM 收衣明细 WHERE 顾客姓名 IN ('不存', '失败')")).toInt(), 0);
    // The text raised by the trigger has to reach the operator in a message.
    QVERIFY(shop.prompts().texts().join(QString()).contains(QStringLiteral("磁盘已满")));
    // An empty list opens no dialog.
    window.ComboBox1->setEditText(QStringLiteral("帽子"));
    window.BitBtn1->click();
    // No timer is waiting to close the dialog this time, so if it opened here the test would
    // block.
    window.correctLine(&dialog);
    QVERIFY(!dialog.isVisible());
}

// Takes the window of cancelled orders through its opening list, the date filter, the three live
// searches and the button that lists everything again.
void OrderViewsTest::cancelledOrders()
{
    testing::TestShop shop;
    fillLines(shop.db());
    reports::Tchedanlishi window;
    // Opening lists every cancelled line.
    QVERIFY(!window.CheckBox2->isChecked());
    QCOMPARE(window.DateTimePicker1->date(), kToday);
    QCOMPARE(byIntakeDate(window.DBGridEh1), (QList<int>{6, 7, 11}));
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总价格")), QStringLiteral("62"));
    QCOMPARE(window.DBGridEh1->textAt(2, QStringLiteral("撤单说明")), QStringLiteral("2026-12-16 9:00:00撤单！"));
    // 查询 is by intake date: the lines taken in earlier are not today's.
    window.BitBtn1->click();
    QCOMPARE(ids(window.DBGridEh1), QList<int>{6});
    // With this box ticked 查询 leaves the dates out, so all three cancelled lines come back.
    window.CheckBox2->setChecked(true);
    window.BitBtn1->click();
    QCOMPARE(window.DBGridEh1->rowCount(), 3);

    struct Search {
        QLineEdit* box;
        reports::LiveSearch* search;
        QString text;
        QList<int> found;
    };
    const QList<Search> searches = {
        {window.Edit1, window.searches.ticket, QStringLiteral(" 15 "), {6}},
        {window.Edit1, window.searches.ticket, QStringLiteral("15a"), {}},
        {window.Edit1, window.searches.ticket, QString(), {}},
        {window.Edit1, window.searches.ticket, QStringLiteral("11"), {}},  // not cancelled
        {window.Edit2, window.searches.card, QStringLiteral("K2"), {6}},
        {window.Edit2, window.searches.card, QString(), {7, 11}},
        {window.Edit3, window.searches.text, QStringLiteral("1390000000"), {7, 6}},
        {window.Edit3, window.searches.text, QStringLiteral("261216"), {6}},
        {window.Edit3, window.searches.text, QString(), {7, 11, 6}},
    };
    for (const Search& s : searches) {
        // QLineEdit reports a change only when its text really differs. Passing through "x" makes
        // the next setText count as a change even where the box already holds that text.
        s.box->setText(QStringLiteral("x"));
        s.box->setText(s.text);
        // Runs the waiting search at once, so the loop doesn't have to sit out the delay for each
        // entry.
        s.search->flush();
        QCOMPARE(byIntakeDate(window.DBGridEh1), sorted(s.found));
    }
    window.BitBtn3->click();
    QCOMPARE(window.DBGridEh1->rowCount(), 3);
}

void OrderViewsTest::cancelledOrdersExportForEveryOperator()
{
    testing::TestShop shop;
    fillLines(shop.db());
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    reports::Tchedanlishi window;
    const QString path = shop.path(QStringLiteral("撤单.htm"));
    shop.files().choices.enqueue({path, 3});
    window.BitBtn4->click();
    QCOMPARE(shop.files().askedDefaults.value(0), QStringLiteral("撤单历史记录"));
    const QString text = fileText(path);
    QVERIFY(text.contains(QStringLiteral("撤单说明")));
    QVERIFY(text.contains(QStringLiteral("赵六")));
    QVERIFY(!text.contains(QStringLiteral("张三")));
    QVERIFY(shop.prompts().sawText(QStringLiteral("导出数据成功！")));
}

// Each row sets every filter of the history window and gives the ids expected with the quantity
// and price footers. The numbers 0, 1 and 2 are button positions: all, walk-in, member; all,
// unpaid, paid; all, cash, card; all, in shop, taken. Cancelled lines appear in no row.
void OrderViewsTest::historyFilters_data()
{
    using H = reports::HistoryFilter;
    QTest::addColumn<int>("customer");
    QTest::addColumn<int>("payment");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("pickup");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("allDates");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("dateMode");
    QTest::addColumn<QList<int>>("found");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("total");
    const QString allServices = QStringLiteral("全部服务项目");
    const QString allItems = QStringLiteral("全部物品名称");
    // The enum values serve as positions in the date-mode radio group, so the test can use them to
    // index its buttons.
    const int intake = int(H::DateMode::Intake), pickup = int(H::DateMode::Pickup), either = int(H::DateMode::Either);
    QTest::newRow("everything") << 0 << 0 << 0 << 0 << allServices << allItems << true << kToday << kToday << either
                                << QList<int>{2, 3, 5, 8, 9, 10, 1, 4} << "11" << "154.05";
    QTest::newRow("walk-in") << 1 << 0 << 0 << 0 << allServices << allItems << true << kToday << kToday << either
                             << QList<int>{2, 5, 9, 10, 4} << "6" << "85.75";
    QTest::newRow("member") << 2 << 0 << 0 << 0 << allServices << allItems << true << kToday << kToday << either
                            << QList<int>{3, 8, 1} << "5" << "68.3";
    QTest::newRow("unpaid") << 0 << 1 << 0 << 0 << allServices << allItems << true << kToday << kToday << either
                            << QList<int>{2, 4} << "3" << "70.5";
    QTest::newRow("paid") << 0 << 2 << 0 << 0 << allServices << allItems << true << kToday << kToday << either
                          << QList<int>{3, 5, 8, 9, 10, 1} << "8" << "83.55";
    // Asks for unpaid and cash together. The payment method wins and the search runs for paid
    // lines: 5, 9, 10 and 1 add up to 12.25 + 1 + 2 + 20 = 35.25.
    QTest::newRow("cash forces paid") << 0 << 1 << 1 << 0 << allServices << allItems << true << kToday << kToday << either
                                      << QList<int>{5, 9, 10, 1} << "4" << "35.25";
    QTest::newRow("card") << 0 << 0 << 2 << 0 << allServices << allItems << true << kToday << kToday << either
                          << QList<int>{3, 8} << "4" << "48.3";
    QTest::newRow("in shop") << 0 << 0 << 0 << 1 << allServices << allItems << true << kToday << kToday << either
                             << QList<int>{2, 8, 1} << "6" << "83.3";
    QTest::newRow("taken") << 0 << 0 << 0 << 2 << allServices << allItems << true << kToday << kToday << either
                           << QList<int>{3, 5, 9, 10, 4} << "5" << "70.75";
    QTest::newRow("service") << 0 << 0 << 0 << 0 << QStringLiteral("干洗") << allItems << true << kToday << kToday << either
                             << QList<int>{3, 5, 8, 1} << "6" << "80.55";
    QTest::newRow("typed item") << 0 << 0 << 0 << 0 << allServices << QStringLiteral(" 裤子 ") << true << kToday << kToday << either
                                << QList<int>{2, 5} << "3" << "42.25";
    QTest::newRow("unknown item") << 0 << 0 << 0 << 0 << allServices << QStringLiteral("帽子") << true << kToday << kToday << either
                                  << QList<int>{} << "0" << "0";
    QTest::newRow("intake today") << 0 << 0 << 0 << 0 << allServices << allItems << false << kToday << kToday << intake
                                  << QList<int>{1, 4} << "2" << "60.5";
    QTest::newRow("pickup today") << 0 << 0 << 0 << 0 << allServices << allItems << false << kToday << kToday << pickup
                                  << QList<int>{3, 4} << "2" << "55.5";
    QTest::newRow("intake or pickup today") << 0 << 0 << 0 << 0 << allServices << allItems << false << kToday << kToday << either
                                            << QList<int>{3, 1, 4} << "3" << "75.5";
    QTest::newRow("service and dates") << 0 << 0 << 0 << 0 << QStringLiteral("干洗") << allItems << false << kToday << kToday << either
                                       << QList<int>{3, 1} << "2" << "35";
    QTest::newRow("in shop keeps intake dates") << 0 << 0 << 0 << 1 << allServices << allItems << false << kEarlier << kEarlier << pickup
                                                << QList<int>{2, 8} << "5" << "63.3";
    // A period that ends before it starts is not turned round; it simply finds nothing.
    QTest::newRow("first day after last") << 0 << 0 << 0 << 0 << allServices << allItems << false << kToday << kEarlier << either
                                          << QList<int>{} << "0" << "0";
}

// Applies one row of filters and presses 查询. The expected ids are sorted for the comparison, while
// byIntakeDate() still insists that the grid itself is in date order.
void OrderViewsTest::historyFilters()
{
    QFETCH(int, customer);
    QFETCH(int, payment);
    QFETCH(int, method);
    QFETCH(int, pickup);
    QFETCH(QString, service);
    QFETCH(QString, item);
    QFETCH(bool, allDates);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, dateMode);
    QFETCH(QList<int>, found);
    QFETCH(QString, quantity);
    QFETCH(QString, total);
    testing::TestShop shop;
    fillLines(shop.db());
    reports::Tdanlishi window;
    window.RadioGroup1.at(customer)->setChecked(true);
    window.RadioGroup2.at(payment)->setChecked(true);
    window.RadioGroup5.at(method)->setChecked(true);
    // Pressed with click(), which emits clicked() as a real press does, where setChecked() would
    // not. The date mode comes before the pickup state, so that choosing "in shop" has a pickup
    // mode to override.
    window.RadioGroup4.at(dateMode)->click();
    window.RadioGroup3.at(pickup)->click();
    window.ComboBox1->setEditText(service);
    window.ComboBox2->setEditText(item);
    // While this box is ticked the two dates set below have no effect, so many rows pass kToday
    // and still expect lines from both days.
    window.CheckBox1->setChecked(allDates);
    window.DateTimePicker1->setDate(from);
    window.DateTimePicker2->setDate(to);
    window.BitBtn1->click();
    QCOMPARE(byIntakeDate(window.DBGridEh1), sorted(found));
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("数量")), quantity);
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总价格")), total);
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("备注")), QStringLiteral("合计数量/价格"));
}

// The opening state of the history window: every line not cancelled, all dates, and the date mode
// on intake or pickup.
void OrderViewsTest::historyOpensWithEveryLineNotCancelled()
{
    testing::TestShop shop;
    fillLines(shop.db());
    reports::Tdanlishi window;
    QVERIFY(window.CheckBox1->isChecked());
    QVERIFY(window.RadioGroup4.at(2)->isChecked());
    QCOMPARE(window.ComboBox1->itemText(0), QStringLiteral("全部服务项目"));
    // The entry for all services plus 干洗 and 水洗; the item box likewise has its entry for all plus
    // three garments.
    QCOMPARE(window.ComboBox1->count(), 3);
    QCOMPARE(window.ComboBox2->count(), 4);
    QCOMPARE(byIntakeDate(window.DBGridEh1), (QList<int>{1, 2, 3, 4, 5, 8, 9, 10}));
    QCOMPARE(window.DBGridEh1->footerText(QStringLiteral("总价格")), QStringLiteral("154.05"));
    // "未取走" keeps the dates on the intake day.
    window.RadioGroup3.at(1)->click();
    QVERIFY(window.RadioGroup4.at(0)->isChecked());
    // While "未取走" is chosen a press on the pickup date mode doesn't hold, and the choice falls
    // back to the intake day.
    window.RadioGroup4.at(1)->click();
    QVERIFY(window.RadioGroup4.at(0)->isChecked());
}

// A payment method makes sense only for paid lines, so running the query moves the payment choice
// from unpaid to paid, visibly in the window.
void OrderViewsTest::historyPaymentMethodShowsPaid()
{
    testing::TestShop shop;
    fillLines(shop.db());
    reports::Tdanlishi window;
    window.RadioGroup2.at(1)->setChecked(true);
    window.RadioGroup5.at(1)->setChecked(true);
    window.BitBtn1->click();
    QVERIFY(window.RadioGroup2.at(2)->isChecked());
    QCOMPARE(byIntakeDate(window.DBGridEh1), (QList<int>{1, 5, 9, 10}));
    // It stays at "已经付款" when the method goes back to "全部".
    window.RadioGroup5.at(0)->setChecked(true);
    window.BitBtn1->click();
    QVERIFY(window.RadioGroup2.at(2)->isChecked());
    // The paid lines of either method: 1, 3, 5, 8, 9 and 10.
    QCOMPARE(window.DBGridEh1->rowCount(), 6);
}

// The grid hides columns that would be empty for the chosen pickup state: no pickup date, time or
// clerk for lines in the shop, and no rack or storage place for lines already taken. The change
// comes with 查询.
void OrderViewsTest::historyColumnsFollowThePickupState()
{
    testing::TestShop shop;
    fillLines(shop.db());
    reports::Tdanlishi window;
    // Asks the grid anew on every call, so the two helpers below see the columns as they are at
    // that moment.
    const auto shown = [&] { return window.DBGridEh1->visibleFields(); };
    const QStringList pickupColumns = {QStringLiteral("取衣日期"), QStringLiteral("取衣时间"), QStringLiteral("取衣经手人")};
    const QStringList placeColumns = {QStringLiteral("衣架"), QStringLiteral("存放位置")};
    const auto hasAll = [&](const QStringList& fields) {
        return std::all_of(fields.begin(), fields.end(), [&](const QString& f) { return shown().contains(f); });
    };
    const auto hasNone = [&](const QStringList& fields) {
        return std::none_of(fields.begin(), fields.end(), [&](const QString& f) { return shown().contains(f); });
    };
    QVERIFY(!shown().contains(QStringLiteral("照片")));
    window.RadioGroup3.at(1)->click();
    window.BitBtn1->click();
    QVERIFY(hasNone(pickupColumns) && hasAll(placeColumns));
    // A quick search leaves the columns as they are.
    window.Edit2->setText(QStringLiteral("K1"));
    window.searches.card->flush();
    QVERIFY(hasNone(pickupColumns));
    window.RadioGroup3.at(2)->click();
    window.BitBtn1->click();
    QVERIFY(hasAll(pickupColumns) && hasNone(placeColumns));
    window.RadioGroup3.at(0)->click();
    window.BitBtn1->click();
    QVERIFY(hasAll(pickupColumns) && hasAll(placeColumns));
}

void OrderViewsTest::historyQuickSearches_data()
{
    QTest::addColumn<int>("box");  // 1 ticket, 2 card, 3 contains
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("found");
    QTest::newRow("ticket") << 1 << " 12 " << QList<int>{2, 3};
    QTest::newRow("ticket with a letter") << 1 << "12a" << QList<int>{};
    QTest::newRow("empty ticket") << 1 << "" << QList<int>{};
    QTest::newRow("cancelled ticket") << 1 << "15" << QList<int>{};
    QTest::newRow("card") << 2 << "K2" << QList<int>{8};
    QTest::newRow("empty card") << 2 << "" << QList<int>{2, 5, 9, 10, 4};
    QTest::newRow("part of a phone") << 3 << "0000000" << QList<int>{2, 3, 5, 8, 9, 1, 4};
    QTest::newRow("part of a running number") << 3 << "261216" << QList<int>{1, 4};
    QTest::newRow("part of a name") << 3 << "会员" << QList<int>{3, 8, 1};
    QTest::newRow("a quote") << 3 << "'" << QList<int>{};
}

// Lets the search's own timer run instead of calling flush(). The window opens with eight lines
// and no row expects that same list, so the comparison can't succeed before the search has really
// run.
void OrderViewsTest::historyQuickSearches()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QList<int>, found);
    testing::TestShop shop;
    fillLines(shop.db());
    reports::Tdanlishi window;
    QLineEdit* edit = box == 1 ? window.Edit1 : box == 2 ? window.Edit2 : window.Edit3;
    reports::LiveSearch* search = box == 1 ? window.searches.ticket : box == 2 ? window.searches.card : window.searches.text;
    edit->setText(QStringLiteral("x"));
    edit->setText(text);
    WAIT_COMPARE(byIntakeDate(window.DBGridEh1), sorted(found));
    QVERIFY(!search->pending());
    QVERIFY(shop.prompts().shown.isEmpty());
}

void OrderViewsTest::historyExport()
{
    testing::TestShop shop;
    fillLines(shop.db());
    common::setCurrentOperator(QStringLiteral("0002"), QStringLiteral("x"));
    reports::Tdanlishi window;
    window.RadioGroup2.at(1)->setChecked(true);
    window.BitBtn1->click();
    const QString path = shop.path(QStringLiteral("history.txt"));
    shop.files().choices.enqueue({path, 1});
    window.BitBtn3->click();
    QCOMPARE(shop.files().askedDefaults.value(0), QStringLiteral("顾客收(付)件历史记录查询"));
    const QString text = fileText(path);
    QVERIFY(text.contains(QStringLiteral("预计取件时间")));
    QVERIFY(text.contains(QStringLiteral("李四")));
    QVERIFY(!text.contains(QStringLiteral("王五")));
}

void OrderViewsTest::containsSearchMatchesPercentAndUnderscoreLiterally_data()
{
    QTest::addColumn<bool>("cancelledWindow");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("found");
    QTest::newRow("history %") << false << "%" << QList<int>{9};
    QTest::newRow("history _") << false << "_" << QList<int>{10};
    QTest::newRow("history 分%之") << false << "分%之" << QList<int>{9};
    QTest::newRow("cancelled %") << true << "%" << QList<int>{};
    QTest::newRow("cancelled 分比") << true << "分比" << QList<int>{11};
}

void OrderViewsTest::containsSearchMatchesPercentAndUnderscoreLiterally()
{
    QFETCH(bool, cancelledWindow);
    QFETCH(QString, text);
    QFETCH(QList<int>, found);
    testing::TestShop shop;
    fillLines(shop.db());
    // Each window is built inside its branch, so just the one under test is open. No row expects
    // more than one id, so no sorting is needed.
    if (cancelledWindow) {
        reports::Tchedanlishi window;
        window.Edit3->setText(text);
        WAIT_COMPARE(ids(window.DBGridEh1), found);
    } else {
        reports::Tdanlishi window;
        window.Edit3->setText(text);
        WAIT_COMPARE(ids(window.DBGridEh1), found);
    }
}

// Tests LiveSearch alone with a bare line edit. Each change restarts the wait, so four quick
// changes lead to one run with the text "1390".
void OrderViewsTest::liveSearchRunsOnlyTheLastText()
{
    QLineEdit box;
    QStringList ran;
    reports::LiveSearch search(&box, [&](const QString& text) { ran << text; });
    for (const char* typed : {"1", "13", "139", "1390"})
        box.setText(QString::fromUtf8(typed));
    QVERIFY(search.pending());
    WAIT_VERIFY(!search.pending());
    QCOMPARE(ran, QStringList{QStringLiteral("1390")});
    // A button's query forgets a search still waiting.
    box.setText(QStringLiteral("x"));
    // Cancelling drops the waiting "x" for good. The list of runs is therefore still one long
    // after twice the delay has passed.
    search.cancel();
    // A timer due after the search's delay fires after the search would have.
    QTimer later;
    later.setSingleShot(true);
    QSignalSpy fired(&later, &QTimer::timeout);
    later.start(reports::LiveSearch::kDelayMs * 2);
    QVERIFY(fired.wait(testing::kHangGuardMs));
    QCOMPARE(ran.size(), 1);
    // Empties the box without starting a search for the empty text.
    search.clearQuietly();
    QVERIFY(box.text().isEmpty() && !search.pending());
}

// A row is red when it is unpaid, in the cancelled orders, the history and the overview alike. For
// a paid row the grid returns an invalid colour, which means it has none of its own.
void OrderViewsTest::unpaidRowsAreRed()
{
    testing::TestShop shop;
    fillLines(shop.db());
    reports::Tchedanlishi cancelled;
    const QList<int> rows = ids(cancelled.DBGridEh1);
    QCOMPARE(cancelled.DBGridEh1->rowColour(rows.indexOf(6)), QColor(Qt::red));
    QVERIFY(!cancelled.DBGridEh1->rowColour(rows.indexOf(7)).isValid());
    reports::Tdanlishi history;
    const QList<int> lines = ids(history.DBGridEh1);
    QCOMPARE(history.DBGridEh1->rowColour(lines.indexOf(4)), QColor(Qt::red));
    QVERIFY(!history.DBGridEh1->rowColour(lines.indexOf(1)).isValid());
    reports::Tyewuyilan overview;
    QCOMPARE(overview.DBGridEh2->rowColour(ids(overview.DBGridEh2).indexOf(4)), QColor(Qt::red));
}

// Activating a row opens the picture in the folder named by its 照片 value, below photo/ in the shop
// folder. Rows with nothing to show stay silent: no picture is opened and no message appears.
void OrderViewsTest::photoOfTheCurrentRow()
{
    testing::TestShop shop;
    fillLines(shop.db());
    QDir(shop.folder()).mkpath(QStringLiteral("photo/p1"));
    QFile picture(shop.path(QStringLiteral("photo/p1/a.jpg")));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("jpeg");
    picture.close();
    shop.db().exec(QStringLiteral("UPDATE 收衣明细 SET 照片 = '../p1' WHERE id = 4"));
    reports::Tdanlishi window;
    const QList<int> rows = ids(window.DBGridEh1);
    // An empty folder name and one leaving photo/ show nothing, and say nothing.
    for (int id : {2, 4}) {
        window.DBGridEh1->setCurrentRow(rows.indexOf(id));
        emit window.DBGridEh1->rowActivated(rows.indexOf(id));
    }
    QVERIFY(shop.shell().opened.isEmpty());
    window.DBGridEh1->setCurrentRow(rows.indexOf(1));
    emit window.DBGridEh1->rowActivated(rows.indexOf(1));
    QCOMPARE(shop.shell().opened.size(), 1);
    QVERIFY(shop.shell().opened.first().endsWith(QStringLiteral("photo/p1/a.jpg")));
    // An empty grid shows nothing either.
    window.Edit1->setText(QStringLiteral("x"));
    window.searches.ticket->flush();
    reports::showLinePhoto(window.DBGridEh1);
    QCOMPARE(shop.shell().opened.size(), 1);
    QVERIFY(shop.prompts().shown.isEmpty());
}

void OrderViewsTest::distinctValuesAscending()
{
    testing::TestShop shop;
    fillLines(shop.db());
    shop.db().exec(QStringLiteral("UPDATE 收衣明细 SET 附件 = NULL WHERE id = 1"));
    shop.db().exec(QStringLiteral("UPDATE 收衣明细 SET 附件 = '' WHERE id = 2"));
    QCOMPARE(reports::distinctLineValues(shop.db(), QStringLiteral("服务项目")), (QStringList{QStringLiteral("干洗"), QStringLiteral("水洗")}));
    QCOMPARE(reports::distinctLineValues(shop.db(), QStringLiteral("附件")), (QStringList{QString(), QStringLiteral("腰带")}));
}

// Supplies main() with the application object that widgets need and runs the slots. The class is
// declared in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(OrderViewsTest)
#include "tst_orderviews.moc"
